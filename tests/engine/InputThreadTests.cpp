#include "engine/EngineTestHelpers.h"

#include <atomic>
#include <thread>

using namespace enginetest;

namespace
{
/** A pedalboard on "FCB1010" and a second input "Other"; footswitch 3 of the current patch
    plays note 60 on the synth. */
class InputThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        other = rig.ports->plugInput ("Other");
        target = rig.addTarget();
        prepare();
    }

    void prepare() { addNoteFootswitch (*rig.engine->getPatch (0), 3, target, 60); }

    /** Deletes the engine and builds a new one as the application's start-up does. */
    void recreateEngine()
    {
        delete SwEngine::getInstance (false);
        rig.engine = SwEngine::getInstance (true);
        rig.engine->fcbOutputDevice = "FCB1010 Out";
        rig.engine->setMidiInput ("FCB1010", 1);
        rig.engine->newDocument();
        target = rig.addTarget();
        prepare();
    }

    EngineRig rig;
    juce::String other, target;
};
} // namespace

TEST_F (InputThread, EverythingDeliveredBeforeASwitchTookEffect)
{
    const int presses = 50;
    for (int i = 0; i < presses; ++i)
    {
        rig.ports->play (rig.fcbIn, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 100));
        rig.ports->play (rig.fcbIn, juce::MidiMessage::noteOff (1, 3));
    }
    ASSERT_TRUE (rig.ports->waitUntilDelivered (rig.fcbIn));

    rig.engine->setMidiInput ("Other", 1);
    EXPECT_FALSE (rig.ports->isOpen (rig.fcbIn));

    const auto sent = rig.sent();
    ASSERT_EQ ((int) sent.size(), 2 * presses);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ (sent[i].isNoteOn(), i % 2 == 0) << i;

    // The new input drives the same engine.
    rig.ports->play (other, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 100));
    ASSERT_TRUE (rig.ports->waitUntilDelivered (other));
    EXPECT_EQ ((int) rig.sent().size(), 2 * presses + 1);
}

TEST_F (InputThread, MessagesWaitingForAnInputThatClosesAreDropped)
{
    // The message loop does not run between the presses and the switch: they wait in the
    // input's queue, or on its thread, when the input closes.
    for (int i = 0; i < 5; ++i)
        rig.ports->play (rig.fcbIn, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 100));
    rig.engine->setMidiInput ("Other", 1);
    EXPECT_FALSE (rig.ports->isOpen (rig.fcbIn));

    // Every one of them is accounted for, and none was performed, however long the loop runs.
    ASSERT_TRUE (rig.ports->waitUntilDelivered (rig.fcbIn));
    ASSERT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (rig.ports->getDeliveredCount (rig.fcbIn), 0);
    EXPECT_EQ (rig.sentBytes(), "");
}

TEST_F (InputThread, DeletingTheEngineWhileMessagesWaitDropsThem)
{
    addCCPedal (*rig.engine->getPatch (0), 11, target, 7);
    rig.ports->play (rig.fcbIn, juce::MidiMessage::controllerEvent (1, 1, 64));
    recreateEngine();

    ASSERT_TRUE (rig.ports->waitUntilDelivered (rig.fcbIn));
    ASSERT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (rig.sentBytes(), "");

    rig.press (3);
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
}

TEST_F (InputThread, AFloodIsHeldBackAndClosingTheInputReleasesIt)
{
    // A stuck controller: a million pedal moves while the message thread is busy elsewhere.
    addCCPedal (*rig.engine->getPatch (0), 11, target, 7);
    std::thread player ([&]
    {
        for (int i = 0; i < 1000000; ++i)
            rig.ports->play (rig.fcbIn, juce::MidiMessage::controllerEvent (1, 1, i % 128));
    });

    // The input's queue is full and its thread waits for room: closing it must not wait for
    // the message thread, which is here. (The player is joined whatever happens.)
    EXPECT_TRUE (rig.ports->waitUntilHeldBack (rig.fcbIn));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    rig.engine->setMidiInput ("Other", 1);
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 5000.0);
    EXPECT_FALSE (rig.ports->isHeldBack (rig.fcbIn));
    player.join();

    ASSERT_TRUE (rig.ports->waitUntilDelivered (rig.fcbIn));
    EXPECT_EQ (rig.ports->getDeliveredCount (rig.fcbIn), 0);
    EXPECT_EQ (rig.sentBytes(), "");

    rig.ports->play (other, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 100));
    ASSERT_TRUE (rig.ports->waitUntilDelivered (other));
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
}

TEST_F (InputThread, SwitchingAndRecreatingWhileNotesArriveNeverHangs)
{
    std::atomic<bool> stop { false };
    std::thread player ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& input = i % 3 == 0 ? other : rig.fcbIn;
            rig.ports->play (input, i % 2 == 0 ? juce::MidiMessage::noteOn (1, 3, (juce::uint8) 100)
                                               : juce::MidiMessage::noteOff (1, 3));
            if (i % 8 == 0)
                rig.ports->play (input, bankReply (0));
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int round = 0; round < 120; ++round)
    {
        rig.engine->setMidiInput (round % 2 == 0 ? "Other" : "FCB1010", 1 + round % 2);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (3);
        if (round % 30 == 29)
            recreateEngine();
    }
    stop = true;
    player.join();

    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 30000.0);
    EXPECT_GT (rig.ports->getDeliveredCount (rig.fcbIn) + rig.ports->getDeliveredCount (other), 0);

    // Whatever was in flight, the engine still works normally afterwards.
    rig.engine->setMidiInput ("FCB1010", 1);
    ASSERT_TRUE (rig.ports->waitUntilDelivered (rig.fcbIn));
    ASSERT_TRUE (rig.ports->waitUntilDelivered (other));
    rig.clearSent();
    rig.press (3);
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
}
