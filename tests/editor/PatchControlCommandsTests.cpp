/*
 * Tests the commands of the patches and controls panels: clearing, deleting, creating, duplicating
 * and moving patches, and creating, duplicating, pasting and swapping controls. Each test starts
 * from five patches, opens the editor content without a window and calls the commands directly.
 * Questions and popup menus are answered from the ScriptedQuestions script. The checks look at the
 * engine's patches, the list selections, the clipboards, the references that actions, links and
 * history hold, and the count of changes the CountingView received, which tells whether a command
 * counted as an edit.
 */
#include "EditorTestSupport.h"

#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwamProgramChange.h"

// The commands of the patches and controls panels.

using namespace edtest;

class PatchControlCommands : public EditorTest
{
protected:
    void SetUp() override
    {
        // The engine's colour sets are saved before any test edits them, so the clearing test can
        // check that clearing puts them back.
        defaultPatchColours = engine().patchColours;
        defaultControlColours = engine().controlColours;
        addPatches (5);
    }

    SwPatch& patch (int index) { return *engine().getPatch (index); }

    // The row is an index into the controls list of the current patch, not a control id.
    SwEditor& openOnControl (int row)
    {
        auto& editor = openContent();
        editor.getList (SwEditor::controlsKind)->selectRow (row);
        return editor;
    }

    // The selected row of the list of that kind, as the list itself reports it.
    static int selectedRow (SwEditor& editor, int kind) { return editor.getList (kind)->getSelectedRow(); }

    CColourSet defaultPatchColours, defaultControlColours;
};

TEST_F (PatchControlCommands, ClearingAllPatchesLeavesOneNewPatchAndEmptyClipboards)
{
    // The document is given one thing of each kind that clearing must deal with. There is a
    // target, edited colour sets and control 2 in patch 3. Patch 1 gets a link to that control,
    // and patch 0 gets a go-to aiming at patch 4. The history flag on the last call records a
    // visit.
    const auto target = rig.addTarget ("Synth", 3);
    engine().patchColours.clear();
    engine().controlColours.insert (0xFF010203);
    addControl (patch (3), 2);
    addLink (patch (1), 1, 3, 2);
    auto* goTo = new SwaGoTo();
    goTo->setPatchNumber (4);
    addControl (patch (0), 1)->getOwnStates()[0]->actions.push_back (goTo);
    engine().goToPatch (1, true);

    // A copy in every clipboard, each referring to a patch of the document.
    auto& editor = openOnControl (0);
    // The list opens on patch 1 and its only control, the link. Patch and control are copied
    // there; the state and the action are copied from patch 0's go-to control.
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();
    editor.getList (SwEditor::patchesKind)->selectRow (0);
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    editor.clipboard<STATE_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().copySelection();

    // A cancelled question must change nothing: five patches remain, no change is reported, and
    // the clipboards can still paste.
    questions.answer (false);
    editor.clearPatches();
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked[0].kind, "okCancel");
    EXPECT_EQ (questions.asked[0].title, "Deleting all patches...");
    EXPECT_EQ (questions.asked[0].message, "Do you really want to delete all patches?");
    EXPECT_EQ (engine().getNumPatches(), 5);
    EXPECT_EQ (view.changes, 0);
    EXPECT_TRUE (editor.clipboard<ACTION_CLIPBOARD_ITEM>().canPaste (1, true, 2));

    // Once confirmed, one "Untitled" patch without controls remains, and it is current and
    // selected. Exactly one change is reported for the whole clear.
    questions.answer (true);
    editor.clearPatches();
    ASSERT_EQ (engine().getNumPatches(), 1);
    EXPECT_EQ (patch (0).name, "Untitled");
    EXPECT_TRUE (patch (0).controls.empty());
    EXPECT_EQ (engine().currentPatch, 0);
    EXPECT_EQ (selectedRow (editor, SwEditor::patchesKind), 0);
    EXPECT_EQ (editor.getSelectedControl(), nullptr);
    EXPECT_EQ (view.changes, 1);

    // Clearing also puts the colour sets back to the values saved in SetUp, but it keeps the
    // target.
    EXPECT_EQ (engine().patchColours, defaultPatchColours);
    EXPECT_EQ (engine().controlColours, defaultControlColours);
    ASSERT_EQ (engine().getTargetNames().size(), 1);
    EXPECT_EQ (engine().getTargetNames()[0], target);

    // Every clipboard is emptied because each item referred to a patch that is gone. The paste
    // buttons of both panels follow.
    EXPECT_FALSE (editor.clipboard<PATCH_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    EXPECT_FALSE (editor.clipboard<CONTROL_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    EXPECT_FALSE (editor.clipboard<STATE_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    EXPECT_FALSE (editor.clipboard<ACTION_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    EXPECT_FALSE (content (editor).patchesPanel->pasteButton->isEnabled());
    EXPECT_FALSE (content (editor).controlsPanel->pasteButton->isEnabled());
}

TEST_F (PatchControlCommands, DeletingTheCurrentPatchLeavesTheEngineAndTheListOnTheFirst)
{
    // Patch 3 is made current before the content opens, so the list's selection and the engine
    // both start on the patch being deleted.
    engine().goToPatch (3, false);
    auto& editor = openContent();
    auto* deleted = &patch (3);

    // After the delete the engine and the list both fall back to row 0, rather than to a neighbour
    // of the deleted patch. The list shrinks to four rows, and one change is reported.
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();
    ASSERT_EQ (engine().getNumPatches(), 4);
    EXPECT_EQ (engine().indexOfPatch (deleted), -1);
    EXPECT_EQ (engine().currentPatch, 0);
    EXPECT_EQ (selectedRow (editor, SwEditor::patchesKind), 0);
    EXPECT_EQ (editor.getList (SwEditor::patchesKind)->getNumRows(), 4);
    EXPECT_EQ (view.changes, 1);
}

TEST_F (PatchControlCommands, NewAndDuplicatedPatchesAreAppendedAndSelected)
{
    patch (2).name = "Solo";
    addControl (patch (2), 4);
    engine().goToPatch (2, false);
    auto& editor = openContent();

    // The duplicate copies the name and makes new controls, so control 4 of the copy is a
    // different object. It is appended at index 5 and becomes current.
    editor.duplicatePatch();
    ASSERT_EQ (engine().getNumPatches(), 6);
    EXPECT_EQ (patch (5).name, "Solo");
    EXPECT_NE (patch (5).getControl (4), patch (2).getControl (4));
    EXPECT_EQ (engine().currentPatch, 5);

    // The new patch is appended after the duplicate and selected. The two commands report one
    // change each, two in all.
    editor.newPatch();
    EXPECT_EQ (patch (6).name, "Untitled");
    EXPECT_EQ (engine().currentPatch, 6);
    EXPECT_EQ (selectedRow (editor, SwEditor::patchesKind), 6);
    EXPECT_EQ (view.changes, 2);
}

TEST_F (PatchControlCommands, MovesKeepThePatchCurrentAndEveryReferenceOnIt)
{
    // Patch 2 is the aim of a go-to, of a link and of a visit of the history.
    auto* moved = &patch (2);
    // The setup makes the patch that will move a target in three ways. A go-to in patch 4 aims at
    // it, and a link in patch 0 points to its control 6. The visits recorded through the history
    // flag give the history 0, 1, 2, 4, 0.
    addControl (*moved, 6);
    auto* goTo = new SwaGoTo();
    goTo->setPatchNumber (2);
    addControl (patch (4), 1)->getOwnStates()[0]->actions.push_back (goTo);
    auto* link = addLink (patch (0), 3, 2, 6);
    engine().goToPatch (1, true);
    engine().goToPatch (2, true);
    engine().goToPatch (4, true);
    engine().goToPatch (0, true);

    auto& editor = openContent();
    // Patch 0 is already first, so moving it up does nothing and reports no change.
    editor.movePatchUp();
    EXPECT_EQ (&patch (0), engine().getCurrentPatch());
    EXPECT_EQ (view.changes, 0);

    // Selecting row 4 makes that patch current. It is the last row, so moving it down is again a
    // no-op without a change.
    editor.getList (SwEditor::patchesKind)->selectRow (4);
    editor.movePatchDown();
    EXPECT_EQ (engine().currentPatch, 4);
    EXPECT_EQ (view.changes, 0);

    editor.getList (SwEditor::patchesKind)->selectRow (2);
    // The copy of the history is taken before the move, to show that the engine's history is
    // rewritten in place, not left as it was.
    const auto history = engine().history;
    // Moving patch 2 up exchanges it with patch 1, and every index that names either one is
    // swapped. The go-to and the link now hold 1, and the history entries 1 and 2 trade places: 0,
    // 1, 2, 4, 0 becomes 0, 2, 1, 4, 0.
    editor.movePatchUp();
    EXPECT_EQ (engine().getPatch (1), moved);
    EXPECT_EQ (engine().getCurrentPatch(), moved);
    EXPECT_EQ (selectedRow (editor, SwEditor::patchesKind), 1);
    EXPECT_EQ (view.changes, 1);
    EXPECT_EQ (goTo->getPatchNumber(), 1);
    EXPECT_EQ (link->getLinkPatchIndex(), 1);
    EXPECT_EQ (engine().history, (std::vector<juce::uint16> { 0, 2, 1, 4, 0 }));
    EXPECT_EQ (history, (std::vector<juce::uint16> { 0, 1, 2, 4, 0 }));

    // A trace of the two moves: the first goes from 1 to 2 and brings the history back to 0, 1, 2,
    // 4, 0. The second exchanges the moved patch with P3 at index 3, so the 2 becomes 3 while the
    // old 3 never appears. The result is 0, 1, 3, 4, 0.
    editor.movePatchDown();
    editor.movePatchDown();
    EXPECT_EQ (engine().getPatch (3), moved);
    EXPECT_EQ (engine().getCurrentPatch(), moved);
    EXPECT_EQ (goTo->getPatchNumber(), 3);
    EXPECT_EQ (engine().history, (std::vector<juce::uint16> { 0, 1, 3, 4, 0 }));
}

TEST_F (PatchControlCommands, TheNewControlMenuOffersTheFreeIdsAndMakesAControlOfOneState)
{
    // Footswitch 10 is given to the activation function, so the new-control menu must show it
    // disabled just like the taken ids 2 and 11.
    engine().setNavigationFunction (SwEngine::activationFunction, 10, false);
    addControl (patch (0), 2);
    addControl (patch (0), 11);
    auto& editor = openContent();
    auto& button = *content (editor).controlsPanel->newButton;

    // Dismissed, or answered with an id the menu did not offer: nothing.
    editor.newControl (&button);
    // The first call has no answer set, so the menu is dismissed. The next two answers pick ids
    // the menu shows disabled. No control is made in any of the three cases, and no change is
    // reported.
    questions.answerMenu (2);
    editor.newControl (&button);
    questions.answerMenu (10);
    editor.newControl (&button);
    EXPECT_EQ (patch (0).controls.size(), 2u);
    EXPECT_EQ (view.changes, 0);
    ASSERT_EQ (questions.menus.size(), 3u);
    // The expected menu lists the ten footswitches, then a separator, then the two expression
    // pedals. A leading "-" marks each id already taken or used for navigation.
    EXPECT_EQ (itemsOf (questions.menus[0]),
               "1 footswitch 1|-2 footswitch 2|3 footswitch 3|4 footswitch 4|5 footswitch 5|6 footswitch 6|"
               "7 footswitch 7|8 footswitch 8|9 footswitch 9|-10 footswitch 10|---|-11 expression pedal 1|"
               "12 expression pedal 2");

    // The button is lit while its menu shows.
    bool litWhileShown = false;
    // The answer is given by a function, so the button's toggle state can be read while the menu
    // is up.
    questions.answerMenu ([&] (const juce::PopupMenu&) {
        litWhileShown = button.getToggleState();
        return 4;
    });
    editor.newControl (&button);
    EXPECT_TRUE (litWhileShown);
    EXPECT_FALSE (button.getToggleState());

    auto* control = patch (0).getControl (4);
    ASSERT_NE (control, nullptr);
    EXPECT_EQ (control->getOwnStates().size(), 1u);
    EXPECT_EQ (control->label1, "???");
    EXPECT_EQ (control->label2, "???");
    EXPECT_EQ (editor.getSelectedControl(), control);
    EXPECT_EQ (editor.selectedSwitch, 4);
    EXPECT_EQ (view.changes, 1);
}

TEST_F (PatchControlCommands, DuplicateAndPasteOfferTheFreeIdsOfTheirKind)
{
    addControl (patch (0), 1, 2);
    addControl (patch (0), 11);
    auto& editor = openOnControl (0);
    auto& panel = *content (editor).controlsPanel;

    // Duplicating control 1 offers every footswitch except its own id, which is shown disabled.
    // The copy made at 7 has its own two states.
    questions.answerMenu (7);
    editor.duplicateControl (panel.duplicateButton.get());
    EXPECT_TRUE (itemsOf (questions.menus.back()).startsWith ("-1 As footswitch 1|2 As footswitch 2|"));
    auto* copy = patch (0).getControl (7);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy, patch (0).getControl (1));
    EXPECT_EQ (copy->getOwnStates().size(), 2u);
    EXPECT_EQ (editor.getSelectedControl(), copy);

    // A pedal pastes on a pedal only; with both pedals taken there is nowhere to paste it.
    editor.getList (SwEditor::controlsKind)->selectRow (2);
    // With controls 1, 7 and 11 in the patch, row 2 is pedal 11, as the assertion checks.
    ASSERT_EQ (editor.selectedSwitch, 11);
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();
    // A pedal is offered only the pedal ids. Pasting at 12 takes the last free pedal, so the paste
    // button turns off even though the clipboard can still paste.
    questions.answerMenu (12);
    editor.pasteControl (panel.pasteButton.get());
    EXPECT_EQ (itemsOf (questions.menus.back()), "-11 As expression pedal 1|12 As expression pedal 2");
    EXPECT_NE (patch (0).getControl (12), nullptr);
    EXPECT_TRUE (editor.clipboard<CONTROL_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    EXPECT_FALSE (panel.pasteButton->isEnabled());

    // With both pedals taken, the menu shows only disabled items, nothing is pasted, and the count
    // stays at the two earlier edits.
    editor.pasteControl (panel.pasteButton.get());
    EXPECT_EQ (itemsOf (questions.menus.back()), "-11 As expression pedal 1|-12 As expression pedal 2");
    EXPECT_EQ (view.changes, 2);
}

TEST_F (PatchControlCommands, APastedLinkNeverLinksIntoItsOwnPatch)
{
    // Control 4 lives in patch 0, and patch 1 gets control 2 as a link to it. The link is current
    // and selected, then copied.
    addControl (patch (0), 4);
    addLink (patch (1), 2, 0, 4);
    engine().goToPatch (1, false);
    auto& editor = openOnControl (0);
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();

    // Into the patch it links into: refused, and the user told why.
    editor.getList (SwEditor::patchesKind)->selectRow (0);
    // This answer is never used here, because the refusal comes before any menu is shown. The
    // answer is still pending for the next paste into patch 2.
    questions.answerMenu (5);
    editor.pasteControl (content (editor).controlsPanel->pasteButton.get());
    EXPECT_EQ (patch (0).getControl (5), nullptr);
    EXPECT_TRUE (questions.menus.empty());
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked[0].title, SwEditor::pasteRefusedTitle);
    EXPECT_EQ (questions.asked[0].message, SwEditor::linkIntoOwnPatchMessage);
    EXPECT_EQ (view.changes, 0);

    // Into another patch: a link to the same control.
    editor.getList (SwEditor::patchesKind)->selectRow (2);
    // Pasted into patch 2, the copy is a link again. Its effective control is the original in
    // patch 0, not a copy.
    editor.pasteControl (content (editor).controlsPanel->pasteButton.get());
    auto* pasted = patch (2).getControl (5);
    ASSERT_NE (pasted, nullptr);
    EXPECT_TRUE (pasted->linked);
    EXPECT_EQ (pasted->getEffectiveControl(), patch (0).getControl (4));
    EXPECT_EQ (view.changes, 1);
}

TEST_F (PatchControlCommands, SwappingKeepsTheControlSelectedAndItsConditionsAndMutesOnIt)
{
    // Control 2 has two states and control 5 has three, and both let state affect actions. The
    // program change is made conditional on state 1 of footswitch 2 and state 2 of footswitch 5,
    // so the swap can be seen moving the conditions.
    auto* two = addControl (patch (0), 2, 2);
    two->stateAffectsActions = true;
    auto* five = addControl (patch (0), 5, 3);
    five->stateAffectsActions = true;
    auto* action = new SwamProgramChange();
    action->setFootswitchCondition (2, 1);
    action->setFootswitchCondition (5, 2);
    auto* holder = addControl (patch (0), 1);
    holder->getOwnStates()[0]->actions.push_back (action);

    // A mute on pedal 11 of patch 0, in the document and in the actions clipboard.
    auto* pedal = addControl (patch (0), 11);
    // A mute given patch 0 picks up that patch's pedal, 11, which the assertion confirms before
    // the swap.
    auto* mute = new SwaMute();
    mute->setPatchNumber (0);
    ASSERT_EQ (mute->pedal, 11);
    holder->getOwnStates()[0]->actions.push_back (mute);

    auto& editor = openOnControl (0);
    auto& swap = *content (editor).controlsPanel->swapButton;
    editor.getList (SwEditor::actionsKind)->selectRow (1);
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().copySelection();

    // Footswitch 2 with footswitch 5: exchanged, and the conditions follow their controls.
    editor.getList (SwEditor::controlsKind)->selectRow (1);
    // Row 0 is the holder at id 1, and row 1 is control 2. The copy of the mute was taken from the
    // holder's action row 1.
    ASSERT_EQ (editor.getSelectedControl(), two);
    // The swap menu starts "1 With footswitch 1|-2 With footswitch 2". Taken ids stay enabled
    // because swapping with them is allowed, and only the control's own id is disabled.
    questions.answerMenu (5);
    editor.swapControl (&swap);
    EXPECT_EQ (itemsOf (questions.menus.back()).substring (0, 40), "1 With footswitch 1|-2 With footswitch 2");
    EXPECT_EQ (patch (0).getControl (5), two);
    EXPECT_EQ (patch (0).getControl (2), five);
    EXPECT_EQ (editor.getSelectedControl(), two);
    EXPECT_EQ (editor.selectedSwitch, 5);
    EXPECT_EQ (action->getFootswitchCondition (5), 1);
    EXPECT_EQ (action->getFootswitchCondition (2), 2);

    // To a free footswitch: moved.
    questions.answerMenu (8);
    // Moving onto free footswitch 8 leaves 5 empty. The condition moves to 8, and footswitch 5
    // then has none, which reads as -1.
    editor.swapControl (&swap);
    EXPECT_EQ (patch (0).getControl (8), two);
    EXPECT_EQ (patch (0).getControl (5), nullptr);
    EXPECT_EQ (action->getFootswitchCondition (8), 1);
    EXPECT_EQ (action->getFootswitchCondition (5), -1);

    // Pedal 11 to 12: the mutes name the pedal where it went.
    editor.getList (SwEditor::controlsKind)->selectRow (patch (0).indexOfControl (pedal));
    // Moving the pedal rewrites the mute in the document and the mute copied in the clipboard.
    // Each of the three swaps counts as one change.
    questions.answerMenu (12);
    editor.swapControl (&swap);
    EXPECT_EQ (patch (0).getControl (12), pedal);
    EXPECT_EQ (mute->pedal, 12);
    EXPECT_EQ (mute->getPedalControl(), pedal);
    auto* copied = dynamic_cast<SwaMute*> (editor.clipboard<ACTION_CLIPBOARD_ITEM>().getFirstItem()->action.get());
    ASSERT_NE (copied, nullptr);
    EXPECT_EQ (copied->pedal, 12);
    EXPECT_EQ (view.changes, 3);
}
