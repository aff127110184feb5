/*
 * Tests which incoming messages the engine acts on in each mode. The fixture's footswitch 3 plays
 * note 60, its pedal 11 sends controller 7, and a recording MIDI page is installed as the engine's
 * view. outcome() sets a mode, plays one message and joins what it led to into one string, so each
 * row of a case table compares a single value. It restores normal mode after every message so
 * cases cannot leak into each other. Further tests cover the learnt channel, a closed page and
 * stepping a footswitch through its states.
 */
#include "engine/EngineFixtures.h"

#include "engine/SwFcb1010.h"

using namespace enginetest;

namespace
{
// Builds a zero-filled message of the full dump size: the bank reply's first six bytes, then 0x0F,
// with 0xF7 as the last byte. In dump reception the page logs it as "dump 2352".
juce::MidiMessage setupDump()
{
    std::vector<juce::uint8> bytes ((size_t) SwFcb1010::dumpSize, 0);
    const juce::uint8 head[] = { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x0F };
    std::copy (std::begin (head), std::end (head), bytes.begin());
    bytes.back() = 0xF7;
    return sysEx (bytes);
}

/** The MIDI page records what reaches it. */
class DispatchRig : public NoteAndPedalPatchTest<>
{
protected:
    /** What one message played in a mode led to: the synth's bytes, then the page's record,
        then the bank the engine took. */
    juce::String outcome (int mode, const juce::MidiMessage& message)
    {
        rig.engine->mode = mode;
        // Reset to noPatch so a "bank N" part appears only when this very message set the reported
        // bank.
        rig.engine->reportedBank = SwEngine::noPatch;
        rig.clearSent();
        if (page != nullptr)
            page->log.clear();

        rig.play (message);

        juce::StringArray parts;
        // Parts come in a fixed order (synth bytes, page log, bank), and empty ones are left out,
        // so a message that does nothing gives "".
        if (rig.sentBytes().isNotEmpty())
            parts.add (rig.sentBytes());
        if (page != nullptr)
            parts.addArray (page->log);
        if (rig.engine->reportedBank != SwEngine::noPatch)
            parts.add ("bank " + juce::String (rig.engine->reportedBank));
        rig.engine->mode = SwEngine::normalMode;
        return parts.joinIntoString ("; ");
    }

    // As a member of the derived class, the page is built after the rig and destroyed before it.
    // It therefore unregisters as the view while the engine still exists.
    std::unique_ptr<RecordingMidiPage> page = std::make_unique<RecordingMidiPage>();
};
} // namespace

TEST_F (DispatchRig, EachModeTakesOnlyItsMessages)
{
    using M = juce::MidiMessage;
    struct Case
    {
        const char* what;
        int mode;
        juce::MidiMessage message;
        const char* expected;
    };

    // As the case names show, mode 1 is normal, 2 navigation, 3 the MIDI page, 4 learning, 5 dump
    // reception, 6 programming, 7 initialising and 8 editing; 42 is no mode. Learning takes any
    // controller or note-on on the channel, even unlearnt numbers such as 99. It skips note-offs
    // and velocity-0 note-ons, which normal mode treats as releases.
    const Case cases[] = {
        { "press performs the footswitch", 1, M::noteOn (1, 3, (juce::uint8) 90), "90 3C 64" },
        { "note-on with velocity 0 is a release", 1, M::noteOn (1, 3, (juce::uint8) 0), "80 3C 00" },
        { "note-off with a velocity is a release", 1, M::noteOff (1, 3, (juce::uint8) 64), "80 3C 00" },
        { "note on another channel", 1, M::noteOn (2, 3, (juce::uint8) 90), "" },
        { "note that is not learnt", 1, M::noteOn (1, 20, (juce::uint8) 90), "" },
        { "pedal controller", 1, M::controllerEvent (1, 1, 64), "B0 07 40" },
        { "pedal controller on another channel", 1, M::controllerEvent (3, 1, 64), "" },
        { "other channel message", 1, M::programChange (1, 3), "" },
        { "bank reply in normal mode", 1, bankReply (2), "bank 2" },
        { "nine-byte bank reply in normal mode", 1, bankReply (4, true), "bank 4" },
        { "dump outside dump reception", 1, setupDump(), "" },

        { "bank reply in navigation mode", 2, bankReply (2), "" },
        { "pedal in navigation mode", 2, M::controllerEvent (1, 1, 64), "" },
        { "footswitch without a function in navigation mode", 2, M::noteOn (1, 3, (juce::uint8) 90), "" },

        { "press mirrored on the MIDI page", 3, M::noteOn (1, 3, (juce::uint8) 90), "fs3 down" },
        { "release mirrored on the MIDI page", 3, M::noteOn (1, 3, (juce::uint8) 0), "fs3 up" },
        { "pedal mirrored on the MIDI page", 3, M::controllerEvent (1, 1, 64), "ep11=64" },
        { "MIDI page, another channel", 3, M::noteOn (5, 3, (juce::uint8) 90), "" },
        { "MIDI page, bank reply", 3, bankReply (2), "" },

        { "learning takes any controller", 4, M::controllerEvent (1, 99, 5), "learn cc 99" },
        { "learning takes note-ons", 4, M::noteOn (1, 42, (juce::uint8) 1), "learn note 42" },
        { "learning ignores note-offs", 4, M::noteOff (1, 42, (juce::uint8) 64), "" },
        { "learning ignores note-ons with velocity 0", 4, M::noteOn (1, 42, (juce::uint8) 0), "" },
        { "learning ignores other channels", 4, M::controllerEvent (2, 99, 5), "" },
        { "learning ignores bank replies", 4, bankReply (2), "" },

        { "dump reception takes the dump", 5, setupDump(), "dump 2352" },
        { "dump reception ignores notes", 5, M::noteOn (1, 3, (juce::uint8) 90), "" },
        { "dump reception ignores bank replies", 5, bankReply (2), "" },

        { "programming: notes", 6, M::noteOn (1, 3, (juce::uint8) 90), "" },
        { "programming: dump", 6, setupDump(), "" },
        { "initialising: pedal", 7, M::controllerEvent (1, 1, 64), "" },
        { "initialising: bank reply", 7, bankReply (2), "" },
        { "editing: notes", 8, M::noteOn (1, 3, (juce::uint8) 90), "" },
        { "editing: pedal", 8, M::controllerEvent (1, 1, 64), "" },
        { "unknown mode", 42, M::noteOn (1, 3, (juce::uint8) 90), "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (outcome (c.mode, c.message), juce::String (c.expected));
    }
}

TEST_F (DispatchRig, TheLearntChannelIsTheOneListenedTo)
{
    // Channel 9 replaces channel 1, so the same note on channel 1 then does nothing.
    rig.engine->setMidiInput ("FCB1010", 9);
    EXPECT_EQ (outcome (1, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 90)), "");
    EXPECT_EQ (outcome (1, juce::MidiMessage::noteOn (9, 3, (juce::uint8) 90)), "90 3C 64");
}

TEST_F (DispatchRig, ModesThatFeedThePageDoNothingWithoutIt)
{
    // The page may close while the engine is still in one of its modes.
    page.reset();
    // Once the page is destroyed, the view is no longer the recording page, so modes 3, 4 and 5
    // below have nothing to feed.
    ASSERT_EQ (dynamic_cast<RecordingMidiPage*> (&SwEngineView::get()), nullptr);

    EXPECT_EQ (outcome (3, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 90)), "");
    EXPECT_EQ (outcome (4, juce::MidiMessage::controllerEvent (1, 99, 5)), "");
    EXPECT_EQ (outcome (5, setupDump()), "");
}

TEST_F (DispatchRig, ReleaseMovesTheFootswitchToItsNextState)
{
    // A second state on footswitch 3 plays note 61; the release moves on to it.
    auto* control = rig.engine->getPatch (0)->getControl (3);
    auto* second = new SwControlState();
    auto* note = new SwamNote();
    note->targetName = rig.engine->getTarget (0)->name;
    note->noteNumber = 61;
    second->actions.push_back (note);
    // The control now holds two states: the original note-60 one and this note-61 one.
    control->addState (second);

    rig.press (3);
    rig.release (3);
    rig.press (3);
    rig.release (3);
    rig.press (3);
    // Each release advances the state. After the second state, the third press is back on note 60
    // (3C), so the states wrap around.
    EXPECT_EQ (rig.sentBytes(), "90 3C 64, 80 3C 00, 90 3D 64, 80 3D 00, 90 3C 64");
}

