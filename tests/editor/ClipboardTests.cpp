/*
 * Tests the canPaste rules of the generic clipboard manager through a stub, then the editor's four
 * clipboards for patches, controls, states and actions. The editor tests cover copying, which
 * replaces what the clipboard held, pasting, which adds independent clones and keeps the copy, a
 * cut that needs confirmation, and a single-state control whose last state cannot be deleted. Most
 * of the tests delete a patch or control that copies in the clipboards refer to, and check which
 * copies lose parts, which clipboards become empty, how paste buttons follow, and what the
 * dependents confirmation lists. Questions are recorded by the fixture and can be answered in
 * advance, and this is how the test inspects confirmations and reports.
 */
#include "EditorTestSupport.h"

#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"

// The editor's four clipboards, and what the engine's deletions do to the copies they hold.

using namespace edtest;

namespace
{
/** A clipboard of numbers that takes whatever it is offered. */
class NumberClipboard : public CClipboardMgr<int>
{
public:
    // Replaces the contents with count items holding 0..count-1; only the number of items affects
    // canPaste in these cases.
    void fill (int count)
    {
        clearClipboard();
        for (int i = 0; i < count; ++i)
            items.push_back (new int (i));
    }

    // The copy, paste and delete hooks do nothing, so only the manager's own counting logic and
    // the accepts flag are tested.
    void copyToClipboard (Items&) override {}
    bool canAcceptClipboard (Items&) override { return accepts; }
    void pasteFromClipboard (Items&) override {}
    void deleteSelection (Items&) override {}

    bool accepts = true;
};
} // namespace

TEST (Clipboard, CanPasteFollowsTheCountsAndTheMode)
{
    // One call to canPaste: the number of items in the clipboard, the selected count, the
    // allowMore flag, the mode, and whether the target accepts, followed by the expected result.
    struct Case
    {
        int items, selected;
        bool allowMore;
        int mode;
        bool accepts, expected;
    };

    // Rules these rows capture: with no items, or when the target declines, the result is false.
    // Modes 1 and 2 need exactly one selected row, whatever the item count. Mode 0 pastes a single
    // item onto any selection, and otherwise needs as many items as selected rows, or more when
    // allowMore is true. Any other mode, including -1, is refused.
    const std::vector<Case> cases {
        { 0, 1, true, 2, true, false },  // nothing to paste
        { 1, 1, true, 2, false, false }, // the target takes nothing
        { 1, 1, true, 2, true, true },   // what the editor asks
        { 3, 1, false, 1, true, true },  // modes 1 and 2 ask for one selected target
        { 1, 2, true, 1, true, false },
        { 1, 0, true, 2, true, false },
        { 1, 5, false, 0, true, true },  // mode 0: one item fills any selection,
        { 3, 3, false, 0, true, true },  // as many items as selected,
        { 3, 2, true, 0, true, true },   // or more when allowed,
        { 3, 2, false, 0, true, false },
        { 2, 3, true, 0, true, false },  // but never fewer
        { 1, 1, true, 3, true, false },  // no other mode
        { 1, 1, true, -1, true, false },
    };

    NumberClipboard clipboard;
    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.items) + " items, " + juce::String (c.selected) + " selected, mode "
                      + juce::String (c.mode));
        clipboard.fill (c.items);
        clipboard.accepts = c.accepts;
        EXPECT_EQ (clipboard.canPaste (c.selected, c.allowMore, c.mode), c.expected);
    }
}

// Five patches named P0..P4, so the patch names and numbers in reports and pasted XML can be told
// apart.
class EditorClipboards : public EditorTest
{
protected:
    void SetUp() override
    {
        addPatches (5);
        for (int i = 0; i < 5; ++i)
            patch (i).name = "P" + juce::String (i);
    }

    SwPatch& patch (int index) { return *engine().getPatch (index); }

    /** The editor open on the patch, with the control at that row selected. */
    SwEditor& openOn (int patchIndex, int controlRow = 0)
    {
        // The editor opens on the engine's current patch, so it is changed before the window
        // content is built.
        engine().goToPatch (patchIndex, false);
        auto& editor = openContent();
        editor.getList (SwEditor::controlsKind)->selectRow (controlRow);
        return editor;
    }

    /** The text of the last dependents confirmation. */
    juce::String lastReport() const
    {
        // Searches newest first so that, when several confirmations were asked, the report of the
        // most recent deletion is returned.
        for (auto it = questions.asked.rbegin(); it != questions.asked.rend(); ++it)
            if (it->kind == "dependents")
                return it->dependents;
        return {};
    }
};

TEST_F (EditorClipboards, ASecondCopyReplacesTheFirst)
{
    auto* control = addControl (patch (0), 1, 2);
    control->getOwnStates()[0]->label = "first";
    control->getOwnStates()[1]->label = "second";

    auto& editor = openOn (0);
    auto& states = editor.clipboard<STATE_CLIPBOARD_ITEM>();
    // First copies state 0, which the editor selects when the control is opened, and then copies
    // state 1.
    states.copySelection();
    editor.getList (SwEditor::statesKind)->selectRow (1);
    states.copySelection();

    ASSERT_EQ (states.getNumItems(), 1);
    EXPECT_EQ (states.getFirstItem()->state->label, "second");
    // The clipboard holds its own clone and not the control's state object.
    EXPECT_NE (states.getFirstItem()->state.get(), control->getOwnStates()[1]);
}

TEST_F (EditorClipboards, PastesAreIndependentClonesAndLeaveTheClipboardFull)
{
    addControl (patch (0), 1)->getOwnStates()[0]->actions.push_back (new PlainAction (7));
    auto& editor = openOn (0);
    auto& actions = editor.clipboard<ACTION_CLIPBOARD_ITEM>();
    auto* state = editor.getSelectedState();
    const int changes = view.changes;

    // One copy followed by three pastes: each paste inserts another clone after the selection and
    // selects it, so the state ends with four actions, the last one selected, and three changes
    // counted.
    actions.copySelection();
    for (int i = 0; i < 3; ++i)
        actions.paste();

    ASSERT_EQ (state->actions.size(), 4u);
    EXPECT_EQ (actions.getNumItems(), 1);
    EXPECT_EQ (view.changes, changes + 3);
    EXPECT_EQ (editor.getSelectedActionIndex(), 3);
    EXPECT_EQ (editor.getSelectedAction(), state->actions[3]);

    // Changing one pasted clone leaves the original, the other pastes and the clipboard copy at 7,
    // which shows that none of them share storage.
    static_cast<PlainAction*> (state->actions[2])->value = 99;
    EXPECT_EQ (static_cast<PlainAction*> (state->actions[0])->value, 7);
    EXPECT_EQ (static_cast<PlainAction*> (state->actions[1])->value, 7);
    EXPECT_EQ (static_cast<PlainAction*> (state->actions[3])->value, 7);
    EXPECT_EQ (static_cast<PlainAction*> (actions.getFirstItem()->action.get())->value, 7);
}

TEST_F (EditorClipboards, ACancelledCutKeepsTheObjectAndItsCopy)
{
    addControl (patch (0), 1)->getOwnStates()[0]->actions.push_back (new PlainAction (3));
    auto& editor = openOn (0);
    auto* state = editor.getSelectedState();
    const int changes = view.changes;

    // The recorded answer declines the next confirmation, so the cut changes nothing, although the
    // copy it made stays in the clipboard, as the enabled paste button shows.
    questions.answer (false);
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().cutSelection();

    EXPECT_EQ (state->actions.size(), 1u);
    EXPECT_EQ (view.changes, changes);
    EXPECT_TRUE (content (editor).actionsPanel->pasteButton->isEnabled());
    ASSERT_FALSE (questions.asked.empty());
    EXPECT_EQ (questions.asked.back().title, "Deleting actions...");
    EXPECT_EQ (questions.asked.back().message, "Do you really want to delete this action?");

    // Confirmed, the cut takes the action out and its copy pastes it back.
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().cutSelection();
    EXPECT_TRUE (state->actions.empty());
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().paste();
    ASSERT_EQ (state->actions.size(), 1u);
    EXPECT_EQ (static_cast<PlainAction*> (state->actions[0])->value, 3);
}

TEST_F (EditorClipboards, TheLastStateIsNeverDeleted)
{
    addControl (patch (0), 1, 1);
    auto& editor = openOn (0);
    const int changes = view.changes;

    // With only one state, deleteSelected returns without asking and without counting a change.
    editor.clipboard<STATE_CLIPBOARD_ITEM>().deleteSelected();

    EXPECT_TRUE (questions.asked.empty());
    EXPECT_EQ (view.changes, changes);
    EXPECT_EQ (editor.getSelectedControl()->getNumStates(), 1);
}

TEST_F (EditorClipboards, ACopiedDeletedAndPastedPatchIsTheSamePatch)
{
    auto* control = addControl (patch (2), 3, 2);
    control->label1 = "drive";
    control->getOwnStates()[1]->label = "on";
    auto* goTo = new SwaGoTo();
    goTo->setPatchNumber (0);
    control->getOwnStates()[1]->actions.push_back (goTo);
    addControl (patch (2), 11);
    patch (2).comment = "chorus";

    // The patch serialised to XML before the copy is compared with the pasted patch at the end, so
    // every field has to survive the round trip.
    const auto original = std::unique_ptr<juce::XmlElement> (patch (2).createXml())->toString();

    auto& editor = openOn (2);
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();
    ASSERT_EQ (engine().getNumPatches(), 4);

    // The paste goes to the end: patch 2 of five is deleted, leaving four, and the clone becomes
    // index 4, the current patch and the selected row.
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().paste();
    ASSERT_EQ (engine().getNumPatches(), 5);
    EXPECT_EQ (engine().currentPatch, 4);
    EXPECT_EQ (editor.getList (SwEditor::patchesKind)->getSelectedRow(), 4);
    EXPECT_EQ (std::unique_ptr<juce::XmlElement> (patch (4).createXml())->toString(), original);
    EXPECT_EQ (editor.clipboard<PATCH_CLIPBOARD_ITEM>().getNumItems(), 1);
}

TEST_F (EditorClipboards, DeletingThePatchACopiedLinkPointsAtEmptiesItsClipboard)
{
    addControl (patch (3), 4);
    addControl (patch (3), 11);
    // This link makes control 2 of patch 1 depend on patch 3, and the last checks show it is
    // removed when patch 3 is deleted.
    addLink (patch (1), 2, 3, 4);
    auto& editor = openOn (1);
    // The copied control is the link itself, because the editor selects row 0 when it opens on
    // patch 1.
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();
    ASSERT_TRUE (content (editor).controlsPanel->pasteButton->isEnabled());

    // The link in the document goes too; the report names the clipboard.
    editor.getList (SwEditor::patchesKind)->selectRow (3);
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();

    // The dependents report lists the cleared clipboard along with the document's own link.
    EXPECT_TRUE (lastReport().contains ("the controls clipboard\n\n"));
    EXPECT_TRUE (lastReport().contains ("footswitch 2 of patch #1"));
    EXPECT_EQ (editor.clipboard<CONTROL_CLIPBOARD_ITEM>().getNumItems(), 0);
    EXPECT_FALSE (content (editor).controlsPanel->pasteButton->isEnabled());
    EXPECT_EQ (patch (1).getControl (2), nullptr);
    EXPECT_EQ (engine().getNumPatches(), 4);
}

TEST_F (EditorClipboards, DeletingThePatchOfTwoLinksInACopiedPatchEmptiesThatClipboardOnce)
{
    addControl (patch (3), 4);
    addControl (patch (3), 5);
    addLink (patch (1), 2, 3, 4);
    addLink (patch (1), 6, 3, 5);
    auto& editor = openOn (1);
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();

    editor.getList (SwEditor::patchesKind)->selectRow (3);
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();

    const auto report = lastReport();
    // Both links in the copied patch are listed, yet the patch clipboard is emptied as a whole and
    // reports zero items.
    EXPECT_TRUE (report.contains ("footswitch 2 in the patches clipboard\n\n"));
    EXPECT_TRUE (report.contains ("footswitch 6 in the patches clipboard\n\n"));
    EXPECT_EQ (editor.clipboard<PATCH_CLIPBOARD_ITEM>().getNumItems(), 0);
    EXPECT_FALSE (content (editor).patchesPanel->pasteButton->isEnabled());
}

TEST_F (EditorClipboards, AClipboardCopyKeepsWhatTheDeletionLeavesInIt)
{
    // A patch copy keeps its other controls; a state copy keeps its other actions.
    addControl (patch (3), 4);
    // Patch 1 has the link as control 2 and control 3 with a go-to to patch 3 followed by a plain
    // action, and row 1 is control 3.
    addLink (patch (1), 2, 3, 4);
    auto* plain = addControl (patch (1), 3);
    auto* goTo = new SwaGoTo();
    goTo->setPatchNumber (3);
    plain->getOwnStates()[0]->actions.push_back (goTo);
    plain->getOwnStates()[0]->actions.push_back (new PlainAction (5));

    auto& editor = openOn (1, 1);
    // The patch copy holds both controls, the state copy holds both actions, and the action copy
    // holds the go-to, which is the selected action.
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<STATE_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().copySelection();

    editor.getList (SwEditor::patchesKind)->selectRow (3);
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();

    const auto report = lastReport();
    EXPECT_TRUE (report.contains ("action \"go to patch\" in the states clipboard\n\n"));
    EXPECT_TRUE (report.contains ("the actions clipboard\n\n"));

    auto* patchCopy = editor.clipboard<PATCH_CLIPBOARD_ITEM>().getFirstItem();
    ASSERT_NE (patchCopy, nullptr);
    // The link control is gone from the patch copy and the go-to from its state, while control 3
    // and the plain action stay.
    EXPECT_EQ (patchCopy->patch->controls.size(), 1u);
    EXPECT_EQ (patchCopy->patch->getControl (3)->getOwnStates()[0]->actions.size(), 1u);

    auto* stateCopy = editor.clipboard<STATE_CLIPBOARD_ITEM>().getFirstItem();
    ASSERT_NE (stateCopy, nullptr);
    EXPECT_EQ (stateCopy->state->actions.size(), 1u);

    // The action clipboard held only the go-to, so it becomes empty.
    EXPECT_EQ (editor.clipboard<ACTION_CLIPBOARD_ITEM>().getNumItems(), 0);
}

TEST_F (EditorClipboards, ACopiedStateThatLosesItsLastActionGoes)
{
    auto* pedal = addControl (patch (3), 11);
    auto* control = addControl (patch (1), 3);
    for (int i = 0; i < 2; ++i)
    {
        // Both mutes point at pedal 11 of patch 3, so deleting that pedal affects both actions in
        // the document and in every copy.
        auto* mute = new SwaMute();
        mute->setPatchNumber (3);
        mute->pedal = 11;
        control->getOwnStates()[0]->actions.push_back (mute);
    }
    ASSERT_TRUE (control->getOwnStates()[0]->actions[0]->refersToControl (pedal));

    auto& editor = openOn (1);
    editor.clipboard<STATE_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();

    // Deleting the pedal takes both mutes out of the copies: the state copy is left empty
    // and goes; the control copy keeps its one state, now empty.
    editor.getList (SwEditor::patchesKind)->selectRow (3);
    // Patch 3's only control is the pedal, so it is the one selected and deleted.
    ASSERT_EQ (editor.getSelectedControl(), pedal);
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().deleteSelected();

    EXPECT_TRUE (lastReport().contains ("action \"mute expression pedal\" in the states clipboard\n\n"));
    EXPECT_EQ (editor.clipboard<STATE_CLIPBOARD_ITEM>().getNumItems(), 0);
    EXPECT_FALSE (content (editor).statesPanel->pasteButton->isEnabled());

    auto* controlCopy = editor.clipboard<CONTROL_CLIPBOARD_ITEM>().getFirstItem();
    ASSERT_NE (controlCopy, nullptr);
    ASSERT_EQ (controlCopy->control->getNumStates(), 1);
    EXPECT_TRUE (controlCopy->control->getOwnStates()[0]->actions.empty());
    // The document's own state also loses both mutes, yet its control keeps the state.
    EXPECT_TRUE (control->getOwnStates()[0]->actions.empty());
}

TEST_F (EditorClipboards, WithoutItsWindowTheEditorStillEmptiesItsClipboards)
{
    addControl (patch (3), 4);
    addLink (patch (1), 2, 3, 4);
    // Creates the editor without opening its window, so the clipboard cleanup after a deletion is
    // shown not to need any window content.
    auto& editor = *SwEditor::getInstance (true);
    editor.selectPatch (1);
    editor.clipboard<CONTROL_CLIPBOARD_ITEM>().copySelection();
    ASSERT_EQ (editor.clipboard<CONTROL_CLIPBOARD_ITEM>().getNumItems(), 1);

    editor.selectPatch (3);
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().deleteSelected();
    // Deleting patch 3 removes the link that the copied control was, so the control clipboard is
    // emptied, and afterwards no control is selected.
    EXPECT_EQ (editor.clipboard<CONTROL_CLIPBOARD_ITEM>().getNumItems(), 0);
    EXPECT_EQ (editor.getSelectedControl(), nullptr);
}
