/*
 * Tests of one run of the editor through runEditor, after which the engine's mode, current patch,
 * history and control states are checked. While the editor is open the engine is in editing mode,
 * and selecting a patch row moves the engine's current patch. Once closed, the engine is back in
 * normal mode and no editor instance remains. Closing returns to the patch current at opening,
 * followed by its identity through moves and deletions, and never to a patch that was deleted or
 * reported removed.
 */
#include "EditorTestSupport.h"

#include "app/SwPatchesList.h"
#include "support/MessageLoop.h"

// A run of the editor: where the engine stands while it runs and after it closes.

using namespace edtest;

class EditorRun : public EditorTest
{
protected:
    // Eight patches, 0 to 7, so that indices like 5 and 7 exist and the last can be deleted.
    void SetUp() override { addPatches (8); }

    // Selects a row in the editor's list of the given kind, which for patches also moves the
    // engine's current patch.
    void selectRow (SwEditor& editor, int kind, int row) { editor.getList (kind)->selectRow (row); }
};

TEST_F (EditorRun, ClosingReturnsToThePatchOfTheOpeningWithoutHistory)
{
    engine().goToPatch (5, true);
    // The history is copied after going to patch 5. Neither the selections in the editor nor the
    // return on closing may add to it.
    const auto history = engine().history;

    int modeWhileOpen = 0;
    runEditor ([&] (SwEditor& editor) {
        modeWhileOpen = engine().mode;
        // The patch list opens on the patch that was current.
        EXPECT_EQ (editor.getList (SwEditor::patchesKind)->getSelectedRow(), 5);

        selectRow (editor, SwEditor::patchesKind, 2);
        EXPECT_EQ (engine().currentPatch, 2);
        selectRow (editor, SwEditor::patchesKind, 7);
        EXPECT_EQ (engine().currentPatch, 7);
    });

    EXPECT_EQ (modeWhileOpen, SwEngine::editingMode);
    EXPECT_EQ (engine().mode, SwEngine::normalMode);
    EXPECT_EQ (engine().currentPatch, 5);
    EXPECT_EQ (engine().history, history);
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
}

TEST_F (EditorRun, ClosingFollowsThePatchOfTheOpeningThroughMovesAndDeletions)
{
    engine().goToPatch (5, false);
    // The patch object is kept to check that the close returns to the same object, wherever it
    // ends up.
    auto* opened = engine().getPatch (5);

    runEditor ([&] (SwEditor& editor) {
        // Patch 1 goes (its number passes to the later ones), then the opened patch moves.
        selectRow (editor, SwEditor::patchesKind, 1);
        editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();
        engine().swapPatches (4, 6);
        // Patch 1's deletion takes the opened patch from 5 to 4, and the swap moves it to 6.
        // Selecting row 0 moves the current patch away, yet the close goes back to 6.
        selectRow (editor, SwEditor::patchesKind, 0);
    });

    EXPECT_EQ (engine().getCurrentPatch(), opened);
    EXPECT_EQ (engine().currentPatch, 6);
}

TEST_F (EditorRun, ClosingAfterTheOpenedPatchWasDeletedGoesToTheNearestPatch)
{
    engine().goToPatch (5, false);

    runEditor ([&] (SwEditor& editor) {
        // The list opened on patch 5, so patch 5 is the one deleted.
        editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();
        EXPECT_EQ (engine().currentPatch, 0);

        // A new patch may come to lie where the deleted one lay in memory: it is still not
        // the patch that was opened.
        engine().addPatch (new SwPatch());
    });

    // After the close there are eight patches again. The patch that followed the deleted one moved
    // up to 5, and the close returns to it.
    ASSERT_EQ (engine().getNumPatches(), 8);
    EXPECT_EQ (engine().currentPatch, 5);
    EXPECT_EQ (engine().getCurrentPatch()->name, "P6");
}

TEST_F (EditorRun, APatchReportedRemovedIsNotReturnedToThroughItsAddress)
{
    // What a new patch at a freed patch's address looks like to the editor: an object at the
    // address of the patch that was opened, somewhere else in the list.
    engine().goToPatch (5, false);
    auto* opened = engine().getPatch (5);

    runEditor ([&] (SwEditor&) {
        // The opened patch is reported removed at 5, though it is still in the list. The swap then
        // moves it to 7.
        SwEngineView::get().patchRemoved (opened, 5);
        engine().swapPatches (5, 7);
    });

    // The close stays at index 5 and does not follow the address to 7.
    EXPECT_EQ (engine().currentPatch, 5);
}

TEST_F (EditorRun, TheLastPatchDeletedLeavesAValidCurrentPatch)
{
    engine().goToPatch (7, false);

    // Deleting the last patch, 7, leaves seven, and the current patch becomes the new last, 6.
    runEditor ([&] (SwEditor& editor) { editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected(); });

    EXPECT_EQ (engine().getNumPatches(), 7);
    EXPECT_EQ (engine().currentPatch, 6);
    EXPECT_NE (engine().getCurrentPatch(), nullptr);
}

TEST_F (EditorRun, AnEmptyDocumentLeavesNoCurrentPatch)
{
    engine().reset (true, true, false);
    ASSERT_EQ (engine().getNumPatches(), 0);

    bool ran = false;
    runEditor ([&] (SwEditor& editor) {
        ran = true;
        EXPECT_EQ (editor.getSelectedPatch(), nullptr);
        // Without any patch there is nothing to select, and the controls list is disabled.
        EXPECT_FALSE (editor.getList (SwEditor::controlsKind)->isEnabled());
    });

    EXPECT_TRUE (ran);
    EXPECT_EQ (engine().getCurrentPatch(), nullptr);
}

TEST_F (EditorRun, WithoutACurrentPatchAtOpeningNoneIsCurrentAfterClosing)
{
    const auto target = rig.addTarget();
    // A main patch list outside the editor, refreshed and cleared each case, must select a row
    // only when a patch is current after closing.
    SwPatchesList mainList;

    struct Case
    {
        const char* what;
        juce::uint16 atOpening;
        std::function<void (SwEditor&)> script;
        juce::uint16 afterClosing;
    };
    const auto nothing = [] (SwEditor&) {};
    const auto selectSecond = [this] (SwEditor& editor) { selectRow (editor, SwEditor::patchesKind, 2); };
    const auto addOne = [] (SwEditor& editor) { editor.newPatch(); };
    const auto clearAll = [this] (SwEditor& editor) {
        // Answers the confirmation in advance, so clearPatches goes through.
        questions.answer (true);
        editor.clearPatches();
    };

    const Case cases[] = {
        { "none, no edit", SwEngine::noPatch, nothing, SwEngine::noPatch },
        { "past the end, no edit", 8, nothing, 8 },
        { "far past the end, no edit", 20, nothing, 20 },
        { "none, a patch selected", SwEngine::noPatch, selectSecond, SwEngine::noPatch },
        { "past the end, a patch selected", 8, selectSecond, 8 },
        // A new document altogether, whose patch is current.
        { "none, every patch cleared", SwEngine::noPatch, clearAll, 0 },
        // The number that named no patch names the new one now: still none is current.
        { "past the end, a patch added there", 8, addOne, SwEngine::noPatch },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Footswitch 1 of patch 0 plays a note: after the run it must play nothing.
        engine().reset (true, true, false);
        engine().newDocument();
        addPatches (8);
        // Footswitch 1 of patch 0 sends note 60 to the rig's target. Whether it sounds shows
        // whether patch 0 is really current.
        enginetest::addNoteFootswitch (*engine().getPatch (0), 1, target, 60);
        engine().currentPatch = c.atOpening;
        mainList.refresh();
        mainList.deselectAllRows();

        runEditor (c.script);

        EXPECT_EQ (engine().currentPatch, c.afterClosing);
        // getCurrentPatch must agree with the index, including null when the index names no patch.
        EXPECT_EQ (engine().getCurrentPatch(), engine().getPatch (c.afterClosing));
        EXPECT_EQ (mainList.getNumSelectedRows(), engine().getCurrentPatch() != nullptr ? 1 : 0);

        rig.clearSent();
        rig.press (1);
        rig.release (1);
        EXPECT_EQ (rig.sentBytes(), "");
    }

    // The footswitch plays once a patch is current again.
    engine().goToPatch (0, false);
    rig.press (1);
    // 3C is the note 60 given to the footswitch.
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
}

TEST_F (EditorRun, InAllBanksModeTheReturnReachesPatchesBeyondTheTenth)
{
    // Fourteen more make 22 patches, so 12 lies beyond the tenth.
    addPatches (14);
    engine().selectPatch (12);
    engine().setReferenceBank (SwEngine::allBanks);

    runEditor ([&] (SwEditor& editor) { selectRow (editor, SwEditor::patchesKind, 2); });

    // Row 2 was selected during the run, yet the close returns to 12.
    EXPECT_EQ (engine().currentPatch, 12);
    engine().setReferenceBank (0);
}

TEST_F (EditorRun, EveryControlIsBackAtItsFirstStateAfterClosing)
{
    // Patch 0's control has four states. Patch 3's control has three and is put on its third; the
    // editor never selects it.
    auto* here = addControl (*engine().getPatch (0), 1, 4);
    auto* there = addControl (*engine().getPatch (3), 2, 3);
    there->setCurrentStateIndex (2);

    runEditor ([&] (SwEditor& editor) {
        selectRow (editor, SwEditor::controlsKind, 0);
        selectRow (editor, SwEditor::statesKind, 3);
        // Selecting a state row moves the control's current state.
        EXPECT_EQ (here->getCurrentStateIndex(), 3);
        EXPECT_EQ (editor.getSelectedState(), here->getOwnStates()[3]);
    });

    // After the close, both controls are back at state 0.
    EXPECT_EQ (here->getCurrentStateIndex(), 0);
    EXPECT_EQ (there->getCurrentStateIndex(), 0);
}

TEST_F (EditorRun, EachOpeningStartsWithEmptyClipboardsAndTheWindowWhereItWasLeft)
{
    addControl (*engine().getPatch (0), 1, 1);
    // The shared window state is emptied before and after the test, so no other run sees it.
    SwEditor::windowState = {};

    runEditor ([&] (SwEditor& editor) {
        editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();
        selectRow (editor, SwEditor::controlsKind, 0);
        editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();
        editor.saveWindowState ("10 20 1164 660");
    });

    runEditor ([&] (SwEditor& editor) {
        EXPECT_EQ (editor.clipboard<PATCH_CLIPBOARD_ITEM>().getNumItems(), 0);
        EXPECT_EQ (editor.clipboard<CONTROL_CLIPBOARD_ITEM>().getNumItems(), 0);
        EXPECT_FALSE (content (editor).patchesPanel->pasteButton->isEnabled());
        // The saved string comes back unchanged, while both clipboards and the paste button start
        // empty.
        EXPECT_EQ (editor.getWindowState(), "10 20 1164 660");
    });

    SwEditor::windowState = {};
}

TEST_F (EditorRun, SelectingAStateSelectsExactlyTheStateItsRowShows)
{
    auto* control = addControl (*engine().getPatch (0), 1, SwControlCfg::maxStates);
    auto& editor = openContent();
    auto& states = *editor.getList (SwEditor::statesKind);
    selectRow (editor, SwEditor::controlsKind, 0);

    // maxStates gives 256 rows, the last at index 255.
    ASSERT_EQ (states.getNumRows(), 256);
    states.selectRow (255);
    EXPECT_EQ (editor.getSelectedState(), control->getOwnStates()[255]);
    EXPECT_EQ (control->getCurrentStateIndex(), 255);

    // A row that shows no state selects none, and leaves the control where it was.
    editor.selectState (256);
    EXPECT_EQ (editor.getSelectedState(), nullptr);
    EXPECT_EQ (editor.getSelectedStateIndex(), -1);
    EXPECT_EQ (control->getCurrentStateIndex(), 255);
}

TEST_F (EditorRun, ListsAndRowsNeverMakeAnEditor)
{
    // A list made without an editor has no rows, and selecting one does nothing.
    SwEditorList list (SwEditor::controlsKind);
    EXPECT_EQ (list.getNumRows(), 0);
    list.selectRow (0);

    // The click arrives later; its own handler is called after the panel's.
    JEditorContentComponent loose;
    int clicks = 0;
    loose.patchesPanel->newButton->onClick = [&clicks] { ++clicks; };
    loose.patchesPanel->newButton->triggerClick();
    // Pumps messages until the handler has run once, because the click is delivered later.
    ASSERT_TRUE (testsupport::pumpUntil ([&clicks] { return clicks == 1; }));

    // None of the above created an editor.
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
}
