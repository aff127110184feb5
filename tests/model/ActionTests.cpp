/*
 * Tests footswitch and pedal actions run by an engine rig with one target, "Synth", on MIDI
 * channel 3. The tests cover which bytes each MIDI action sends and at which edge (1 on the press,
 * 0 on the release), clamping of out-of-range data bytes, and pedal scaling. They also cover
 * repeat suppression in continuous actions, footswitch conditions (including those read through
 * links), go-to and mute navigation, and wait delays. ActionRigTest places actions on state 0 of
 * patch 0's controls and reads back what the rig sent as hexadecimal strings.
 */
#include "ModelTestHelpers.h"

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
#include "support/EngineRig.h"
#include "support/MidiTestUtils.h"
#include "support/RecordedWaits.h"

#include <cmath>

using namespace modeltest;

namespace
{
/** An engine with a target "Synth" on channel 3 and actions placed on the controls of the
    current patch. */
class ActionRigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The rig gives back the name under which the target is known, and place() writes that
        // name into every MIDI action.
        target = rig.addTarget ("Synth", 3);
        patch = rig.engine->getPatch (0);
        ASSERT_NE (patch, nullptr);
    }

    /** Appends the action to state 0 of the control (created with one state when absent). */
    template <typename Action>
    Action* place (int id, Action* action)
    {
        // A missing control is created with a single state, so state 0 always exists for the push
        // that follows.
        auto* control = patch->getControl (id);
        if (control == nullptr)
            control = addControl (*patch, id, 1);
        control->getOwnStates()[0]->actions.push_back (action);
        // The cast goes through SwAction first so it works for any Action type. Only MIDI actions
        // get the target name; others such as SwaWait are left as they are.
        if (auto* midi = dynamic_cast<SwaMidi*> (static_cast<SwAction*> (action)))
            midi->targetName = target;
        return action;
    }

    /** What the synthesiser received: each message as hexadecimal digits, joined by ", ". */
    juce::String sent() const
    {
        juce::StringArray messages;
        for (auto& m : rig.sent())
            messages.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize(), 0).toUpperCase());
        return messages.joinIntoString (", ");
    }

    EngineRig rig;
    juce::String target;
    SwPatch* patch = nullptr;
};

/** Every footswitch class that sends at its stage, with what it sends on channel 3. */
struct StageCase
{
    const char* name;
    std::function<SwAction*()> make;
    const char* bytes;
};

std::vector<StageCase> stageCases()
{
    // Status bytes carry channel 3 in the low nibble, for example C2 and B2. Controllers 78, 79
    // and 7B (hex) are All Sound Off, Reset All Controllers and All Notes Off. The system
    // exclusive data "41 10" is wrapped in F0 and F7.
    return {
        { "pc", [] { auto* a = new SwamProgramChange(); a->program = 5; return a; }, "C205" },
        { "cc", [] { auto* a = new SwamCCFixed(); a->controller = 7; a->value = 100; return a; }, "B20764" },
        { "aso", [] { return new SwamAllSoundOff(); }, "B27800" },
        { "rac", [] { return new SwamResetControllers(); }, "B27900" },
        { "ano", [] { return new SwamAllNotesOff(); }, "B27B00" },
        { "sysex", [] { auto* a = new SwamSysExFixed(); a->holder.setSequence ("41 10"); return a; }, "F04110F7" },
    };
}

SwExecutionStage* stageOf (SwAction* action)
{
    // Returns null for actions without a stage; every class in stageCases() has one.
    return dynamic_cast<SwExecutionStage*> (action);
}
} // namespace

TEST_F (ActionRigTest, StagedActionsActOnTheirEdgeOnly)
{
    for (const auto& c : stageCases())
    {
        for (int stage : { 1, 0 })
        {
            auto* action = place (1, c.make());
            stageOf (action)->stage = (juce::uint8) stage;
            rig.clearSent();

            // sent() keeps adding up until the next clearSent(). At stage 1, the bytes appear
            // after the press and nothing more is added at the release. At stage 0, nothing is
            // sent until the release.
            rig.press (1);
            const auto afterPress = sent();
            rig.release (1);
            const auto afterRelease = sent();

            EXPECT_EQ (afterPress, stage == 1 ? c.bytes : "") << c.name << " stage " << stage;
            EXPECT_EQ (afterRelease, c.bytes) << c.name << " stage " << stage;

            // Empties state 0 again, so the next place() finds only the new action.
            patch->getControl (1)->getOwnStates()[0]->removeAllActions();
        }
    }
}

TEST_F (ActionRigTest, ChannelModeMessagesHaveTheirExactBytes)
{
    place (1, new SwamResetControllers());
    place (1, new SwamAllSoundOff());
    place (1, new SwamAllNotesOff());
    rig.press (1);
    // The messages go out in the order the actions were placed in the state.
    EXPECT_EQ (sent(), "B27900, B27800, B27B00");
}

TEST_F (ActionRigTest, NoteSendsNoteOnAtThePressAndNoteOffAtTheRelease)
{
    auto* note = place (2, new SwamNote());
    note->noteNumber = 60;
    note->velocity = 90;
    auto* release = place (2, new SwamProgramChange());
    release->stage = 0;

    rig.press (2);
    // 92 3C 5A is a note-on on channel 3 for note 60 at velocity 90.
    EXPECT_EQ (sent(), "923C5A");
    rig.release (2);
    // The release sends the matching note-off (82 3C 00) and then the stage-0 program change with
    // its default program, 0.
    EXPECT_EQ (sent(), "923C5A, 823C00, C200");
}

TEST_F (ActionRigTest, MissingOrUnusableTargetsSendNothing)
{
    const int deviceless = rig.engine->addTarget(); // no output device
    const auto devicelessName = rig.engine->getTarget (deviceless)->name;
    const auto channelZero = rig.addTarget ("Synth", 0);
    const auto channelSeventeen = rig.addTarget ("Synth", 17);

    const juce::String names[] = { "???", "deleted", devicelessName, channelZero, channelSeventeen };
    for (const auto& name : names)
    {
        std::vector<std::unique_ptr<SwAction>> actions;
        for (const auto& c : stageCases())
            actions.emplace_back (c.make());
        actions.emplace_back (new SwamNote());
        actions.emplace_back (new SwamCCContinuos());
        actions.emplace_back (new SwamChannelPressure());
        auto* sysex = new SwamSysExContinuos();
        sysex->setDatumSize (1);
        sysex->holder.setSequence ("41 *");
        actions.emplace_back (sysex);

        rig.clearSent();
        for (auto& action : actions)
        {
            dynamic_cast<SwaMidi*> (action.get())->targetName = name;
            action->perform (1);
            action->perform (100);
        }
        // System exclusive has no channel: a target with a device but a wrong channel still
        // reaches its device.
        const bool deviceOk = name == channelZero || name == channelSeventeen;
        // Only the two system exclusive actions reach a device. The fixed one sends "41 10" once
        // over both performs, and the continuous one sends its datum as 01 and 64 for the values 1
        // and 100.
        EXPECT_EQ (sent(), deviceOk ? "F04110F7, F04101F7, F04164F7" : "") << name;
    }
}

TEST_F (ActionRigTest, DataBytesOutsideMidiAreClampedWhenSent)
{
    auto* pc = new SwamProgramChange();
    pc->program = 200;
    auto* cc = new SwamCCFixed();
    cc->controller = 130;
    cc->value = 255;
    auto* note = new SwamNote();
    note->noteNumber = 128;
    note->velocity = 200;
    auto* pressure = new SwamChannelPressure();
    pressure->minValue = 250;
    pressure->maxValue = 250;

    for (SwAction* action : std::initializer_list<SwAction*> { pc, cc, note, pressure })
    {
        dynamic_cast<SwaMidi*> (action)->targetName = target;
        action->perform (1);
        delete action;
    }
    // Each out-of-range byte is sent as 7F: program 200, controller 130 with value 255, note 128
    // at velocity 200, and pressure 250.
    EXPECT_EQ (sent(), "C27F, B27F7F, 927F7F, D27F");
}

TEST (PedalScaling, MatchesAnIndependentComputationOverAllPedalValues)
{
    const std::pair<int, int> ranges[] = { { 0, 127 }, { 10, 20 }, { 20, 10 }, { 127, 0 }, { 0, 16383 } };
    for (auto [low, high] : ranges)
    {
        for (int v = 0; v <= 127; ++v)
        {
            // Exact rational value (high - low) * v / 127 + low, rounded up only above one half.
            const long long numerator = (long long) (high - low) * v + (long long) low * 127;
            // Division of integers truncates toward zero, so a negative remainder is moved into 0
            // to 126 to make whole the floor of the quotient.
            long long whole = numerator / 127;
            long long remainder = numerator % 127;
            if (remainder < 0)
            {
                remainder += 127;
                --whole;
            }
            // Since 127 is odd, 2 * remainder never equals 127, so this is rounding to nearest.
            // For example, 10..20 at 64 gives numerator 1910, which is 15 remainder 5, so 15.
            const long long expected = whole + (2 * remainder > 127 ? 1 : 0);
            ASSERT_EQ (SwaMidi::scalePedalValue (low, high, v), expected) << low << ".." << high << " at " << v;
        }
    }

    EXPECT_EQ (SwaMidi::scalePedalValue (0, 127, 77), 77);
    EXPECT_EQ (SwaMidi::scalePedalValue (10, 20, 64), 15);
    EXPECT_EQ (SwaMidi::scalePedalValue (10, 20, 127), 20);
    // For the falling range 20..10 at 64, the numerator is 1900, which is 14 remainder 122; 244 is
    // more than 127, so the result rounds up to 15.
    EXPECT_EQ (SwaMidi::scalePedalValue (20, 10, 64), 15);
    EXPECT_EQ (SwaMidi::scalePedalValue (20, 10, 127), 10);
}

TEST_F (ActionRigTest, PedalControlChangeEndToEnd)
{
    auto* cc = place (11, new SwamCCContinuos());
    cc->controller = 7;
    cc->minValue = 10;
    cc->maxValue = 20;

    rig.play (juce::MidiMessage::controllerEvent (1, 1, 64)); // pedal 11 is learnt on controller 1
    // The played controller reaches the engine through the message thread, so the test pumps
    // messages until the send appears, giving up after two seconds.
    testsupport::pumpUntil ([&] { return ! rig.sent().empty(); }, 2000);
    rig.play (juce::MidiMessage::controllerEvent (1, 1, 127));
    testsupport::pumpUntil ([&] { return rig.sent().size() >= 2; }, 2000);
    // Over 10..20, the value 64 scales to 15 (0F) and 127 scales to 20 (14).
    EXPECT_EQ (sent(), "B2070F, B20714");

    auto* pressure = place (12, new SwamChannelPressure());
    pressure->minValue = 127;
    pressure->maxValue = 0;
    rig.clearSent();
    // handlePedal() feeds the engine directly and skips MIDI input. The falling range 127..0 sends
    // 7F for 0 and 00 for 127.
    rig.engine->handlePedal (12, 0);
    rig.engine->handlePedal (12, 127);
    EXPECT_EQ (sent(), "D27F, D200");
}

TEST_F (ActionRigTest, ContinuousActionsSuppressRepeatsExceptWhileInitialisingOrEditing)
{
    struct Continuous
    {
        const char* name;
        std::function<SwAction*()> make;
    };
    const Continuous classes[] = {
        { "cc", [] { return new SwamCCContinuos(); } },
        { "chp", [] { return new SwamChannelPressure(); } },
        { "sysex", [] {
             auto* a = new SwamSysExContinuos();
             a->setDatumSize (1);
             a->holder.setSequence ("41 *");
             return a;
         } },
    };
    const std::pair<int, int> modes[] = { { SwEngine::normalMode, 1 }, { SwEngine::initialisingMode, 2 }, { SwEngine::editingMode, 2 } };

    for (const auto& c : classes)
    {
        for (auto [mode, expected] : modes)
        {
            std::unique_ptr<SwAction> action (c.make());
            dynamic_cast<SwaMidi*> (action.get())->targetName = target;
            rig.engine->mode = mode;
            rig.clearSent();
            action->perform (64);
            action->perform (64);
            // In normal mode, performing the same value twice sends only once. The initialising
            // and editing modes send every time.
            EXPECT_EQ ((int) rig.sent().size(), expected) << c.name << " in mode " << mode;

            rig.clearSent();
            std::unique_ptr<SwAction> fresh (c.make());
            dynamic_cast<SwaMidi*> (fresh.get())->targetName = target;
            // A new action counts 0 as already sent, so in normal mode performing 0 sends nothing.
            fresh->perform (0);
            EXPECT_EQ (rig.sent().size(), mode == SwEngine::normalMode ? 0u : 1u)
                << c.name << ": a new action has sent 0 already, in mode " << mode;
        }
        // Puts the engine back into normal mode before the next class, so each class starts from
        // the same state.
        rig.engine->mode = SwEngine::normalMode;
    }
}

TEST_F (ActionRigTest, CopiesOfContinuousActionsStartWithNothingSent)
{
    SwamCCContinuos cc;
    cc.targetName = target;
    cc.perform (64);
    std::unique_ptr<SwAction> ccCopy (cc.clone());
    // A clone starts with lastSentValue at 0, whatever its original had sent.
    EXPECT_EQ (dynamic_cast<SwamCCContinuos&> (*ccCopy).lastSentValue, 0);

    SwamChannelPressure pressure;
    pressure.lastSentValue = 50;
    std::unique_ptr<SwAction> pressureCopy (pressure.clone());
    EXPECT_EQ (dynamic_cast<SwamChannelPressure&> (*pressureCopy).lastSentValue, 0);

    SwamSysExContinuos sysex;
    sysex.lastSentValue = 50;
    std::unique_ptr<SwAction> sysexCopy (sysex.clone());
    EXPECT_EQ (dynamic_cast<SwamSysExContinuos&> (*sysexCopy).lastSentValue, 0);

    rig.clearSent();
    ccCopy->perform (64);
    // The original already sent 64, but the copy's last value is 0, so it sends again: controller
    // 0 (the default) with value 40 (hex).
    EXPECT_EQ (sent(), "B20040") << "the copy sends the value its original sent last";
}

TEST_F (ActionRigTest, FootswitchConditions)
{
    struct Case
    {
        const char* name;
        int condition;        // on footswitch 3 (or on the action's own footswitch 1)
        bool onOwnFootswitch;
        int sourceStates;     // 0: no control on footswitch 3
        bool affectsActions;
        int sourceState;
        bool expected;
    };
    // A condition of -1 means any state. The condition blocks the action only when footswitch 3
    // has a control with more than one state, that control's state affects actions, and its state
    // differs from the condition. A condition on the action's own footswitch never blocks it.
    const Case cases[] = {
        { "any state", -1, false, 2, true, 0, true },
        { "condition matches", 1, false, 2, true, 1, true },
        { "condition does not match", 1, false, 2, true, 0, false },
        { "source does not affect actions", 1, false, 2, false, 0, true },
        { "source has one state", 1, false, 1, true, 0, true },
        { "no control on the footswitch", 1, false, 0, true, 0, true },
        { "condition on the own footswitch", 1, true, 2, true, 0, true },
    };

    std::vector<juce::String> log;
    for (const auto& c : cases)
    {
        // Controls are removed on every pass so that the footswitch-3 control of the previous case
        // does not remain.
        patch->removeAllControls();
        auto* own = addControl (*patch, 1, 2);
        own->stateAffectsActions = true;
        auto* action = new RecordingAction (log, "a");
        own->getOwnStates()[0]->actions.push_back (action);

        if (c.sourceStates > 0)
        {
            auto* source = addControl (*patch, 3, c.sourceStates);
            source->stateAffectsActions = c.affectsActions;
            source->setCurrentStateIndex (c.sourceState);
        }
        action->setFootswitchCondition (c.onOwnFootswitch ? 1 : 3, c.condition);

        EXPECT_EQ (action->areConditionsMet(), c.expected) << c.name;
    }

    // A source that is a link: its state is the linked control's.
    auto* otherPatch = addPatch (*rig.engine, "other");
    auto* linkedTarget = addControl (*otherPatch, 6, 2);
    patch->removeAllControls();
    auto* own = addControl (*patch, 1, 1);
    auto* action = new RecordingAction (log, "a");
    own->getOwnStates()[0]->actions.push_back (action);
    auto* link = new SwControlCfg();
    // The link holds no state of its own, so the condition reads linkedTarget's current state: 0
    // fails and 1 passes.
    linkTo (*link, otherPatch, linkedTarget);
    link->stateAffectsActions = true;
    patch->addControl (3, link);
    action->setFootswitchCondition (3, 1);
    EXPECT_FALSE (action->areConditionsMet());
    linkedTarget->currentState = 1;
    EXPECT_TRUE (action->areConditionsMet());

    // The state performs only the actions whose conditions hold.
    own->getOwnStates()[0]->perform (1);
    linkedTarget->currentState = 0;
    own->getOwnStates()[0]->perform (0);
    // perform(1) ran while the linked state was 1. perform(0) ran after it fell back to 0, so the
    // action did not run and the log holds only "a:1".
    EXPECT_EQ (joined (log), "a:1");

    RecordingAction loose (log, "loose");
    loose.setFootswitchCondition (3, 1);
    EXPECT_TRUE (loose.areConditionsMet()) << "an action outside the document has no conditions to meet";
}

TEST (ActionConditions, PropertyIdsAndConditionValues)
{
    // Property ids 34 to 43 map to footswitches 1 to 10, and the reverse mapping gives 0 for
    // footswitch 11.
    EXPECT_EQ (SwAction::getFootswitchForPropertyId (34), 1);
    EXPECT_EQ (SwAction::getFootswitchForPropertyId (43), 10);
    EXPECT_EQ (SwAction::getFootswitchForPropertyId (44), -1);
    EXPECT_EQ (SwAction::getFootswitchForPropertyId (33), -1);
    EXPECT_EQ (SwAction::getConditionPropertyId (1), 34);
    EXPECT_EQ (SwAction::getConditionPropertyId (10), 43);
    EXPECT_EQ (SwAction::getConditionPropertyId (11), 0);

    SwaWait action;
    for (int footswitch = 1; footswitch <= 10; ++footswitch)
        EXPECT_EQ (action.getFootswitchCondition (footswitch), -1);
    // Footswitches outside 1 to 10 are ignored, so footswitch 11 still reads -1.
    action.setFootswitchCondition (4, 2);
    action.setFootswitchCondition (11, 2);
    action.setFootswitchCondition (0, 2);
    EXPECT_EQ (action.getFootswitchCondition (4), 2);
    EXPECT_EQ (action.getFootswitchCondition (11), -1);
    // The value 0xFFFF reads back as -1, meaning any state.
    action.setFootswitchCondition (4, 0xFFFF);
    EXPECT_EQ (action.getFootswitchCondition (4), -1);
}

TEST_F (ActionRigTest, GoToActsOnTheReleaseAndFollowsNavigationFunctions)
{
    addPatch (*rig.engine, "one");
    addPatch (*rig.engine, "two");
    auto* goTo = place (1, new SwaGoTo());
    goTo->setPatchNumber (2);

    // A go-to acts at the release, so the press leaves the engine on patch 0.
    rig.press (1);
    EXPECT_EQ (rig.engine->currentPatch, 0);
    rig.release (1);
    EXPECT_EQ (rig.engine->currentPatch, 2);

    // Visited 0, 1, 2: "last visited" from 2 leads to 1.
    rig.engine->goToPatch (1, true);
    rig.engine->goToPatch (2, true);
    SwaGoTo back;
    // The special number 65534 stays in the action after it is performed; only the engine moves.
    back.setPatchNumber (65534);
    back.perform (0);
    EXPECT_EQ (rig.engine->currentPatch, 1);
    EXPECT_EQ (back.getPatchNumber(), 65534);

    // "Next in list" on the last patch has no target.
    rig.engine->goToPatch (2, true);
    SwaGoTo next;
    next.setPatchNumber (65531);
    next.perform (0);
    EXPECT_EQ (rig.engine->currentPatch, 2);

    SwaGoTo toZero;
    toZero.setPatchNumber (0);
    // The same action to patch 0 is refused first in editing mode and then while the reference
    // bank is allBanks. It succeeds only once both are cleared.
    rig.engine->mode = SwEngine::editingMode;
    toZero.perform (0);
    EXPECT_EQ (rig.engine->currentPatch, 2) << "only in normal and navigation mode";
    rig.engine->mode = SwEngine::normalMode;
    rig.engine->referenceBank = SwEngine::allBanks;
    toZero.perform (0);
    EXPECT_EQ (rig.engine->currentPatch, 2) << "not in all-banks mode";
    rig.engine->referenceBank = 0;
    toZero.perform (0);
    EXPECT_EQ (rig.engine->currentPatch, 0);
}

TEST_F (ActionRigTest, GoToFollowsItsPatchWhenPatchesMove)
{
    addPatch (*rig.engine, "one");
    auto* two = addPatch (*rig.engine, "two");
    SwaGoTo goTo;
    goTo.setPatchNumber (2);
    // The action holds a patch number, and swapping patches 1 and 2 rewrites it so that it still
    // points at "two".
    EXPECT_TRUE (goTo.refersToPatch (two));
    rig.engine->swapPatches (1, 2);
    EXPECT_EQ (goTo.getPatchNumber(), 1);
}

TEST_F (ActionRigTest, MuteActsOnTheReleaseOnAPedalOfAnyPatch)
{
    auto* other = addPatch (*rig.engine, "pedals");
    auto* pedal = addControl (*other, 12, 1);
    std::vector<juce::String> log;
    recordStates (*pedal, log, "p");
    pedal->currentValue = 40;

    SwaMute mute;
    EXPECT_EQ (mute.getPatchNumber(), 1) << "a new mute aims at the first pedal of the document";
    EXPECT_EQ (mute.pedal, 12);
    EXPECT_TRUE (mute.resolveLinks());
    EXPECT_TRUE (mute.refersToControl (pedal));
    EXPECT_EQ (mute.getPedalControl(), pedal);

    // Mute acts at the release: perform(1) leaves the pedal as it is, and perform(0) mutes it.
    mute.perform (1);
    EXPECT_FALSE (pedal->muted);
    mute.perform (0);
    EXPECT_TRUE (pedal->muted);

    // With switchValue 0 the same release unmutes the pedal instead.
    mute.switchValue = 0;
    mute.perform (0);
    EXPECT_FALSE (pedal->muted);
    mute.perform (0); // unmuting an unmuted pedal does nothing
    // Muting performed the pedal's state with 0. Unmuting performed it again with its current
    // value, 40. The second unmute added nothing.
    EXPECT_EQ (joined (log), "p0:0 p0:40");

    pedal->removeAllStates();
    other->removeControl (pedal);
    // Performing a mute whose pedal has been removed does nothing, and its links no longer
    // resolve.
    mute.perform (0);
    EXPECT_FALSE (mute.resolveLinks()) << "the pedal is gone";
}

TEST_F (ActionRigTest, NewMuteFindsThePedalsOfTheDocument)
{
    SwaMute none;
    // In a document with no pedal, the mute aims at patch 0 with pedal -1, and its links do not
    // resolve.
    EXPECT_EQ (none.getPatchNumber(), 0);
    EXPECT_EQ (none.pedal, -1);
    EXPECT_FALSE (none.resolveLinks());

    for (int i = 1; i <= 3; ++i)
        addPatch (*rig.engine, "p" + juce::String (i));
    addControl (*rig.engine->getPatch (3), 12, 1);
    SwaMute mute;
    EXPECT_EQ (mute.getPatchNumber(), 3);
    EXPECT_EQ (mute.pedal, 12);

    addControl (*rig.engine->getPatch (3), 11, 1);
    mute.setPatchNumber (3);
    // Pointing the mute at a patch chooses that patch's lowest pedal number, so 11 is chosen over
    // 12.
    EXPECT_EQ (mute.pedal, 11) << "11 comes before 12";
}

TEST (WaitAction, DelayIsLimitedAndWaitsOnItsStageOnly)
{
    SwaWait wait;
    wait.setDelay (20000);
    // setDelay() keeps the delay within 0 to maxDelay, so 20000 becomes maxDelay and -5 becomes 0.
    EXPECT_EQ (wait.delay, SwaWait::maxDelay);
    wait.setDelay (-5);
    EXPECT_EQ (wait.delay, 0);

    // While waits lives, it records each delay the action asks for.
    RecordedWaits waits;
    wait.perform (1);
    EXPECT_TRUE (waits.delays.empty()) << "a delay of 0 does not wait";

    wait.setDelay (60);
    wait.stage = 0;
    wait.perform (1);
    EXPECT_TRUE (waits.delays.empty()) << "nor does a wait at the other edge";
    wait.perform (0);
    EXPECT_EQ (waits.delays, std::vector<int> { 60 });

    // A file cannot hold the pedalboard up longer than the editor allows.
    wait.delay = 65535;
    wait.perform (0);
    EXPECT_EQ (waits.delays.back(), SwaWait::maxDelay);
}

TEST_F (ActionRigTest, WaitHoldsUpTheRestOfItsState)
{
    auto* before = place (1, new SwamCCFixed());
    before->controller = 1;
    place (1, new SwaWait())->setDelay (60);
    auto* after = place (1, new SwamCCFixed());
    after->controller = 2;

    {
        std::vector<juce::String> sentAtTheWait;
        // The callback runs at the wait. At that moment only the first controller change (B2 01
        // 00) has been sent.
        RecordedWaits waits ([&] (int) { sentAtTheWait.push_back (sent()); });
        rig.engine->handleFootswitch (1, 1);
        EXPECT_EQ (sentAtTheWait, std::vector<juce::String> { "B20100" });
        EXPECT_EQ (sent(), "B20100, B20200");
    }

    // Really waiting: the same order, and not sooner than the delay.
    rig.clearSent();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    rig.engine->handleFootswitch (1, 1);
    // The bound of 55 ms leaves 5 ms below the 60 ms delay before the test fails.
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - start, 55.0);
    EXPECT_EQ (sent(), "B20100, B20200");
}
