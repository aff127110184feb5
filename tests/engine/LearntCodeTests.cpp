/*
 * Tests the codes that map MIDI input to footswitches and pedals, the input channel, input and
 * output selection, and how these settings are written to preferences. A footswitch's code is its
 * note number; a pedal's code is 128 plus its controller. setMidiCode takes the bare controller
 * number for a pedal and adds 128, so pedal 11 set to 2 reads back as 130. Each test builds its
 * own EngineRig, so the codes start from their defaults.
 */
#include "engine/EngineTestHelpers.h"

using namespace enginetest;

TEST (LearntCodes, DefaultsAreTheFactorySettingsOfThePedalboard)
{
    EngineRig rig;
    // Footswitches 1 to 10 default to notes 1 to 10 and pedals 11 and 12 to controllers 1 and 7.
    // Id 13 has no code.
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ (rig.engine->getMidiCode (id), id);
    EXPECT_EQ (rig.engine->getMidiCode (11), 128 + 1);
    EXPECT_EQ (rig.engine->getMidiCode (12), 128 + 7);
    EXPECT_EQ (rig.engine->getMidiCode (13), SwEngine::noMidiCode);
}

TEST (LearntCodes, ACodeBelongsToOneControlOnly)
{
    EngineRig rig;
    auto& engine = *rig.engine;

    // Pedal 12 holds controller 7: pedal 11 is refused and left without a code.
    EXPECT_FALSE (engine.setMidiCode (11, 7));
    // The refused pedal loses its old code 129 rather than keeping it.
    EXPECT_EQ (engine.getMidiCode (11), SwEngine::noMidiCode);
    EXPECT_EQ (engine.getMidiCode (12), 135);

    // Moving pedal 12 frees controller 7 for pedal 11.
    EXPECT_TRUE (engine.setMidiCode (12, 1));
    EXPECT_EQ (engine.getMidiCode (12), 129);
    EXPECT_TRUE (engine.setMidiCode (11, 7));
    EXPECT_EQ (engine.getMidiCode (11), 135);

    // A note and a controller of the same number do not clash.
    EXPECT_TRUE (engine.setMidiCode (11, 3));
    // Controller 3 (code 131) and footswitch 3's note 3 coexist, because a pedal's code is offset
    // by 128.
    EXPECT_EQ (engine.getMidiCode (11), 131);
    EXPECT_EQ (engine.getMidiCode (3), 3);

    // Footswitch 7 holds note 7 until it is given none.
    EXPECT_FALSE (engine.setMidiCode (4, 7));
    EXPECT_EQ (engine.getMidiCode (4), SwEngine::noMidiCode);
    EXPECT_TRUE (engine.setMidiCode (7, SwEngine::noMidiCode));
    EXPECT_EQ (engine.getMidiCode (7), SwEngine::noMidiCode);
    // Only after footswitch 7 gives up note 7 can footswitch 4 take it.
    EXPECT_TRUE (engine.setMidiCode (4, 7));
    EXPECT_EQ (engine.getMidiCode (4), 7);
}

TEST (LearntCodes, ARelearntNoteDrivesItsFootswitch)
{
    EngineRig rig;
    addNoteFootswitch (*rig.engine->getPatch (0), 3, rig.addTarget(), 60);

    ASSERT_TRUE (rig.engine->setMidiCode (3, 20));
    rig.press (3);
    // After relearning, note 3 no longer reaches footswitch 3, while note 20 plays its note 60.
    EXPECT_EQ (rig.sentBytes(), "");
    rig.press (20);
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
}

TEST (LearntCodes, ChannelIsKeptWithinOneToSixteen)
{
    EngineRig rig;
    // The expected values match the channel being taken modulo 256 and then clamped to 1..16. So
    // 256 becomes 0 and then 1, 258 becomes 2, and 17 and 255 become 16.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 1, 1 }, { 10, 10 }, { 16, 16 }, { 17, 16 }, { 255, 16 }, { 256, 1 }, { 258, 2 } };
    for (auto [given, kept] : cases)
    {
        rig.engine->setMidiInput ("FCB1010", given);
        EXPECT_EQ ((int) rig.engine->midiChannel, kept) << "channel " << given;
    }
}

TEST (LearntCodes, InputSelectionOpensAndClosesAtOnce)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    EXPECT_TRUE (engine.isMidiInputOpen());

    // A wanted input that appears later opens when the same name is set again.
    engine.setMidiInput ("Late", 1);
    EXPECT_FALSE (engine.isMidiInputOpen());
    EXPECT_FALSE (rig.ports->isOpen (rig.fcbIn));
    const auto late = rig.ports->plugInput ("Late");
    // Setting the same name again is what retries opening an input that has since appeared.
    engine.setMidiInput ("Late", 1);
    EXPECT_TRUE (engine.isMidiInputOpen());
    EXPECT_TRUE (rig.ports->isOpen (late));

    // An empty name wants nothing.
    engine.setMidiInput ({}, 1);
    EXPECT_FALSE (rig.ports->isOpen (late));
    EXPECT_TRUE (engine.getMidiDevices().getWantedInputs().isEmpty());
}

TEST (LearntCodes, PreferencesHoldTheMidiSettingsInOrder)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    engine.setMidiInput ("FCB1010", 5);
    engine.setReferenceBank (3);
    engine.setMidiCode (4, SwEngine::noMidiCode);
    engine.setMidiCode (11, 2);

    juce::XmlElement midiIn ("midi_in");
    engine.writePreferences (midiIn);

    juce::StringArray written;
    for (int i = 0; i < midiIn.getNumAttributes(); ++i)
        written.add (midiIn.getAttributeName (i) + "=" + midiIn.getAttributeValue (i));

    // Attributes come in a fixed order: device, output, channel, reference bank, then fs1 to fs10,
    // ep1 and ep2. A cleared code is written as -1000, and pedal 11's controller 2 as 130.
    EXPECT_EQ (written.joinIntoString (" "),
               "device=FCB1010 fcb_out_device=FCB1010 Out channel=5 refbank=3 "
               "fs1=1 fs2=2 fs3=3 fs4=-1000 fs5=5 fs6=6 fs7=7 fs8=8 fs9=9 fs10=10 ep1=130 ep2=135");
}

TEST (LearntCodes, WantedOutputsAreThePedalboardsThenTheTargets)
{
    EngineRig rig;
    auto& engine = *rig.engine;
    rig.addTarget ("Synth", 1);
    rig.addTarget ("FX", 2);
    rig.addTarget ("Synth", 3);

    // The pedalboard's output comes first. "Synth", named by two targets, appears only once, in
    // the position of its first use.
    EXPECT_EQ (engine.getMidiDevices().getWantedOutputs().joinIntoString ("|"), "FCB1010 Out|Synth|FX");
    EXPECT_TRUE (engine.isFcbOutputOpen());

    engine.fcbOutputDevice = {};
    // Clearing the output name and recomputing drops it from the list and closes its port.
    engine.updateWantedOutputs();
    EXPECT_EQ (engine.getMidiDevices().getWantedOutputs().joinIntoString ("|"), "Synth|FX");
    EXPECT_FALSE (rig.ports->isOpen (rig.fcbOut));
}
