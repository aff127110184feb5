#pragma once

#include "framework/CLookAndFeel.h"

/** The application's dark look-and-feel: the default for every window and control not styled
    otherwise, the popup menus, the editor and the preferences dialog. Also home of the shared
    palette that the main window, the editor and the preferences pages read directly. */
class SwLookAndFeel : public CLookAndFeel
{
public:
    SwLookAndFeel();
    ~SwLookAndFeel() override;

    /** The one instance; created first when none exists and create is true. */
    static SwLookAndFeel* getInstance (bool create);

    /** Deletes the instance when there is one, after it has given up the default
        look-and-feel and the windows that still draw with it. */
    static void deleteInstance();

    //==============================================================================
    // The shared palette. Equal values are separate colours: each use reads its own.
    static const juce::Colour paletteBackground;
    static const juce::Colour paletteRowBackground;
    static const juce::Colour paletteDimText;
    static const juce::Colour paletteSelection;
    static const juce::Colour paletteText;
    static const juce::Colour paletteListText;
    static const juce::Colour paletteListFarText;
    static const juce::Colour paletteCurrentNumber;
    static const juce::Colour paletteCurrentName;
    static const juce::Colour paletteLearning;
    static const juce::Colour paletteLearnt;
    static const juce::Colour paletteNotLearnt;
    static const juce::Colour paletteTableSelection;

    //==============================================================================
    void drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header) override;
    void drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;

    void drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                          juce::PropertyComponent& component) override;
    void drawPropertyComponentLabel (juce::Graphics& g, int width, int height,
                                     juce::PropertyComponent& component) override;
    juce::Rectangle<int> getPropertyComponentContentPosition (juce::PropertyComponent& component) override;

    void fillDialogBackground (juce::Graphics& g) override;

    /** A file chooser stands on the light face of JUCE's dialogs: its list and its label
        take dark text on a light ground, as its other fields do, rather than this
        look-and-feel's colours for lists and labels on dark pages. */
    void layoutFileBrowserComponent (juce::FileBrowserComponent& browser, juce::DirectoryContentsDisplayComponent* fileList,
                                     juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                     juce::TextEditor* filenameBox, juce::Button* goUpButton) override;

    /** The property a row of the document's fields publishes its property id under; the
        label width and the navigation page's style are chosen by it. */
    static const juce::Identifier propertyIdKey;

    /** The prefixes of table column names that set their alignment ("_L_name"). */
    static const char* const columnCentredPrefix;
    static const char* const columnRightPrefix;
    static constexpr int columnPrefixLength = 3;

private:
    static SwLookAndFeel* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwLookAndFeel)
};
