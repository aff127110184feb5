/*
 * Drives the editor's state and action commands against a test rig: adding, duplicating, deleting,
 * clearing and moving states; pasting, creating, duplicating, moving and clearing actions; and the
 * two test buttons. Before each test the fixture adds two patches and one MIDI target. Each test
 * opens the editor with a control row selected, then checks the document, the selection, the
 * questions asked and the bytes the rig sent. Confirmations and menu choices are set in advance
 * through questions, and document edits are counted by view.changes.
 */
#include "EditorTestSupport.h"

#include "engine/SwaGoTo.h"
#include "engine/SwaMidi.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExFixed.h"

// The commands of the states and actions panels, and the two tests.

using namespace edtest;

namespace
{
/** The footswitch events the editor hands to the main window's buttons. */
class ButtonsView : public CountingView
{
public:
    // Records every event as the id followed by " down" or " up", so a test can compare the whole
    // sequence as one joined string. It returns true for each event.
    bool footswitchEvent (int id, bool pressed) override
    {
        events.add (juce::String (id) + (pressed ? " down" : " up"));
        return true;
    }

    // Events in the order they arrived. Nothing ever clears them, so later checks see the earlier
    // entries too.
    juce::StringArray events;
};
} // namespace

// Adds two patches and one target before each test. Its helpers open the editor on a control, give
// actions that target, and take the rig's sent bytes.
class StateActionCommands : public EditorTest
{
protected:
    void SetUp() override
    {
        addPatches (2);
        // Keeps the name addTarget returned. withTarget copies it into actions, and the MIDI tests
        // expect new actions to carry it.
        target = rig.addTarget ("Synth", 1);
    }

    SwPatch& patch (int index) { return *engine().getPatch (index); }

    // Rows follow control numbers, not the order of adding. With footswitches 3 and 1, row 1 is
    // footswitch 3. With controls 1, 12 and then 11, row 1 is 11.
    SwEditor& openOnControl (int row)
    {
        auto& editor = openContent();
        editor.getList (SwEditor::controlsKind)->selectRow (row);
        return editor;
    }

    // Returns the same pointer it was given, so it can be nested inside push_back.
    template <typename Action>
    Action* withTarget (Action* action)
    {
        action->targetName = target;
        return action;
    }

    // Clears the record after reading it, so each check sees only the bytes sent since the
    // previous call.
    juce::String sent()
    {
        auto bytes = rig.sentBytes();
        rig.clearSent();
        return bytes;
    }

    juce::String target;
};

TEST_F (StateActionCommands, ANewStateIsSelectedAndCurrentAndTheControlRowsFollowLater)
{
    auto* control = addControl (patch (0), 1);
    auto& editor = openOnControl (0);
    auto& controlRows = *content (editor).controlsPanel->propertyPanel;
    ASSERT_EQ (rowsOf (controlRows).size(), 4u);

    editor.newState();
    ASSERT_EQ (control->getOwnStates().size(), 2u);
    EXPECT_EQ (control->getOwnStates()[1]->label, "???");
    EXPECT_EQ (editor.getSelectedState(), control->getOwnStates()[1]);
    EXPECT_EQ (editor.getList (SwEditor::statesKind)->getSelectedRow(), 1);
    EXPECT_EQ (SwEditor::getStateRowText (control, 1), "#2");
    EXPECT_EQ (control->getCurrentStateIndex(), 1);
    EXPECT_EQ (view.changes, 1);

    EXPECT_EQ (rowsOf (controlRows).size(), 4u);
    // The control panel's rows update only when this is forced. Before it the panel still shows 4
    // rows; after it shows 6, because the second state adds "initial state" and "actions see
    // state".
    editor.handleUpdateNowIfNeeded();
    const auto rows = rowsOf (controlRows);
    ASSERT_EQ (rows.size(), 6u);
    EXPECT_EQ (rows[4].first, "initial state");
    EXPECT_EQ (rows[5].first, "actions see state");

    // The duplicate is a separate object with the same label. It is appended and selected at index
    // 2.
    editor.duplicateState();
    ASSERT_EQ (control->getOwnStates().size(), 3u);
    EXPECT_EQ (control->getOwnStates()[2]->label, "???");
    EXPECT_NE (control->getOwnStates()[2], control->getOwnStates()[1]);
    EXPECT_EQ (editor.getSelectedStateIndex(), 2);
}

TEST_F (StateActionCommands, DeletingAndClearingStatesAskFirst)
{
    // The third argument sets the number of states, so this control starts with three.
    auto* control = addControl (patch (0), 1, 3);
    auto& editor = openOnControl (0);
    auto& states = *editor.getList (SwEditor::statesKind);
    auto* kept = control->getOwnStates()[1];

    // The current one of three states: the control goes back to its first state.
    states.selectRow (2);
    ASSERT_EQ (control->getCurrentStateIndex(), 2);
    // No answer was set in advance, so the question is accepted and state 2 is removed. Because
    // the deleted state was current, the control falls back to state 0, and both the row and the
    // selection move there.
    editor.clipboard<STATE_CLIPBOARD_ITEM>().deleteSelected();
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked[0].title, "Deleting states...");
    EXPECT_EQ (questions.asked[0].message, "Do you really want to delete this state?");
    ASSERT_EQ (control->getOwnStates().size(), 2u);
    EXPECT_EQ (control->getOwnStates()[1], kept);
    EXPECT_EQ (control->getCurrentStateIndex(), 0);
    EXPECT_EQ (states.getSelectedRow(), 0);
    EXPECT_EQ (editor.getSelectedState(), control->getOwnStates()[0]);
    EXPECT_EQ (view.changes, 1);

    // A refusal leaves both states in place and records no change.
    questions.answer (false);
    editor.clearStates();
    ASSERT_EQ (questions.asked.size(), 2u);
    EXPECT_EQ (questions.asked.back().title, "Deleting all states...");
    EXPECT_EQ (questions.asked.back().message, "Do you really want to delete all states?");
    EXPECT_EQ (control->getOwnStates().size(), 2u);
    EXPECT_EQ (view.changes, 1);

    // Even with an action on the second state, clearing leaves one state with no actions and an
    // empty label, and selects it.
    control->getOwnStates()[1]->actions.push_back (new PlainAction());
    editor.clearStates();
    ASSERT_EQ (control->getOwnStates().size(), 1u);
    EXPECT_TRUE (control->getOwnStates()[0]->actions.empty());
    EXPECT_EQ (control->getOwnStates()[0]->label, "");
    EXPECT_EQ (editor.getSelectedState(), control->getOwnStates()[0]);
    EXPECT_EQ (view.changes, 2);

    // A single state is not deleted, and nothing is reported.
    const auto asked = questions.asked.size();
    // With one state left, deleting is a no-op. No question is asked, and the delete button is
    // disabled.
    editor.clipboard<STATE_CLIPBOARD_ITEM>().deleteSelected();
    EXPECT_EQ (questions.asked.size(), asked);
    EXPECT_EQ (control->getOwnStates().size(), 1u);
    EXPECT_FALSE (content (editor).statesPanel->deleteButton->isEnabled());
    EXPECT_EQ (view.changes, 2);
}

TEST_F (StateActionCommands, MovingAStateKeepsItSelectedAndEveryConditionOnIt)
{
    // Footswitch 3 of patch 0 has three states and starts in the last; patch 1 links to it.
    auto* control = addControl (patch (0), 3, 3);
    // State 2 is where the control starts. The move test expects initState to follow the moved
    // state.
    control->stateAffectsActions = true;
    control->initState = 2;
    auto* moved = control->getOwnStates()[2];
    auto* here = new PlainAction();
    // This condition names footswitch 3 in state 2, which is the state about to be moved.
    here->setFootswitchCondition (3, 2);
    addControl (patch (0), 1)->getOwnStates()[0]->actions.push_back (here);

    addLink (patch (1), 7, 0, 3);
    auto* there = new PlainAction();
    // Reaches the same control through footswitch 7 of patch 1. Its condition names state 1, the
    // neighbour the moved state swaps with.
    there->setFootswitchCondition (7, 1);
    addControl (patch (1), 1)->getOwnStates()[0]->actions.push_back (there);

    auto& editor = openOnControl (1);
    ASSERT_EQ (editor.getSelectedControl(), control);
    editor.getList (SwEditor::statesKind)->selectRow (2);

    // The selected state is already last, so moving it down does nothing and counts no change.
    editor.moveStateDown();
    EXPECT_EQ (view.changes, 0);

    // Moving 2 to 1 swaps the two states. The condition on 3 follows the moved state from 2 to 1.
    // The linked condition follows the old state 1 to its new index 2. initState also goes from 2
    // to 1.
    editor.moveStateUp();
    EXPECT_EQ (control->getOwnStates()[1], moved);
    EXPECT_EQ (editor.getSelectedState(), moved);
    EXPECT_EQ (editor.getSelectedStateIndex(), 1);
    EXPECT_EQ (control->getCurrentStateIndex(), 1);
    EXPECT_EQ (control->initState, 1);
    EXPECT_EQ (here->getFootswitchCondition (3), 1);
    EXPECT_EQ (there->getFootswitchCondition (7), 2);
    EXPECT_EQ (view.changes, 1);

    // The first move takes the state from 1 to 0, so the condition on 3 becomes 0, while the
    // linked one stays 2 because state 2 is untouched. The second move finds the state already
    // first, so only one more change is counted.
    editor.moveStateUp();
    editor.moveStateUp();
    EXPECT_EQ (control->getOwnStates()[0], moved);
    EXPECT_EQ (here->getFootswitchCondition (3), 0);
    EXPECT_EQ (there->getFootswitchCondition (7), 2);
    EXPECT_EQ (view.changes, 2);
}

TEST_F (StateActionCommands, StatesAndActionsArePastedOnlyIntoTheirKindOfControl)
{
    auto* footswitch = addControl (patch (0), 1, 2);
    footswitch->getOwnStates()[0]->actions.push_back (withTarget (new SwamNote()));
    auto* pedal = addControl (patch (0), 11, 2);
    pedal->getOwnStates()[0]->actions.push_back (withTarget (new SwamCCContinuos()));

    auto& editor = openOnControl (1);
    // Row 1 is pedal 11, so both clipboards now hold the pedal's state and action.
    editor.clipboard<STATE_CLIPBOARD_ITEM>().copySelection();
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().copySelection();

    // A pedal's state and action into a footswitch: refused, and said why.
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    // The paste is refused and a message gives the reason. The footswitch keeps its two states.
    editor.clipboard<STATE_CLIPBOARD_ITEM>().paste();
    ASSERT_EQ (footswitch->getOwnStates().size(), 2u);
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked.back().message, SwEditor::pedalStateMessage);
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().paste();
    EXPECT_EQ (footswitch->getOwnStates()[0]->actions.size(), 1u);
    ASSERT_EQ (questions.asked.size(), 2u);
    EXPECT_EQ (questions.asked.back().message, SwEditor::pedalActionMessage);

    // A footswitch's action into a pedal: refused too.
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().copySelection();
    editor.getList (SwEditor::controlsKind)->selectRow (1);
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().paste();
    EXPECT_EQ (pedal->getOwnStates()[0]->actions.size(), 1u);
    ASSERT_EQ (questions.asked.size(), 3u);
    EXPECT_EQ (questions.asked.back().message, SwEditor::footswitchActionMessage);
    // None of the three refused pastes counted as a change.
    EXPECT_EQ (view.changes, 0);

    // Into its own kind: a copy at the end, selected.
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    // The copy is appended after the existing action and selected at index 1.
    editor.clipboard<ACTION_CLIPBOARD_ITEM>().paste();
    ASSERT_EQ (footswitch->getOwnStates()[0]->actions.size(), 2u);
    EXPECT_EQ (editor.getSelectedActionIndex(), 1);
    EXPECT_EQ (view.changes, 1);
}

TEST_F (StateActionCommands, TheActionMenusOfferTheKindsOfTheControl)
{
    engine().reset (false, true, false);
    engine().newDocument();
    addControl (patch (0), 1);
    addControl (patch (0), 12);
    auto& editor = openOnControl (0);
    // Each newAction call opens this menu and creates whatever the answer set in advance names.
    auto& button = *content (editor).actionsPanel->newButton;

    // One patch and no pedal elsewhere: no go-to; the pedal of this patch can be muted.
    questions.answerMenu (SwEditor::goToItem);
    editor.newAction (&button);
    // A minus before an id marks an item that is shown but not offered. Choosing the go-to item
    // therefore creates nothing.
    EXPECT_EQ (itemsOf (questions.menus.back()),
               "24 midi program change|25 midi control change|26 midi note|27 midi sysex|28 midi all sound off|"
               "29 midi all notes off|30 midi reset all controllers|---|-21 go to patch|22 mute expression pedal|"
               "23 wait");
    EXPECT_TRUE (editor.getSelectedState()->actions.empty());

    questions.answerMenu (SwEditor::sysExItem);
    editor.newAction (&button);
    ASSERT_EQ (editor.getSelectedState()->actions.size(), 1u);
    // The sysex item creates a fixed sysex action, and it is selected.
    EXPECT_NE (dynamic_cast<SwamSysExFixed*> (editor.getSelectedAction()), nullptr);
    EXPECT_EQ (view.changes, 1);

    // Without any pedal the mute is not offered either.
    engine().getPatch (0)->removeControl (engine().getPatch (0)->getControl (12));
    editor.newAction (&button);
    // Removing pedal 12 turns the mute item into one that is not offered.
    EXPECT_TRUE (itemsOf (questions.menus.back()).contains ("|-22 mute expression pedal|"));

    // A pedal offers its own three, and nothing else is made for it.
    addControl (patch (0), 11);
    // The list does not show the added pedal until its content is refreshed.
    editor.getList (SwEditor::controlsKind)->updateContent();
    editor.getList (SwEditor::controlsKind)->selectRow (1);
    ASSERT_EQ (editor.selectedSwitch, 11);
    // The wait item is not on a pedal's menu, so answering with it creates nothing.
    questions.answerMenu (SwEditor::waitItem);
    editor.newAction (&button);
    EXPECT_EQ (itemsOf (questions.menus.back()), "11 midi control change|12 midi sysex|13 midi channel pressure");
    EXPECT_TRUE (editor.getSelectedState()->actions.empty());
    EXPECT_EQ (view.changes, 1);
}

TEST_F (StateActionCommands, ANewMidiActionSendsToTheFirstTargetAndWithoutTargetsToNone)
{
    // With two targets, new MIDI actions should still take the first one, the fixture's target.
    rig.addTarget ("Synth", 2); // a second target: the first is given
    addControl (patch (0), 1);
    addControl (patch (0), 11);
    auto& editor = openOnControl (0);
    auto& button = *content (editor).actionsPanel->newButton;

    // Every MIDI action of both menus, each made through its menu.
    const std::pair<int, std::vector<int>> menus[] = {
        { 0, { SwEditor::programChangeItem, SwEditor::controlChangeItem, SwEditor::noteItem, SwEditor::sysExItem,
               SwEditor::allSoundOffItem, SwEditor::allNotesOffItem, SwEditor::resetControllersItem } },
        { 1, { SwEditor::continuousControlChangeItem, SwEditor::continuousSysExItem, SwEditor::channelPressureItem } },
    };
    // Walks a footswitch row and then a pedal row, creating each MIDI kind through its menu.
    // Streaming the item into each check shows which kind failed.
    for (const auto& [controlRow, items] : menus)
    {
        editor.getList (SwEditor::controlsKind)->selectRow (controlRow);
        for (int item : items)
        {
            questions.answerMenu (item);
            editor.newAction (&button);
            auto* midi = dynamic_cast<SwaMidi*> (editor.getSelectedAction());
            ASSERT_NE (midi, nullptr) << item;
            EXPECT_EQ (midi->targetName, target) << item;
        }
    }

    // The new program change plays at its target as it is, and is saved with it.
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    editor.getList (SwEditor::actionsKind)->selectRow (0);
    ASSERT_NE (dynamic_cast<SwamProgramChange*> (editor.getSelectedAction()), nullptr);
    // Pressing sends the program change with program 0. Releasing sends nothing more.
    editor.testSingle (true);
    editor.testSingle (false);
    EXPECT_EQ (sent(), "C0 00");
    juce::XmlElement* xml = nullptr;
    // writeXml sets the pointer to a new element, which this caller then owns and deletes.
    editor.getSelectedAction()->writeXml (xml);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute (SwaMidi::targetAttribute), target);
    delete xml;

    // Without targets the action has none: its row shows nothing, and it sends nothing.
    engine().reset (false, false, true);
    questions.answerMenu (SwEditor::programChangeItem);
    editor.newAction (&button);
    auto* orphan = dynamic_cast<SwaMidi*> (editor.getSelectedAction());
    ASSERT_NE (orphan, nullptr);
    EXPECT_EQ (orphan->targetName, SwaMidi::newTargetName);
    // The target row is blank, and testing the action sends no bytes.
    EXPECT_EQ (shownIn (rowWithId (*content (editor).actionsPanel->propertyPanel, EditorProperty::targetName)), "");
    editor.testSingle (true);
    editor.testSingle (false);
    EXPECT_EQ (sent(), "");
}

TEST_F (StateActionCommands, ActionsAreDuplicatedMovedAndClearedInTheSelectedState)
{
    auto* state = addControl (patch (0), 1)->getOwnStates()[0];
    for (int i = 0; i < 3; ++i)
        state->actions.push_back (new PlainAction (i));

    auto& editor = openOnControl (0);
    editor.getList (SwEditor::actionsKind)->selectRow (2);
    auto* third = state->actions[2];

    // The third action is last, so moving it down is a no-op. Only the move up counts as a change.
    editor.moveActionDown();
    editor.moveActionUp();
    EXPECT_EQ (state->actions[1], third);
    EXPECT_EQ (editor.getSelectedAction(), third);
    EXPECT_EQ (editor.getList (SwEditor::actionsKind)->getSelectedRow(), 1);
    EXPECT_EQ (view.changes, 1);

    // The copy of the selected action, value 2, is appended at index 3 rather than placed after
    // its source, and it becomes the selection.
    editor.duplicateAction();
    ASSERT_EQ (state->actions.size(), 4u);
    EXPECT_EQ (dynamic_cast<PlainAction*> (state->actions[3])->value, 2);
    EXPECT_NE (state->actions[3], third);
    EXPECT_EQ (editor.getSelectedActionIndex(), 3);

    questions.answer (false);
    // The first clear is refused and all four actions stay. The second clear empties the state and
    // leaves no action selected.
    editor.clearActions();
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked.back().title, "Deleting all actions...");
    EXPECT_EQ (questions.asked.back().message, "Do you really want to delete all actions?");
    EXPECT_EQ (state->actions.size(), 4u);

    editor.clearActions();
    EXPECT_TRUE (state->actions.empty());
    EXPECT_EQ (editor.getSelectedAction(), nullptr);
    // Three changes in all: the move up, the duplicate and the clear.
    EXPECT_EQ (view.changes, 3);
}

TEST_F (StateActionCommands, TestSingleSendsAtItsStageAndIgnoresConditionsTestAllFollowsThem)
{
    ButtonsView buttons;
    auto* source = addControl (patch (0), 3, 2);
    source->stateAffectsActions = true;

    auto* state = addControl (patch (0), 1)->getOwnStates()[0];
    auto* pressed = withTarget (new SwamProgramChange());
    pressed->program = 5;
    auto* conditioned = withTarget (new SwamProgramChange());
    conditioned->program = 6;
    // The second action runs under test all only while footswitch 3 is in state 1.
    conditioned->setFootswitchCondition (3, 1);
    state->actions.push_back (pressed);
    state->actions.push_back (conditioned);

    auto& editor = openOnControl (0);
    const int changes = buttons.changes;

    // The press sends the selected action, program 5, and the release sends no bytes. Footswitch 1
    // is reported down and then up to the buttons view.
    editor.testSingle (true);
    EXPECT_EQ (sent(), "C0 05");
    editor.testSingle (false);
    EXPECT_EQ (sent(), "");
    EXPECT_EQ (buttons.events.joinIntoString (", "), "1 down, 1 up");

    // Footswitch 3 in its first state: the conditioned action is left out of "test all" only.
    editor.testAll (true);
    editor.testAll (false);
    EXPECT_EQ (sent(), "C0 05");
    editor.getList (SwEditor::actionsKind)->selectRow (1);
    editor.testSingle (true);
    editor.testSingle (false);
    EXPECT_EQ (sent(), "C0 06");

    source->setCurrentStateIndex (1);
    // Once footswitch 3 is in state 1, test all sends both actions in list order.
    editor.testAll (true);
    EXPECT_EQ (sent(), "C0 05, C0 06");
    editor.testAll (false);

    // Neither test changes a state or the document.
    EXPECT_EQ (source->getCurrentStateIndex(), 1);
    // Testing left footswitch 1 in state 0 and made no document change.
    EXPECT_EQ (patch (0).getControl (1)->getCurrentStateIndex(), 0);
    EXPECT_EQ (buttons.changes, changes);
}

TEST_F (StateActionCommands, APedalIsNotTestedAsAFootswitch)
{
    ButtonsView buttons;
    // Control 12 is a pedal, so neither test sends bytes or reports a footswitch, and test single
    // is disabled.
    auto* state = addControl (patch (0), 12)->getOwnStates()[0];
    state->actions.push_back (withTarget (new SwamCCContinuos()));
    auto& editor = openOnControl (0);
    ASSERT_NE (editor.getSelectedAction(), nullptr);

    editor.testSingle (true);
    editor.testSingle (false);
    editor.testAll (true);
    editor.testAll (false);
    EXPECT_TRUE (buttons.events.isEmpty());
    EXPECT_EQ (sent(), "");
    EXPECT_FALSE (content (editor).actionsPanel->testSingleButton->isEnabled());
}

TEST_F (StateActionCommands, AGoToTestedInTheEditorLeavesTheSelectionAndTheEngineInStep)
{
    addPatches (5);
    auto* goTo = new SwaGoTo();
    // A go-to to patch 3 placed on patch 1, which is made current before the editor opens.
    goTo->setPatchNumber (3);
    addControl (patch (1), 1)->getOwnStates()[0]->actions.push_back (goTo);
    engine().goToPatch (1, true);
    const auto history = engine().history;

    runEditor ([&] (SwEditor& editor) {
        editor.getList (SwEditor::controlsKind)->selectRow (0);
        ASSERT_EQ (editor.getSelectedAction(), goTo);
        editor.testSingle (true);
        editor.testSingle (false);
        editor.testAll (true);
        editor.testAll (false);
        // Testing the go-to leaves the engine on patch 1, and the patch selection stays on row 1.
        EXPECT_EQ (engine().currentPatch, 1);
        EXPECT_EQ (editor.getSelectedPatch(), &patch (1));
        EXPECT_EQ (editor.getList (SwEditor::patchesKind)->getSelectedRow(), 1);
    });

    EXPECT_EQ (engine().currentPatch, 1);
    // The engine's history matches the copy taken before the editor ran, so testing added no patch
    // changes.
    EXPECT_EQ (engine().history, history);
}

TEST_F (StateActionCommands, ATestButtonPressesOnceAndAlwaysReleases)
{
    ButtonsView buttons;
    addControl (patch (0), 2)->getOwnStates()[0]->actions.push_back (withTarget (new SwamNote()));
    auto& editor = openOnControl (0);
    auto& c = content (editor);
    auto& button = *c.actionsPanel->testSingleButton;
    ASSERT_TRUE (button.isEnabled());

    // A window peer is needed to feed mouse events to the button, so the content is put on the
    // desktop.
    c.setVisible (true);
    c.addToDesktop (0);
    auto* peer = c.getPeer();
    ASSERT_NE (peer, nullptr);

    auto time = juce::Time::getCurrentTime().toMilliseconds();
    // Each event gets a timestamp 50 ms after the previous one. A true flag holds the left button
    // down.
    auto mouse = [&] (juce::Point<int> at, bool down) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                time += 50);
    };

    const auto on = c.getLocalPoint (&button, button.getLocalBounds().getCentre());
    const auto off = on.translated (0, 200);

    // Pressed, dragged off, back on and off again, released off the button.
    mouse (on, false);
    mouse (on, true);
    // Only the first press sends the note on. Dragging off, back on and off again sends nothing.
    EXPECT_EQ (sent(), "90 00 64");
    mouse (off, true);
    mouse (on, true);
    mouse (off, true);
    EXPECT_EQ (sent(), "");
    // Releasing away from the button still sends the note off and reports footswitch 2 up.
    mouse (off, false);
    EXPECT_EQ (sent(), "80 00 00");
    EXPECT_EQ (buttons.events.joinIntoString (", "), "2 down, 2 up");

    // Released over the button: one press, one release.
    mouse (on, false);
    mouse (on, true);
    // A press and release over the button give one note on and one note off.
    mouse (on, false);
    EXPECT_EQ (sent(), "90 00 64, 80 00 00");
    EXPECT_EQ (buttons.events.joinIntoString (", "), "2 down, 2 up, 2 down, 2 up");

    // Takes the content back off the desktop so its peer does not outlive the test.
    c.removeFromDesktop();
}
