/*
 * Tests of the editor's panels, run against an engine that the fixture gives three patches before
 * each test. Each test opens the editor through openContent or runEditor, selects rows in its
 * lists and reads back the property rows, enabled buttons, menu items and drawn text the panels
 * show. Property rows are compared as pairs of label and property id, and buttons as one joined
 * string of enabled names. Several tests change the engine's patch list or current patch directly
 * and then refresh the editor by hand, so the order of those calls matters to what is checked.
 */
#include "EditorTestSupport.h"

#include "support/DrawnGlyphs.h"
#include "support/GuiTestUtils.h"

// The editor's property panels, its buttons, its limits, the switch menus, the deferred
// rebuilds and the rows' texts.

using namespace edtest;

namespace
{
using Rows = std::vector<std::pair<juce::String, int>>;

// The rows the patches panel shows for a patch, label then property id, in the order the panel
// lists them.
const Rows patchRows { { "name", 1 }, { "level", 11 }, { "color", 50 }, { "comment", 2 } };

/** The names of the panel's enabled buttons, the column's seven and then the panel's own, as
    "new|clear". */
juce::String enabledButtons (JEditorPanel& panel, std::initializer_list<std::pair<const char*, juce::Button*>> own)
{
    // The seven column buttons come first so that the joined string keeps a fixed order whatever
    // the panel. With own as up and down, a panel enabling new, clear and down gives
    // "new|clear|down".
    std::vector<std::pair<const char*, juce::Button*>> buttons {
        { "new", panel.newButton.get() },     { "duplicate", panel.duplicateButton.get() },
        { "cut", panel.cutButton.get() },     { "copy", panel.copyButton.get() },
        { "paste", panel.pasteButton.get() }, { "delete", panel.deleteButton.get() },
        { "clear", panel.clearButton.get() },
    };
    buttons.insert (buttons.end(), own);

    juce::StringArray names;
    // A button is named only while enabled, so a panel with nothing enabled yields the empty
    // string, which several expectations compare against.
    for (const auto& [name, button] : buttons)
        if (button->isEnabled())
            names.add (name);
    return names.joinIntoString ("|");
}

} // namespace

// Fixture whose three patches, 0 to 2, give the patch list a first, a middle and a last row for
// the move and delete buttons.
class EditorPanels : public EditorTest
{
protected:
    void SetUp() override { addPatches (3); }

    SwPatch& patch (int index) { return *engine().getPatch (index); }

    // Selecting a control row makes the states and actions panels follow that control, which most
    // tests below rely on.
    SwEditor& openOnControl (int row)
    {
        auto& editor = openContent();
        editor.getList (SwEditor::controlsKind)->selectRow (row);
        return editor;
    }

    // The rows of the controls and states panels as label and property id pairs, for direct
    // comparison with expected Rows.
    Rows controlRows (SwEditor& editor) { return rowsOf (*content (editor).controlsPanel->propertyPanel); }
    Rows stateRows (SwEditor& editor) { return rowsOf (*content (editor).statesPanel->propertyPanel); }
};

TEST_F (EditorPanels, EachKindOfControlShowsItsOwnRows)
{
    // Patch 1's control on id 4 has two states, the second labelled; the link added to patch 0
    // shows through to it.
    auto* target = addControl (patch (1), 4, 2);
    target->getOwnStates()[1]->label = "lead";
    addLink (patch (0), 1, 1, 4);
    // With the link on id 1, patch 0's rows run in id order. Row 0 is the link, row 1 is id 2 with
    // one state, and row 2 is id 3 with two states. Row 3 is id 11, which the row texts test reads
    // as expression pedal 1.
    addControl (patch (0), 2, 1);
    addControl (patch (0), 3, 2);
    addControl (patch (0), 11, 1);

    struct Case
    {
        const char* what;
        int row;
        Rows control;
        Rows state;
    };

    // Rows shared by every control that is not a link. The rows that depend on the number of
    // states or on being a pedal are appended to these by with.
    const Rows unlinked { { "is an alias", 14 }, { "primary label", 3 }, { "secondary label", 4 }, { "color", 51 } };
    // Takes rows by value, so unlinked stays the same for each case that extends it.
    auto with = [] (Rows rows, Rows more) {
        rows.insert (rows.end(), more.begin(), more.end());
        return rows;
    };

    // A link shows only its alias rows. A control of one state shows no state rows, so its states
    // panel is empty. A footswitch of two states adds initial state and actions see state, and a
    // pedal adds only initial value.
    const std::vector<Case> cases {
        { "a link", 0, { { "is an alias", 14 }, { "of patch", 15 }, { "of control", 16 } }, { { "label", 5 }, { "color", 52 } } },
        { "a footswitch of one state", 1, unlinked, {} },
        { "a footswitch of two states", 2, with (unlinked, { { "initial state", 12 }, { "actions see state", 17 } }),
          { { "label", 5 }, { "color", 52 } } },
        { "a pedal", 3, with (unlinked, { { "initial value", 13 } }), {} },
    };

    auto& editor = openContent();
    EXPECT_EQ (rowsOf (*content (editor).patchesPanel->propertyPanel), patchRows);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        editor.getList (SwEditor::controlsKind)->selectRow (c.row);
        EXPECT_EQ (controlRows (editor), c.control);
        EXPECT_EQ (stateRows (editor), c.state);
        // The states panel must report empty exactly when the case expects no state rows.
        EXPECT_EQ (content (editor).statesPanel->propertyPanel->isEmpty(), c.state.empty());
    }
}

TEST_F (EditorPanels, ALinkedControlShowsItsTargetsStatesAndOffersNoStateOrActionCommand)
{
    // The target has three states, the first holding an action, so there is a state and an action
    // to select through the link.
    auto* target = addControl (patch (1), 4, 3);
    target->getOwnStates()[0]->actions.push_back (new PlainAction());
    addLink (patch (0), 1, 1, 4);

    auto& editor = openOnControl (0);
    auto& states = *content (editor).statesPanel;
    auto& actions = *content (editor).actionsPanel;

    // The link's states list shows the target's three states, and its selection is the target's
    // own first state and first action, not copies.
    EXPECT_EQ (states.list->getNumRows(), 3);
    EXPECT_EQ (editor.getSelectedState(), target->getOwnStates()[0]);
    EXPECT_EQ (editor.getSelectedAction(), target->getOwnStates()[0]->actions[0]);

    // Every editing command of both panels is off while the selected control is a link, the tests
    // of actions included.
    for (auto* button : { states.newButton.get(), states.duplicateButton.get(), states.cutButton.get(),
                          states.copyButton.get(), states.pasteButton.get(), states.deleteButton.get(),
                          states.clearButton.get(), actions.newButton.get(), actions.duplicateButton.get(),
                          actions.cutButton.get(), actions.copyButton.get(), actions.deleteButton.get(),
                          actions.clearButton.get(), actions.testSingleButton.get(), actions.testAllButton.get() })
        EXPECT_FALSE (button->isEnabled()) << button->getButtonText();

    // Moving down stays off although three states would allow it, and the property panel is
    // disabled so the target's state rows cannot be edited through the link.
    EXPECT_FALSE (states.moveDownButton->isEnabled());
    EXPECT_FALSE (states.propertyPanel->isEnabled());
}

TEST_F (EditorPanels, ButtonsFollowTheSelectionAndTheClipboards)
{
    // One control with two states, the first holding two actions, so the states and actions lists
    // each have a row below the first.
    auto* control = addControl (patch (0), 1, 2);
    control->getOwnStates()[0]->actions.push_back (new PlainAction());
    control->getOwnStates()[0]->actions.push_back (new PlainAction());

    auto& editor = openOnControl (0);
    auto& c = content (editor);

    // Patch 0, the first of three, can go down but not up. Nothing has been copied yet, so paste
    // is off.
    EXPECT_TRUE (c.patchesPanel->deleteButton->isEnabled());
    EXPECT_FALSE (c.patchesPanel->moveUpButton->isEnabled());
    EXPECT_TRUE (c.patchesPanel->moveDownButton->isEnabled());
    EXPECT_FALSE (c.patchesPanel->pasteButton->isEnabled());

    EXPECT_TRUE (c.statesPanel->deleteButton->isEnabled());
    EXPECT_FALSE (c.statesPanel->moveUpButton->isEnabled());
    EXPECT_TRUE (c.statesPanel->moveDownButton->isEnabled());

    EXPECT_TRUE (c.actionsPanel->testSingleButton->isEnabled());
    EXPECT_TRUE (c.actionsPanel->moveDownButton->isEnabled());
    // Selecting the second and last action turns moving up on and moving down off.
    c.actionsPanel->list->selectRow (1);
    EXPECT_TRUE (c.actionsPanel->moveUpButton->isEnabled());
    EXPECT_FALSE (c.actionsPanel->moveDownButton->isEnabled());

    // A copy enables the paste of its own panel at once.
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().copySelection();
    EXPECT_TRUE (c.actionsPanel->pasteButton->isEnabled());
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();
    EXPECT_TRUE (c.patchesPanel->pasteButton->isEnabled());

    // The last patch goes down no further; a single patch can be neither deleted nor cleared.
    c.patchesPanel->list->selectRow (2);
    EXPECT_FALSE (c.patchesPanel->moveDownButton->isEnabled());
    // Per the checks below, the reset followed by newDocument leaves a single patch. Selecting it
    // makes it the current patch.
    engine().reset (true, true, false);
    engine().newDocument();
    editor.selectPatch (0);
    EXPECT_FALSE (c.patchesPanel->deleteButton->isEnabled());
    EXPECT_FALSE (c.patchesPanel->clearButton->isEnabled());
}

TEST_F (EditorPanels, WithoutACurrentPatchOnlyTheCommandsThatNeedNoneAreEnabled)
{
    // One control with an action, so the controls, states and actions panels would all have rows
    // if patch 0 were current.
    addControl (patch (0), 1, 2)->getOwnStates()[0]->actions.push_back (new PlainAction());

    // patches is how many patches the engine keeps, current the engine's current index set by
    // hand, and patchButtons the expected enabled names of the patches panel.
    struct Case
    {
        const char* what;
        int patches;
        juce::uint16 current;
        const char* patchButtons;
    };
    // "new" needs no patch, nor does "clear" of two or more; everything else works on the
    // current patch or below it.
    const Case cases[] = {
        { "none current", 3, SwEngine::noPatch, "new|clear" },
        { "current past the end", 3, 3, "new|clear" },
        { "a single patch, none current", 1, SwEngine::noPatch, "new" },
        { "no patch at all", 0, SwEngine::noPatch, "new" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Patches are freed and dropped from the end directly in the engine, before the editor
        // opens. The counts run 3, 3, 1, 0, so each case keeps at most what the last left.
        while (engine().getNumPatches() > c.patches)
        {
            delete engine().patches.back();
            engine().patches.pop_back();
        }
        engine().invalidateGoUpIndex();
        // With 3 patches, current 3 is one past the last, which names no patch just as noPatch
        // does.
        engine().currentPatch = c.current;

        // Records that the script ran, so the expectations inside it cannot be skipped silently.
        bool ran = false;
        runEditor ([&] (SwEditor& editor) {
            ran = true;
            auto& p = *content (editor).patchesPanel;
            auto& ct = *content (editor).controlsPanel;
            auto& s = *content (editor).statesPanel;
            auto& a = *content (editor).actionsPanel;

            EXPECT_EQ (enabledButtons (p, { { "up", p.moveUpButton.get() }, { "down", p.moveDownButton.get() } }),
                       juce::String (c.patchButtons));
            // The controls, states and actions panels, swap and tests included, enable nothing
            // while no patch is current.
            EXPECT_EQ (enabledButtons (ct, { { "swap", ct.swapButton.get() } }), "");
            EXPECT_EQ (enabledButtons (s, { { "up", s.moveUpButton.get() }, { "down", s.moveDownButton.get() } }), "");
            EXPECT_EQ (enabledButtons (a, { { "up", a.moveUpButton.get() }, { "down", a.moveDownButton.get() },
                                            { "test single", a.testSingleButton.get() },
                                            { "test all", a.testAllButton.get() } }),
                       "");

            // No rows either: each panel draws the editor's own message in their place (its
            // spaces are not drawn), not JUCE's.
            for (auto* panel : { p.propertyPanel.get(), ct.propertyPanel.get(), s.propertyPanel.get(),
                                 a.propertyPanel.get() })
            {
                // The whole panel is painted into a recorder of its size, and only the text drawn
                // inside the panel's bounds is compared.
                DrawnGlyphs drawn (panel->getWidth(), panel->getHeight());
                panel->paintEntireComponent (drawn.graphics(), false);
                EXPECT_EQ (drawn.textIn (panel->getLocalBounds()), juce::String ("noeditableproperties"));
            }

            // A patch selected in the list gives its commands back.
            if (c.patches == 3)
            {
                // Row 1 is the middle of three, so both moves come on. Paste stays off because
                // nothing was copied.
                p.list->selectRow (1);
                EXPECT_EQ (enabledButtons (p, { { "up", p.moveUpButton.get() }, { "down", p.moveDownButton.get() } }),
                           "new|duplicate|cut|copy|delete|clear|up|down");
            }
        });
        EXPECT_TRUE (ran);
    }
}

TEST_F (EditorPanels, TheDocumentTakesAtMost32767PatchesThroughTheEditor)
{
    auto& editor = openContent();
    auto& buttons = *content (editor).patchesPanel;

    // Patches are pushed straight into the engine, one short of the maximum, and the editor's
    // buttons are refreshed by hand afterwards. One more patch can still be added.
    while (engine().getNumPatches() < SwEngine::maxPatches - 1)
        engine().patches.push_back (new SwPatch());
    editor.updatePatchButtons();
    EXPECT_TRUE (buttons.newButton->isEnabled());
    EXPECT_TRUE (editor.canAddPatch());

    // This push reaches maxPatches exactly, so new and duplicate go off.
    engine().patches.push_back (new SwPatch());
    editor.updatePatchButtons();
    EXPECT_FALSE (buttons.newButton->isEnabled());
    EXPECT_FALSE (buttons.duplicateButton->isEnabled());

    // A paste would be the 32768th patch: refused.
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().copySelection();
    EXPECT_FALSE (buttons.pasteButton->isEnabled());
    // Paste is called even with its button off, and the count stays at the maximum.
    editor.clipboard<PATCH_CLIPBOARD_ITEM>().paste();
    EXPECT_EQ (engine().getNumPatches(), SwEngine::maxPatches);
}

TEST_F (EditorPanels, ControlsCanBeAddedBesideTheActivationFootswitch)
{
    // Footswitch 10 takes the activation function, so it is never offered for a new control.
    engine().setNavigationFunction (SwEngine::activationFunction, 10, false);
    auto& editor = openContent();

    // Ids 1 to 9 fill every other footswitch, so a footswitch is refused. -1 is accepted while a
    // pedal id is free, and id 11 is free. Filling 11 and 12 then leaves no id at all.
    for (int id = 1; id <= 9; ++id)
        addControl (patch (0), id);

    EXPECT_FALSE (editor.canAddControl (1));
    EXPECT_TRUE (editor.canAddControl (-1));
    EXPECT_TRUE (editor.canAddControl (11));

    addControl (patch (0), 11);
    addControl (patch (0), 12);
    EXPECT_FALSE (editor.canAddControl (-1));
    EXPECT_FALSE (editor.canAddControl (12));

    // A control that a document put on the activation footswitch takes no other place.
    patch (1).addControl (10, new SwControlCfg());
    for (int id = 1; id <= 8; ++id)
        addControl (patch (1), id);
    engine().goToPatch (1, false);
    EXPECT_TRUE (editor.canAddControl (1));
    EXPECT_TRUE (editor.canAddControl (-1));

    // Once 9 is taken, no footswitch is left, but pedal 12 still is.
    addControl (patch (1), 9);
    EXPECT_FALSE (editor.canAddControl (1));
    EXPECT_TRUE (editor.canAddControl (12));

    // Without a current patch nothing can be added.
    engine().currentPatch = SwEngine::noPatch;
    EXPECT_FALSE (editor.canAddControl (-1));
}

TEST_F (EditorPanels, SwitchMenusOfferTheIdsOfTheKindAndNeverTheActivationFootswitch)
{
    // Controls on 2, 4 and 11, with 10 as the activation footswitch, decide which items carry the
    // leading minus below.
    engine().setNavigationFunction (SwEngine::activationFunction, 10, false);
    addControl (patch (0), 2);
    addControl (patch (0), 4);
    addControl (patch (0), 11);
    auto& editor = openContent();

    // The id passed picks the kind: a footswitch id lists footswitches 1 to 10. In the as menu,
    // the taken ids 2 and 4 and the activation footswitch 10 are marked.
    juce::PopupMenu as;
    editor.addSwitchItems (as, SwEditor::asPrefix, 4);
    EXPECT_EQ (itemsOf (as),
               "1 As footswitch 1|-2 As footswitch 2|3 As footswitch 3|-4 As footswitch 4|5 As footswitch 5|"
               "6 As footswitch 6|7 As footswitch 7|8 As footswitch 8|9 As footswitch 9|-10 As footswitch 10");

    // In the with menu, only the id passed, 2, and footswitch 10 are marked. Footswitch 4 is not
    // marked, although it holds a control.
    juce::PopupMenu with;
    editor.addSwitchItems (with, SwEditor::withPrefix, 2);
    EXPECT_EQ (itemsOf (with),
               "1 With footswitch 1|-2 With footswitch 2|3 With footswitch 3|4 With footswitch 4|5 With footswitch 5|"
               "6 With footswitch 6|7 With footswitch 7|8 With footswitch 8|9 With footswitch 9|-10 With footswitch 10");

    // A pedal id lists only ids 11 and 12, and the taken 11 is marked.
    juce::PopupMenu pedals;
    editor.addSwitchItems (pedals, SwEditor::asPrefix, 12);
    EXPECT_EQ (itemsOf (pedals), "-11 As expression pedal 1|12 As expression pedal 2");
}

TEST_F (EditorPanels, AnEditRebuildsRowsOnlyAfterItsHandlerHasReturned)
{
    // Two states, so a rebuild that resets the state selection to row 0 can be seen.
    addControl (patch (0), 1, 2)->getOwnStates()[0]->actions.push_back (new PlainAction());
    auto& editor = openOnControl (0);
    auto& controls = *content (editor).controlsPanel->propertyPanel;
    auto& states = *content (editor).statesPanel->list;

    // Kept to tell whether the row component itself was replaced.
    auto* row = firstRowOf (controls);
    ASSERT_NE (row, nullptr);
    states.selectRow (1);
    // view.changes counts the editor's change reports. Each propertyChanged below must add exactly
    // one.
    const int changes = view.changes;

    // "is an alias" changed: the row that reports it stays until the deferred update.
    editor.propertyChanged (14);
    EXPECT_EQ (firstRowOf (controls), row);
    EXPECT_EQ (states.getSelectedRow(), 1);
    EXPECT_EQ (view.changes, changes + 1);
    EXPECT_TRUE (editor.isUpdatePending());

    // Runs the deferred update at once. The rows are rebuilt as new components, and the state
    // selection returns to row 0.
    editor.handleUpdateNowIfNeeded();
    EXPECT_NE (firstRowOf (controls), row);
    EXPECT_EQ (rowsOf (controls).front(), std::make_pair (juce::String ("is an alias"), 14));
    EXPECT_EQ (states.getSelectedRow(), 0);
    EXPECT_FALSE (editor.isUpdatePending());

    // An edit that rebuilds nothing triggers nothing.
    editor.propertyChanged (11);
    EXPECT_FALSE (editor.isUpdatePending());
    // The second edit is still reported as a change, bringing the count to two.
    EXPECT_EQ (view.changes, changes + 2);
}

TEST_F (EditorPanels, ARebuildPendingWhenTheEditorGoesNeverRuns)
{
    addControl (patch (0), 1, 2);
    auto& editor = openOnControl (0);

    // Property 14 queues an update, so one is pending when the editor is deleted.
    editor.propertyChanged (14);
    editor.propertyChanged (10);
    ASSERT_TRUE (editor.isUpdatePending());
    SwEditor::deleteInstance();

    // Whatever was queued is delivered; nothing may reach the deleted editor.
    ASSERT_TRUE (testsupport::flushMessages());
    // Flushing did not bring an editor back.
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
}

TEST_F (EditorPanels, AnEmptyPanelShowsItsMessageInGreyAtItsTop)
{
    auto& editor = openContent();
    auto& panel = *content (editor).controlsPanel->propertyPanel;
    ASSERT_TRUE (panel.isEmpty());
    EXPECT_EQ (panel.getMessageWhenEmpty(), "no editable properties");
    // Even when empty, the panel reports a first row 30 pixels high across its full width, where
    // the message is drawn.
    EXPECT_EQ (panel.getFirstRowBounds(), juce::Rectangle<int> (0, 0, panel.getWidth(), 30));

    // The inked area of a snapshot must lie in that top strip and be centred to within 3 pixels.
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    const auto ink = GuiTest::inkBounds (image, 10);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getY(), 0);
    EXPECT_LE (ink.getBottom(), 30);
    EXPECT_NEAR (ink.getCentreX(), panel.getWidth() / 2, 3);
    // The most opaque pixel, taken at full alpha, must be within 40 of the palette's dim text
    // colour.
    EXPECT_TRUE (GuiTest::near (GuiTest::mostOpaquePixel (image).withAlpha ((juce::uint8) 255),
                                SwLookAndFeel::paletteDimText, 40));
}

TEST_F (EditorPanels, RowTexts)
{
    // Patch 0 keeps its default name, shown as Untitled. Its controls are footswitch 3 with two
    // states and pedal id 12. Only the second state holds an action.
    patch (1).name = "Lead";
    auto* control = addControl (patch (0), 3, 2);
    addControl (patch (0), 12);
    control->getOwnStates()[1]->actions.push_back (new PlainAction());

    struct Case
    {
        juce::String text, expected;
    };

    // Ids 11 and 12 read as pedals 1 and 2. Patch rows are the index, a dot and the name. With a
    // null patch, row 0 reads as footswitch 3, patch 0's first control. State index 1 reads #2.
    // Any index past the end, below zero, on a null owner or on an empty list gives the empty
    // string.
    const std::vector<Case> cases {
        { SwEditor::getSwitchText (3), "footswitch 3" },
        { SwEditor::getSwitchText (10), "footswitch 10" },
        { SwEditor::getSwitchText (11), "expression pedal 1" },
        { SwEditor::getSwitchText (12), "expression pedal 2" },
        { SwEditor::getPatchRowText (0), "0. Untitled" },
        { SwEditor::getPatchRowText (1), "1. Lead" },
        { SwEditor::getPatchRowText (3), "" },
        { SwEditor::getPatchRowText (-1), "" },
        { SwEditor::getControlRowText (nullptr, 0), "footswitch 3" },
        { SwEditor::getControlRowText (&patch (0), 1), "expression pedal 2" },
        { SwEditor::getControlRowText (&patch (0), 2), "" },
        { SwEditor::getControlRowText (&patch (1), 0), "" },
        { SwEditor::getStateRowText (control, 1), "#2" },
        { SwEditor::getStateRowText (control, 2), "" },
        { SwEditor::getStateRowText (nullptr, 0), "" },
        { SwEditor::getActionRowText (control->getOwnStates()[1], 0), "plain" },
        { SwEditor::getActionRowText (control->getOwnStates()[1], 1), "" },
        { SwEditor::getActionRowText (control->getOwnStates()[0], 0), "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}
