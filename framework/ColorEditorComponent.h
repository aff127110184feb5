#pragma once

#include "framework/CColorsSetOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class CColorPropertyComponent;

/** The swatch of a colour row. A click opens a menu of the colours of the row's colour set,
    with a "Color library" submenu to add a colour, edit the current one, delete it, delete
    all and reset the set. */
class ColorEditorComponent : public juce::Component,
                             public juce::ChangeListener
{
public:
    /** One colour of the menu: a swatch and the colour's text, ticked for the current colour. */
    class ColorMenuCustomItem : public juce::PopupMenu::CustomComponent
    {
    public:
        ColorMenuCustomItem (juce::uint32 colour, bool ticked);

        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void paint (juce::Graphics& g) override;

        const juce::uint32 colour;
        const juce::String text;
        const bool ticked;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorMenuCustomItem)
    };

    // Ids of the "Color library" submenu; the colours of the set are 1, 2, 3 and so on.
    enum MenuItemIds
    {
        addItemId = 32001,
        editItemId = 32002,
        deleteItemId = 32003,
        deleteAllItemId = 32004,
        resetItemId = 32005,
        selectorItemId = 1111
    };

    static const char* const libraryMenuText;        // "Color library"
    static const char* const addText;                // "Add..."
    static const char* const editText;               // "Edit current..."
    static const char* const deleteText;             // "Delete current..."
    static const char* const deleteAllText;          // "Delete all..."
    static const char* const resetText;              // "Reset..."
    static const char* const deleteTitle;            // "Deleting colors..."
    static const char* const deleteQuestion;         // "Do you really want to delete this color?"
    static const char* const deleteAllTitle;         // "Deleting all colors..."
    static const char* const deleteAllQuestion;      // "Do you really want to delete all colors?"
    static const char* const resetTitle;             // "Resetting colors..."
    static const char* const resetQuestion;          // "Do you really want to reset colors?"

    static constexpr juce::uint32 initialColour = 0xFFFF0000;

    ColorEditorComponent (CColorPropertyComponent& property, CColorsSetOwner* owner, CColourSet* colourSet);
    ~ColorEditorComponent() override;

    /** Six upper-case hexadecimal digits of red, green and blue. */
    static juce::String toHexText (juce::uint32 colour);

    juce::uint32 getColour() const noexcept { return colour; }

    /** Shows the colour; set by every refresh of the row. */
    void setColour (juce::uint32 newColour);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** Each movement of the open colour selector sets the row's colour at once. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    /** Builds the menu, shows it and acts on the choice. */
    void showMenu();

private:
    juce::PopupMenu createMenu (std::vector<juce::uint32>& listedColours) const;
    void handleMenuResult (int result, const std::vector<juce::uint32>& listedColours);

    /** Shows the colour selector until it is closed; false when the row went away meanwhile. */
    bool runColourSelector();

    /** Asks before the library changes; false for Cancel or when the row went away meanwhile. */
    bool confirm (const char* title, const char* question);

    /** After the library changed, the row's object may have been repainted: the row shows and
        writes its colour again, so that the change is reported. */
    void takeColourFromRow();

    juce::uint32 colour = initialColour;
    CColorPropertyComponent& property;
    CColorsSetOwner* owner;
    CColourSet* colourSet;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColorEditorComponent)
};
