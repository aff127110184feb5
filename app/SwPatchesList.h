#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The list of the document's patches. Selecting a row makes that patch current, and every
    patch change made by the program goes through this list's selection, which keeps the
    selection and the engine's current patch in step. */
class SwPatchesList : public juce::ListBox, public juce::ListBoxModel
{
public:
    SwPatchesList();
    ~SwPatchesList() override;

    /** The list; created first when none exists and create is true. */
    static SwPatchesList* getInstance (bool create);

    /** Rereads the rows from the engine after patches were added, removed or reordered. */
    void refresh();

    /** Makes the patch current through the selection; a row that is already selected is
        selected again, so the engine still records the visit and refreshes. */
    void goToRow (int index);

    /** Rereads the rows when the engine's number of patches differs from the rows shown,
        so that a row selection never runs against a stale row count. */
    void ensureRowsCurrent();

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int row) override;

    static const char* const componentName; // "SwPatchesList"
    static constexpr int rowHeight = 40;

private:
    int rowsShown = 0;
    static SwPatchesList* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwPatchesList)
};
