/*
 * Drives the targets preferences page against a live engine. Each test adds targets through the
 * rig, opens the page, acts through its buttons, its methods or its table, and then checks the
 * engine's target names, the table's selection and cells, the edit and delete buttons, and how
 * many document changes the view recorded. Members are built in declaration order, so the view,
 * the rig's engine and the scripted questions all exist before open() makes the page.
 */
#include "prefs/PrefsTestSupport.h"

#include "engine/EngineTestHelpers.h"
#include "engine/SwTarget.h"
#include "prefs/JPref_Targets.h"
#include "prefs/SwTargetsTable.h"

// The targets page and its table, on the engine's targets.

using namespace enginetest;

namespace
{
class TargetsPage : public ::testing::Test
{
protected:
    // Builds a fresh page at 650 by 340, which gives the table a width for its columns to share.
    void open()
    {
        page = std::make_unique<JPref_Targets>();
        page->setSize (650, 340);
    }

    SwTargetsTable& table() { return page->getTable(); }
    // Both helpers are needed, because neither is the negation of the other: with one button
    // enabled and the other not, both return false.
    bool buttonsEnabled() { return page->getEditButton().isEnabled() && page->getDeleteButton().isEnabled(); }
    bool buttonsDisabled() { return ! page->getEditButton().isEnabled() && ! page->getDeleteButton().isEnabled(); }

    juce::StringArray names() const { return engine.getTargetNames(); }

    RecordingAppView view;
    EngineRig rig;
    // Bound from rig.engine, so rig must stay declared above this member.
    SwEngine& engine = *rig.engine;
    ScriptedQuestions questions;
    std::unique_ptr<JPref_Targets> page;
};
} // namespace

TEST_F (TargetsPage, NewTwiceGivesTwoNumberedTargetsEachSelected)
{
    open();
    EXPECT_TRUE (buttonsDisabled());
    EXPECT_TRUE (page->getNewButton().isEnabled());

    // triggerClick is handled asynchronously by JUCE, so the message loop has to settle before the
    // new row can be seen.
    page->getNewButton().triggerClick();
    ASSERT_TRUE (prefstest::settle());
    EXPECT_EQ (table().getSelectedRow(), 0);
    EXPECT_TRUE (buttonsEnabled());

    // A direct call acts at once. The second target takes the next number, the selection moves to
    // it, and each addition counts as one document change.
    page->addTarget();
    EXPECT_EQ (names(), juce::StringArray ({ "target #1", "target #2" }));
    EXPECT_EQ (table().getSelectedRow(), 1);
    EXPECT_EQ (table().getNumSelectedRows(), 1);
    EXPECT_EQ (view.documentChanges, 2);

    // The loop indexes this array by column - 1, so it relies on the column ids running
    // consecutively, with nameColumn at 1 and usedColumn last.
    const char* const row[] = { "target #2", "", "1", "N", "0" };
    for (int column = SwTargetsTable::nameColumn; column <= SwTargetsTable::usedColumn; ++column)
        EXPECT_EQ (SwTargetsTable::getCellText (1, column), row[column - 1]) << "column " << column;

    // A click beside the rows leaves none selected.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &table(), &table(), {}, {}, {}, 1, false);
    // This MouseEvent is built on the table itself, as the click's event and originating
    // component.
    table().backgroundClicked (click);
    EXPECT_EQ (table().getSelectedRow(), -1);
    EXPECT_TRUE (buttonsDisabled());
}

TEST_F (TargetsPage, TheTableShowsPresenceAndUsers)
{
    // Synth is one of the outputs the rig plugs in, and two footswitches of patch 0 use it, so its
    // used column reads 2. No port named Gone is ever plugged in, so that target shows N.
    const auto synthTarget = rig.addTarget ("Synth", 3);
    rig.addTarget ("Gone", 16);
    addNoteFootswitch (*engine.getPatch (0), 1, synthTarget, 60);
    addNoteFootswitch (*engine.getPatch (0), 2, synthTarget, 62);
    open();

    EXPECT_EQ (table().getNumRows(), 2);
    EXPECT_EQ (SwTargetsTable::getCellText (0, SwTargetsTable::deviceColumn), "Synth");
    EXPECT_EQ (SwTargetsTable::getCellText (0, SwTargetsTable::channelColumn), "3");
    EXPECT_EQ (SwTargetsTable::getCellText (0, SwTargetsTable::availableColumn), "Y");
    EXPECT_EQ (SwTargetsTable::getCellText (0, SwTargetsTable::usedColumn), "2");
    EXPECT_EQ (SwTargetsTable::getCellText (1, SwTargetsTable::availableColumn), "N");
    // A row past the end gives empty text rather than failing.
    EXPECT_EQ (SwTargetsTable::getCellText (2, SwTargetsTable::nameColumn), "");
}

TEST_F (TargetsPage, DeletingLeavesASelectionOnARowThatExists)
{
    for (int i = 0; i < 4; ++i)
        rig.addTarget();
    open();

    // A middle row: the next target takes its place and stays selected.
    table().selectRow (1);
    page->getDeleteButton().triggerClick();
    ASSERT_TRUE (prefstest::settle());
    EXPECT_EQ (names(), juce::StringArray ({ "target #1", "target #3", "target #4" }));
    EXPECT_EQ (table().getSelectedRow(), 1);
    EXPECT_TRUE (buttonsEnabled());

    // The last row: the new last row is selected.
    table().selectRow (2);
    page->deleteSelectedTarget();
    EXPECT_EQ (names(), juce::StringArray ({ "target #1", "target #3" }));
    EXPECT_EQ (table().getSelectedRow(), 1);
    EXPECT_TRUE (buttonsEnabled());
    // Two deletions so far. Two more then empty the list, and the fifth call, with nothing
    // selected, adds no change, which leaves the count at 4.
    EXPECT_EQ (view.documentChanges, 2);

    page->deleteSelectedTarget();
    page->deleteSelectedTarget();
    EXPECT_TRUE (names().isEmpty());
    EXPECT_EQ (table().getSelectedRow(), -1);
    EXPECT_TRUE (buttonsDisabled());

    // With nothing selected, "delete" does nothing.
    page->deleteSelectedTarget();
    EXPECT_EQ (view.documentChanges, 4);
}

TEST_F (TargetsPage, ATargetInUseIsDeletedOnlyWhenConfirmed)
{
    const auto name = rig.addTarget();
    addNoteFootswitch (*engine.getPatch (0), 1, name, 60);
    open();
    table().selectRow (0);

    // Refusing the question leaves the target, the selection and the document change count exactly
    // as they were.
    questions.answer (false);
    page->deleteSelectedTarget();
    EXPECT_EQ (names(), juce::StringArray (name));
    EXPECT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (view.documentChanges, 0);
    EXPECT_EQ (table().getSelectedRow(), 0);

    questions.answer (true);
    page->deleteSelectedTarget();
    EXPECT_TRUE (names().isEmpty());
    EXPECT_EQ (view.documentChanges, 1);
}

TEST_F (TargetsPage, OddRowsAreShadedAndTheSelectedRowFramed)
{
    open();
    const auto row = [this] (int number, bool selected)
    {
        // Paints one row's background, 200 by 25, into a transparent image.
        return GuiTest::render (200, 25, [&] (juce::Graphics& g) { table().paintRowBackground (g, number, 200, 25, selected); });
    };

    EXPECT_EQ (GuiTest::maxAlpha (row (0, false)), 0);
    EXPECT_EQ (GuiTest::maxAlpha (row (2, false)), 0);
    EXPECT_EQ (row (1, false).getPixelAt (100, 12), juce::Colour (0xFF3B3B3B));
    EXPECT_EQ (row (0, true).getPixelAt (0, 12), juce::Colour (0xFF00FF00));
    // The edge pixel has the frame colour while the centre stays transparent, so a selected row is
    // framed rather than filled.
    EXPECT_EQ (row (0, true).getPixelAt (100, 12).getAlpha(), 0);
}

TEST_F (TargetsPage, ColumnsShareTheWidthBesideTheScrollBar)
{
    open();
    // Worked example: if 600 pixels were available, the columns would be 144, 330 and 48 wide.
    const int available = table().getWidth() - table().getViewport()->getScrollBarThickness();
    auto& header = table().getHeader();

    EXPECT_EQ (header.getColumnWidth (SwTargetsTable::nameColumn), juce::roundToInt (available * 0.24));
    EXPECT_EQ (header.getColumnWidth (SwTargetsTable::deviceColumn), juce::roundToInt (available * 0.55));
    EXPECT_EQ (header.getColumnWidth (SwTargetsTable::usedColumn), juce::roundToInt (available * 0.08));
}
