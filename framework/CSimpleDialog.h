#pragma once

#include "framework/CModalDialog.h"

#include <memory>
#include <vector>

/** A small modal dialog built from a sequence of calls: labelled text fields and combo
    boxes, check boxes, static and multi-line texts, the caller's own components, groups and
    a bottom row of buttons. No pixel position is written by the caller: each element is
    placed by a relative rectangle that refers to the element above it, to the parent's size
    and to the named markers of its content; a layout pass before the run fixes the widths
    and heights. Fields are read back by element name after the run. */
class CSimpleDialog : public CModalDialog,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener
{
public:
    /** The dialog's root or one of its groups. It owns every element placed in it and
        publishes the markers that its elements' rectangles name. */
    class CONTENT : public juce::GroupComponent,
                    public juce::MarkerList::MarkerListHolder
    {
    public:
        CONTENT (CSimpleDialog& owner, bool isRoot);
        ~CONTENT() override;

        juce::MarkerList* getMarkers (bool xAxis) override;
        void visibilityChanged() override;
        void paint (juce::Graphics& g) override;

        CSimpleDialog& owner;
        const bool isRoot;
        juce::Image image;

        /** The last element stacked vertically: the next is placed below it. */
        juce::Component* lastElement = nullptr;

        /** The last item of the bottom row: the next is placed to its left. */
        juce::Component* lastButton = nullptr;

        juce::MarkerList xMarkers;
        juce::MarkerList yMarkers;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CONTENT)
    };

    // Prefixes of the element keys, one per kind of element.
    static const char* const groupPrefix;         // "Grp_"
    static const char* const labelPrefix;         // "Lbl_"
    static const char* const textPrefix;          // "Txt_"
    static const char* const comboPrefix;         // "Cmb_"
    static const char* const checkBoxPrefix;      // "Chk_"
    static const char* const staticTextPrefix;    // "Slt_"
    static const char* const multilineTextPrefix; // "Mlt_"
    static const char* const buttonPrefix;        // "Btn_"
    static const char* const hyperlinkPrefix;     // "Hlb_"
    static const char* const componentPrefix;     // "Cmp_"

    /** Appended to the key and caption of an element whose key is already taken. */
    static const char* const duplicateMark;       // "dup!"

    explicit CSimpleDialog (const juce::String& title);
    ~CSimpleDialog() override;

    //==============================================================================
    void addLabeledText (const juce::String& name, const juce::String& initialText);
    void addLabeledCombo (const juce::String& name, const juce::StringArray& items);
    void addCheckBox (const juce::String& name);
    void addStaticText (const juce::String& text, juce::Colour colour, const juce::Font& font,
                        juce::Justification justification);
    void addMultilineText (const juce::String& text, juce::Colour colour, const juce::Font& font);

    /** The dialog takes the component over; null is ignored. Its name is its element name. */
    void addComponent (juce::Component* component, bool fullWidth);

    /** The elements added until endGroup go into a captioned group. */
    void addGroup (const juce::String& name);
    void endGroup();

    /** Painted stretched behind the root; the dialog is at least as large. */
    void setImage (const juce::Image& image);

    /** A button of the bottom row, which runs from right to left in the order added. Its
        result code ends the run when it is clicked; a key of Return makes it the default
        button, a key of Escape the cancel button. */
    void addButton (const juce::String& name, int resultCode, const juce::KeyPress& key);
    void addHyperlink (const juce::URL& url, juce::Colour colour, const juce::Font& font);

    /** Raises the width that the dialog's content needs at least. */
    void setWidestComponent (int width);

    //==============================================================================
    /** The text of the field of that name; empty when there is none. */
    juce::String getText (const juce::String& name);
    juce::ComboBox* getComboBox (const juce::String& name);
    juce::ToggleButton* getCheckBox (const juce::String& name);
    juce::Button* getButton (const juce::String& name);
    CONTENT* getRootContent() const;

    /** The component registered under the whole key (prefix and name); null when none. */
    juce::Component* findElement (const juce::String& key) const;

    //==============================================================================
    /** Lays out the contents and runs the dialog modally: the result code of the button that
        ended it, or 0 when the window was closed. lookAndFeel may be null. */
    int run (juce::LookAndFeel* lookAndFeel = nullptr, juce::String* windowState = nullptr);

    /** The layout pass of run: every group, then the root, gets its final size. */
    void layout();

    //==============================================================================
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* combo) override;

    /** By default ends the run with the clicked button's result code. */
    virtual void onButtonClicked (const juce::String& name);
    virtual void onComboChanged (const juce::String& name);

    /** A builder dialog keeps no window state and always opens centred. */
    void saveWindowState (const juce::String& state) override;
    juce::String getWindowState() override;

    //==============================================================================
    static double getMarkerValue (CONTENT& content, bool xAxis, const juce::String& name);
    static void setMarkerValue (CONTENT& content, bool xAxis, const juce::String& name, double value);

    /** Sets the root's marker to the value only when the value is larger. */
    void raiseRootMarker (bool xAxis, const juce::String& name, double value);

private:
    juce::String registerElement (juce::Component* component, const juce::String& prefix, const juce::String& name);
    juce::String getElementKey (juce::Component* component) const;
    juce::String topTerm (bool indentedInGroup) const;
    void stack (juce::Component* component, const juce::String& rectangle);
    juce::Label* placeLabel (const juce::String& name);
    void placeInBottomRow (juce::Component* item, int width);
    void layoutContent (CONTENT& content, int width);
    int getContentWidth (CONTENT& content);
    int getMaximumMultilineHeight() const;

    juce::String title;
    juce::Font labelFont;
    int widestComponent = 0;
    int elementCount = 0;
    juce::StringPairArray registry;
    std::vector<std::unique_ptr<CONTENT>> contents;
    CONTENT* currentContent = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CSimpleDialog)
};
