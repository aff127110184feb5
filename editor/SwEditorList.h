#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One of the editor's four lists (patches, controls, states, actions). It holds no data:
    every count and row text is asked of the editor when the list is painted or updated, and
    every change of its selection goes to the editor's handler of its kind. */
class SwEditorList : public juce::ListBox,
                     public juce::ListBoxModel
{
public:
    /** kind: 1 patches, 2 controls, 3 states, 4 actions. Registers with the editor when one
        exists; it never makes one. */
    explicit SwEditorList (int kind);
    ~SwEditorList() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void backgroundClicked (const juce::MouseEvent& event) override;
    void selectedRowsChanged (int row) override;
    void listWasScrolled() override;

    const int kind;

    static const char* const componentName; // "SwEditorList"
    static constexpr int rowHeight = 22;
    static constexpr float fontHeight = 14.0f;
    static constexpr int textInset = 5;
    static constexpr int frameThickness = 3;

    /** The strips beside a list where the content component draws the selection links. */
    static constexpr int leftLinkStrip = 19;
    static constexpr int rightLinkStrip = 11;
    static constexpr int linkStripExtraHeight = 5;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwEditorList)
};
