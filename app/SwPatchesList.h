#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The list of the document's patches, at the right edge of the main window: number and
    name per row, the current patch on a tab in its own colour (in navigation mode the
    browsed patch outlined in the navigation colour). Selecting a row makes that patch
    current, and every patch change made by the program goes through this list's selection,
    which keeps the selection and the engine's current patch in step. */
class SwPatchesList : public juce::ListBox, public juce::ListBoxModel
{
public:
    SwPatchesList();
    ~SwPatchesList() override;

    /** The main window's list, null while there is none. Only the window's content makes
        the list: a list made here would belong to no window, so the flag makes none. */
    static SwPatchesList* getInstance (bool create);

    /** Rereads the rows from the engine after patches were added, removed or reordered. */
    void refresh();

    /** Makes the patch current through the selection; a row that is already selected makes
        it current all the same, so the engine still records the visit and refreshes. */
    void goToRow (int index);

    /** Rereads the rows when the engine's number of patches differs from the rows shown,
        so that a row selection never runs against a stale row count. */
    void ensureRowsCurrent();

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& event) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int row) override;

    /** The width of the number column: 50 pixels, or more when the document's widest
        number needs it. */
    int getNumberWidth();

    static const char* const componentName; // "SwPatchesList"
    static constexpr int rowHeight = 40;

private:
    void selectPatch (int row);

    int rowsShown = 0;

    /** Set when a selection change has reached the engine, cleared by every press of the
        mouse in the list: a click that changed no selection selects its row itself. */
    bool selectionReachedEngine = false;
    struct ClickWatcher;
    std::unique_ptr<ClickWatcher> clickWatcher;

    static SwPatchesList* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwPatchesList)
};
