/*
 * Checks, for every action class, which rows the editor's property panel shows for it and how each
 * edit changes what the action sends. A table of cases gives for each class a factory, the control
 * it sits on, its rows after the two common ones, the outcome before any edit and a list of edits,
 * each with the outcome that should follow. The fixture's outcome() turns the selected action's
 * behaviour into text: it either drives the editor's test press and release or performs the action
 * at 0 and 127, then reads the recorded MIDI as hex per device, plus any recorded waits. Every
 * case runs on patch 0 in turn, replacing the control the previous case left there and opening a
 * fresh editor.
 */
#include "EditorTestSupport.h"

#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamAllNotesOff.h"
#include "engine/SwamAllSoundOff.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamResetControllers.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"
#include "support/RecordedWaits.h"

// Every action class in the editor: its rows, in order, and what editing each row changes in
// what the action does.

using namespace edtest;

namespace
{
using Rows = std::vector<std::pair<juce::String, int>>;

/** One edit of a row and what the action does afterwards. */
struct Step
{
    // Property id of the row, looked up with rowWithId; several cases reuse the same ids, for
    // example 23 for the target row.
    int id;
    // The step loop types this text when it is non-empty and otherwise picks the choice below, so
    // a step should set only one of the two.
    juce::String typed;  // for a text row
    juce::String chosen; // for a choice row
    juce::String does;   // what the action then does, as outcome() tells it
};

// One action class under test, together with the control it is attached to and the edits that are
// applied to it in order.
struct Case
{
    const char* what;
    std::function<SwAction*()> make;
    // The footswitch cases use 1 and the pedal cases use 11, and outcome() uses this id to pick
    // press/release testing or values 0 and 127.
    int controlId;
    Rows rows; // after the rows every action has
    juce::String initially;
    std::vector<Step> steps;
};
} // namespace

// Fixture with three patches, two Synth targets on channels 1 and 2, and a target on channel 1 of
// a second output named Other, so a step can change the channel or the device.
class ActionRows : public EditorTest
{
protected:
    void SetUp() override
    {
        addPatches (3);
        // Target names that the cases pass as choices: first is set on every MIDI action before
        // its editor opens, and second and third move it to channel 2 or to Other.
        first = rig.addTarget ("Synth", 1);
        second = rig.addTarget ("Synth", 2);
        other = rig.ports->plugOutput ("Other");
        third = rig.addTarget ("Other", 1);

        // Footswitch 3 decides with its state whether the actions of this patch perform.
        source = addControl (*engine().getPatch (0), 3, 2);
        // Because this footswitch has two states and affects actions, every action row list starts
        // with the "perform if state of fs 3 is" row.
        source->stateAffectsActions = true;
        // The mute case chooses among these: patch 1 has only pedal 11, while patch 2 has pedals
        // 11 and 12, so "expression pedal 2" there resolves to pedal 12.
        addControl (*engine().getPatch (1), 11);
        addControl (*engine().getPatch (2), 11);
        addControl (*engine().getPatch (2), 12);
    }

    /** Everything the targets received, device by device. */
    juce::String received()
    {
        // Devices that received nothing are left out, so an action that sends nothing gives an
        // empty string, as in "press:  | release: ".
        juce::StringArray all;
        for (const auto& [name, device] : { std::make_pair (juce::String ("Synth"), rig.synth),
                                            std::make_pair (juce::String ("Other"), other) })
        {
            juce::StringArray messages;
            // Each message is printed as uppercase hex with no separators, so a program change to
            // program 0 on channel 1 reads C000.
            for (auto& m : rig.ports->getSent (device))
                messages.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 0).toUpperCase());
            if (! messages.isEmpty())
                all.add (name + " " + messages.joinIntoString (", "));
        }
        // Clearing the log here ensures each call reports only what was sent since the previous
        // call.
        rig.clearSent();
        return all.joinIntoString ("; ");
    }

    /** What the selected action does: a footswitch action tested with a press and a release
        (with its state's conditions), a pedal action at values 0 and 127. */
    juce::String outcome (SwEditor& editor, int controlId)
    {
        // Messages left from earlier edits or cases are dropped so they cannot appear in this
        // outcome.
        rig.clearSent();
        RecordedWaits waits;
        juce::String result;

        if (SwPatch::isPedalId (controlId))
        {
            // Pedal actions take a value instead of a press, and the two ends of the range show
            // how the minimum and maximum rows map onto it, for example 0 → 0x14 and 127 → 0x64
            // after the minimum is set to 20 and the maximum to 100.
            editor.getSelectedAction()->perform (0);
            result << "0: " << received();
            editor.getSelectedAction()->perform (127);
            result << " | 127: " << received();
            return result;
        }

        // Reports the delays recorded so far and then empties the list, so a wait done on press is
        // not reported again on release.
        auto waited = [&waits] {
            juce::String text;
            for (int delay : waits.delays)
                text << " wait " << delay;
            waits.delays.clear();
            return text;
        };

        // testAll(true) and testAll(false) stand for pressing and releasing the control, and they
        // honour the "perform when" and state-condition rows.
        editor.testAll (true);
        result << "press: " << received() << waited();
        editor.testAll (false);
        result << " | release: " << received() << waited();

        // Mute and go-to actions send no MIDI, so their effect is shown through their fields: the
        // patch and pedal they address and the pedal's muted state, or the target patch number.
        if (auto* mute = dynamic_cast<SwaMute*> (editor.getSelectedAction()))
            if (auto* pedal = mute->getPedalControl())
                result << " patch " << (int) mute->getPatchNumber() << " pedal " << mute->pedal
                       << (pedal->isMuted() ? " muted" : " unmuted");
        if (auto* goTo = dynamic_cast<SwaGoTo*> (editor.getSelectedAction()))
            result << " to " << (int) goTo->getPatchNumber();

        return result;
    }

    juce::String first, second, third, other;
    SwControlCfg* source = nullptr;
};

TEST_F (ActionRows, EveryActionHasItsRowsAndEachEditChangesWhatItDoes)
{
    // Every action class shows these two rows first, and their ids (6 and 36) come before any
    // class-specific rows.
    const Rows everyAction { { "comment", 6 }, { "perform if state of fs 3 is", 36 } };
    // The minimum and maximum rows have different ids in each class, so they are written with id 0
    // here and given their real ids through withIds.
    const std::pair<juce::String, int> target { "send message to", 23 }, when { "perform when", 18 },
        minimum { "minimum value", 0 }, maximum { "maximum value", 0 };

    auto withIds = [] (std::pair<juce::String, int> row, int id) { return std::make_pair (row.first, id); };

    // Each edit's expected text follows from the value entered: choosing second changes the status
    // byte from C0 to C1, "100" becomes 0x64, "30" becomes 0x1E, and "61 - C#3" becomes 0x3D.
    // Choosing "released" moves the send from press to release. Once the condition names state #2,
    // the expected outcome has nothing sent, because the test never switches footswitch 3 into
    // that state.
    const std::vector<Case> cases {
        { "program change", [] { return new SwamProgramChange(); }, 1,
          { target, when, { "select program", 25 } },
          "press: Synth C000 | release: ",
          { { 23, {}, second, "press: Synth C100 | release: " },
            { 25, {}, "5", "press: Synth C105 | release: " },
            { 18, {}, "released", "press:  | release: Synth C105" },
            { 36, {}, "#2", "press:  | release: " } } },
        { "control change", [] { return new SwamCCFixed(); }, 1,
          { target, { "change controller", 29 }, when, { "set value", 26 } },
          "press: Synth B00000 | release: ",
          { { 29, {}, "7 - Volume (coarse)", "press: Synth B00700 | release: " },
            { 26, {}, "100", "press: Synth B00764 | release: " },
            { 23, {}, third, "press: Other B00764 | release: " },
            { 18, {}, "released", "press:  | release: Other B00764" } } },
        { "note", [] { return new SwamNote(); }, 1,
          { target, { "note number", 31 }, { "note velocity", 30 } },
          "press: Synth 900064 | release: Synth 800000",
          { { 31, {}, "61 - C#3", "press: Synth 903D64 | release: Synth 803D00" },
            { 30, {}, "30", "press: Synth 903D1E | release: Synth 803D00" },
            { 23, {}, second, "press: Synth 913D1E | release: Synth 813D00" } } },
        { "sysex", [] { return new SwamSysExFixed(); }, 1,
          { target, { "sequence", 7 }, when },
          "press: Synth F0F7 | release: ",
          { { 7, "41 $ 10 =", {}, "press: Synth F0411070F7 | release: " },
            { 23, {}, third, "press: Other F0411070F7 | release: " },
            { 18, {}, "released", "press:  | release: Other F0411070F7" } } },
        { "all sound off", [] { return new SwamAllSoundOff(); }, 1,
          { target, when },
          "press: Synth B07800 | release: ",
          { { 23, {}, second, "press: Synth B17800 | release: " },
            { 18, {}, "released", "press:  | release: Synth B17800" } } },
        { "all notes off", [] { return new SwamAllNotesOff(); }, 1,
          { target, when },
          "press: Synth B07B00 | release: ",
          { { 18, {}, "released", "press:  | release: Synth B07B00" } } },
        { "reset controllers", [] { return new SwamResetControllers(); }, 1,
          { target, when },
          "press: Synth B07900 | release: ",
          { { 23, {}, third, "press: Other B07900 | release: " } } },
        { "wait", [] { return new SwaWait(); }, 1,
          { when, { "delay time [msec]", 10 } },
          "press:  | release: ",
          { { 10, "250", {}, "press:  wait 250 | release: " },
            { 18, {}, "released", "press:  | release:  wait 250" } } },
        { "go to", [] { return new SwaGoTo(); }, 1,
          { { "select patch", 19 } },
          "press:  | release:  to 0",
          { { 19, {}, "2 - P2", "press:  | release:  to 2" },
            { 19, {}, "last visited", "press:  | release:  to 65534" } } },
        { "mute", [] { return new SwaMute(); }, 1,
          { { "pedal belongs to patch", 20 }, { "pedal is", 21 }, { "action", 22 } },
          "press:  | release:  patch 1 pedal 11 muted",
          { { 20, {}, "2 - P2", "press:  | release:  patch 2 pedal 11 muted" },
            { 21, {}, "expression pedal 2", "press:  | release:  patch 2 pedal 12 muted" },
            { 22, {}, "unmute", "press:  | release:  patch 2 pedal 12 unmuted" } } },
        { "continuous control change", [] { return new SwamCCContinuos(); }, 11,
          { target, { "change controller", 29 }, withIds (minimum, 27), withIds (maximum, 28) },
          "0: Synth B00000 | 127: Synth B0007F",
          { { 28, {}, "100", "0: Synth B00000 | 127: Synth B00064" },
            { 27, {}, "20", "0: Synth B00014 | 127: Synth B00064" },
            { 29, {}, "11 - Expression (coarse)", "0: Synth B00B14 | 127: Synth B00B64" },
            { 23, {}, second, "0: Synth B10B14 | 127: Synth B10B64" } } },
        { "channel pressure", [] { return new SwamChannelPressure(); }, 11,
          { target, withIds (minimum, 32), withIds (maximum, 33) },
          "0: Synth D000 | 127: Synth D07F",
          { { 32, {}, "10", "0: Synth D00A | 127: Synth D07F" },
            { 33, {}, "20", "0: Synth D00A | 127: Synth D014" },
            { 23, {}, third, "0: Other D00A | 127: Other D014" } } },
        { "continuous sysex", [] { return new SwamSysExContinuos(); }, 11,
          { target, { "sequence", 7 }, { "size of variable data", 24 }, withIds (minimum, 8), withIds (maximum, 9) },
          "0: Synth F0F7 | 127: Synth F0F7",
          { { 24, {}, "1 byte", "0: Synth F0F7 | 127: Synth F0F7" },
            { 7, "43 *", {}, "0: Synth F04300F7 | 127: Synth F0437FF7" },
            { 9, "100", {}, "0: Synth F04300F7 | 127: Synth F04364F7" },
            { 8, "10", {}, "0: Synth F0430AF7 | 127: Synth F04364F7" },
            { 23, {}, third, "0: Other F0430AF7 | 127: Other F04364F7" } } },
    };

    engine().mode = SwEngine::editingMode;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh editor for each case makes its selection and property panel start from the newly
        // built action.
        SwEditor::deleteInstance();

        auto& patch = *engine().getPatch (0);
        // Cases share control ids, so the control a previous case added with the same id is
        // removed first, leaving only this case's action on it.
        if (auto* previous = patch.getControl (c.controlId))
            patch.removeControl (previous);
        auto* control = addControl (patch, c.controlId);
        auto* action = c.make();
        // Only MIDI actions have a target; setting it to first makes every initial outcome go to
        // Synth on channel 1.
        if (auto* midi = dynamic_cast<SwaMidi*> (action))
            midi->targetName = first;
        // The action is placed on the control's first own state, which the editor selects when the
        // control's row is selected, as the assertion below checks.
        control->getOwnStates()[0]->actions.push_back (action);

        auto& editor = openContent();
        editor.getList (SwEditor::controlsKind)->selectRow (patch.indexOfControl (control));
        ASSERT_EQ (editor.getSelectedAction(), action);
        auto& panel = *content (editor).actionsPanel->propertyPanel;

        // The full expected list is the two common rows followed by the case's own rows, in panel
        // order.
        Rows expected = everyAction;
        expected.insert (expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ (rowsOf (panel), expected);
        EXPECT_EQ (outcome (editor, c.controlId), c.initially);

        for (const auto& step : c.steps)
        {
            SCOPED_TRACE (step.id);
            auto* row = rowWithId (panel, step.id);
            ASSERT_NE (row, nullptr);

            // Each edit must count as exactly one document change, neither zero nor duplicated.
            const int changes = view.changes;
            if (step.typed.isNotEmpty())
                typeInto (row, step.typed);
            else
                choose (row, step.chosen);
            EXPECT_EQ (view.changes, changes + 1);

            // Runs any pending asynchronous update at once, so the outcome is read after the
            // editor has applied the edit.
            editor.handleUpdateNowIfNeeded();
            EXPECT_EQ (outcome (editor, c.controlId), step.does);
        }
    }
}

// The comment row belongs to the action: it is a 75-pixel multi-line text field, its text, line
// breaks included, is stored on the action unchanged, and typing into it counts as one change.
TEST_F (ActionRows, TheCommentOfAnActionIsItsOwn)
{
    auto& patch = *engine().getPatch (0);
    auto* control = addControl (patch, 1);
    auto* action = new SwamNote();
    control->getOwnStates()[0]->actions.push_back (action);

    auto& editor = openContent();
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    auto& panel = *content (editor).actionsPanel->propertyPanel;

    auto* comment = dynamic_cast<EPC_Text*> (rowWithId (panel, EditorProperty::actionComment));
    ASSERT_NE (comment, nullptr);
    EXPECT_EQ (comment->getPreferredHeight(), 75);
    typeInto (comment, "first line\nsecond");
    EXPECT_EQ (action->comment, "first line\nsecond");
    EXPECT_EQ (view.changes, 1);
}
