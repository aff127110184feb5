#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class JPref_Targets;

/** The table of the document's output targets on the "targets" page: name, output device,
    channel, whether the device is present, and how many actions use the target. It is its
    own model; row i is the engine's target i. */
class SwTargetsTable : public juce::TableListBox,
                       public juce::TableListBoxModel
{
public:
    enum ColumnId
    {
        nameColumn = 1,
        deviceColumn,
        channelColumn,
        availableColumn,
        usedColumn
    };

    SwTargetsTable();
    ~SwTargetsTable() override;

    /** Surveys the targets' users and presence again, then rereads the rows. */
    void refresh();

    /** The text of a cell; empty for a row without target. */
    static juce::String getCellText (int row, int columnId);

    /** Edits the target of the row in its dialog; true when the edit was confirmed. */
    static bool editTarget (int row);

    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void resized() override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent& event) override;
    void returnKeyPressed (int row) override;
    void backgroundClicked (const juce::MouseEvent& event) override;
    void selectedRowsChanged (int row) override;

    /** The page whose buttons follow the selection; not owned, null until the page sets it. */
    JPref_Targets* ownerPage = nullptr;

    static const char* const componentName; // "SwTargetsTable"
    static const char* const availableText; // "Y"
    static const char* const missingText;   // "N"
    static constexpr int rowHeight = 25;

private:
    void editAndRefresh (int row);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwTargetsTable)
};
