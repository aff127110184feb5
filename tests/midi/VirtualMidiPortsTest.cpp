/*
 * Tests the virtual MIDI back end, which tests use in place of real devices. Devices are plugged
 * and unplugged by name, and each gets an identifier of its own. Opened input ports hand each
 * played message through a queue to the message thread, in order, and stopping a port drops
 * whatever that queue still holds. Output ports record what they send, per device. Each test plugs
 * devices, opens ports, plays into inputs with play(), and then syncs with waitUntilDelivered() or
 * waitUntilHeldBack() before checking the receiving callback or the recorded sends.
 */
#include "engine/CMidiInputQueue.h"
#include "engine/CVirtualMidiPorts.h"
#include "support/MidiTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using miditest::RecordingMidiCallback;

namespace
{
// Channel 1 and velocity 100 are fixed, so the tests check only the note number.
juce::MidiMessage noteOn (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
} // namespace

// Replugging the same name, plugging an output of that name, and plugging it into a second back
// end each give a new identifier; after removing case-sensitive duplicates, all four strings still
// count.
TEST (VirtualMidiPorts, IdentifiersAreNeverReused)
{
    CVirtualMidiPorts ports, otherPorts;
    const auto first = ports.plugInput ("FCB1010");
    ports.unplug (first);
    const auto second = ports.plugInput ("FCB1010");
    const auto output = ports.plugOutput ("FCB1010");
    const auto elsewhere = otherPorts.plugInput ("FCB1010");

    juce::StringArray all { first, second, output, elsewhere };
    all.removeDuplicates (false);
    EXPECT_EQ (all.size(), 4);
}

TEST (VirtualMidiPorts, ListsPluggedDevicesInOrder)
{
    CVirtualMidiPorts ports;
    const auto a = ports.plugInput ("A");
    const auto out = ports.plugOutput ("Synth");
    const auto b = ports.plugInput ("B");
    const auto a2 = ports.plugInput ("A");

    // Joins name and identifier, so one comparison checks both what a device is called and which
    // device it is, e.g. "A=" followed by its identifier.
    auto names = [] (const juce::Array<CMidiPortInfo>& devices)
    {
        juce::StringArray result;
        for (const auto& d : devices)
            result.add (d.name + "=" + d.identifier);
        return result;
    };

    // Inputs are listed in plug order, and two devices may share the name "A" as long as their
    // identifiers differ. Outputs are kept in a list of their own.
    EXPECT_EQ (names (ports.getInputDevices()), (juce::StringArray { "A=" + a, "B=" + b, "A=" + a2 }));
    EXPECT_EQ (names (ports.getOutputDevices()), (juce::StringArray { "Synth=" + out }));

    // Renaming keeps b in its place and changes only its name. Unplugging a removes it, so the
    // list becomes b then a2.
    ports.rename (b, "FCB1010");
    ports.unplug (a);
    EXPECT_EQ (names (ports.getInputDevices()), (juce::StringArray { "FCB1010=" + b, "A=" + a2 }));
}

TEST (VirtualMidiPorts, OpensOnlyPluggedDevicesOfTheRightKind)
{
    CVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    const auto in = ports.plugInput ("In");
    const auto out = ports.plugOutput ("Out");
    const auto gone = ports.plugInput ("Gone");
    ports.unplug (gone);

    // An input cannot be opened as an output or the other way round, and neither an unplugged
    // identifier nor an unknown one opens.
    EXPECT_EQ (ports.openInput (out, &callback), nullptr);
    EXPECT_EQ (ports.openOutput (in), nullptr);
    EXPECT_EQ (ports.openInput (gone, &callback), nullptr);
    EXPECT_EQ (ports.openInput ("virtual-in-unknown", &callback), nullptr);

    // A forced failure returns no port and does not count as an open, so the open count stays 0.
    ports.setFailOpen (in, true);
    EXPECT_EQ (ports.openInput (in, &callback), nullptr);
    EXPECT_EQ (ports.getOpenCount (in), 0);

    // The port lives only in this block; destroying it closes the device, while the open count
    // keeps the one successful open.
    ports.setFailOpen (in, false);
    {
        auto port = ports.openInput (in, &callback);
        ASSERT_NE (port, nullptr);
        EXPECT_EQ (port->getName(), "In");
        EXPECT_EQ (port->getIdentifier(), in);
        EXPECT_TRUE (ports.isOpen (in));
    }
    EXPECT_FALSE (ports.isOpen (in));
    EXPECT_EQ (ports.getOpenCount (in), 1);
}

TEST (VirtualMidiPorts, InputDeliversInOrderOnTheMessageThread)
{
    CVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    const auto in = ports.plugInput ("FCB1010");
    auto port = ports.openInput (in, &callback);
    ASSERT_NE (port, nullptr);

    // Nothing is pending for a port that is not started, so waiting for delivery still succeeds,
    // and the message never reaches the callback.
    ports.play (in, noteOn (1)); // not started yet: dropped
    EXPECT_TRUE (ports.waitUntilDelivered (in));

    port->start();
    for (int note = 1; note <= 50; ++note)
        ports.play (in, noteOn (note));
    ASSERT_TRUE (ports.waitUntilDelivered (in));

    const auto received = callback.getMessages();
    ASSERT_EQ (received.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (received[(size_t) i].getNoteNumber(), i + 1);
    // All 50 were delivered. Each call came on the message thread with a null source input.
    EXPECT_EQ (ports.getDeliveredCount (in), 50);
    EXPECT_EQ (callback.getNonNullSources(), 0);
    EXPECT_EQ (callback.getCallsOnMessageThread(), 50);
}

TEST (VirtualMidiPorts, MessagesQueuedAtStopAreDroppedForGood)
{
    CVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    const auto in = ports.plugInput ("FCB1010");
    auto port = ports.openInput (in, &callback);
    port->start();

    // The message thread does not run meanwhile: the four wait in the port's queue, or on
    // the input's thread, when the port stops.
    for (int note = 1; note <= 4; ++note)
        ports.play (in, noteOn (note));
    // The four notes were still waiting when stop() was called, so they are dropped rather than
    // delivered later.
    port->stop();
    EXPECT_TRUE (ports.waitUntilDelivered (in)) << "every message delivered or dropped";
    EXPECT_EQ (callback.count(), 0u);

    // A restart begins with an empty queue, so only note 5 arrives.
    port->start();
    ports.play (in, noteOn (5));
    ASSERT_TRUE (ports.waitUntilDelivered (in));
    ASSERT_EQ (callback.count(), 1u);
    EXPECT_EQ (callback.getMessages()[0].getNoteNumber(), 5);
}

TEST (VirtualMidiPorts, NoCallbackAfterStopReturns)
{
    CVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    const auto in = ports.plugInput ("FCB1010");
    auto port = ports.openInput (in, &callback);
    port->start();

    std::atomic<bool> playing { true };
    std::thread player ([&]
    {
        for (int i = 0; playing; ++i)
        {
            ports.play (in, noteOn (i % 128));
            // The pause keeps the queue from filling, so the port never holds back and stop()
            // meets a running stream.
            std::this_thread::sleep_for (std::chrono::microseconds (20)); // a stream, not a flood
        }
    });

    ASSERT_TRUE (callback.waitForCount (100));
    // The count is read right after stop() returns. Later plays and waits must not raise it, which
    // shows that no callback ran after the stop.
    port->stop();
    const auto countAtStop = callback.count();
    playing = false;
    player.join();

    EXPECT_TRUE (ports.waitUntilDelivered (in));
    EXPECT_EQ (callback.count(), countAtStop);
}

TEST (VirtualMidiPorts, StopReleasesAnInputHeldBackByAFullQueue)
{
    CVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    const auto in = ports.plugInput ("FCB1010");
    auto port = ports.openInput (in, &callback);
    port->start();

    // Without the message thread taking them, the port's queue fills and its thread waits.
    for (size_t i = 0; i <= CMidiInputQueue::maxMessages + 10; ++i)
        ports.play (in, noteOn ((int) (i % 128)));
    ASSERT_TRUE (ports.waitUntilHeldBack (in));

    // Stopping frees the waiting thread at once, with no message thread needed; the held-back
    // messages are dropped.
    port->stop();
    EXPECT_FALSE (ports.isHeldBack (in));
    EXPECT_TRUE (ports.waitUntilDelivered (in)) << "every message delivered or dropped";
    EXPECT_EQ (callback.count(), 0u);
}

TEST (VirtualMidiPorts, StopFromInsideTheCallbackEndsDelivery)
{
    struct StoppingCallback : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            ++calls;
            // Stopping the port from inside the first delivery keeps note 2 from reaching the
            // callback, so the call count stays at 1.
            port->stop();
        }
        CMidiInputPort* port = nullptr;
        std::atomic<int> calls { 0 };
    } callback;

    CVirtualMidiPorts ports;
    const auto in = ports.plugInput ("FCB1010");
    auto port = ports.openInput (in, &callback);
    callback.port = port.get();
    port->start();

    ports.play (in, noteOn (1));
    ports.play (in, noteOn (2));
    EXPECT_TRUE (ports.waitUntilDelivered (in));
    EXPECT_EQ (callback.calls.load(), 1);
}

TEST (VirtualMidiPorts, UnpluggedPortsStayUsableButQuiet)
{
    CVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    const auto in = ports.plugInput ("FCB1010");
    const auto out = ports.plugOutput ("Synth");
    auto input = ports.openInput (in, &callback);
    auto output = ports.openOutput (out);
    input->start();

    output->sendMessageNow (noteOn (1));
    // After unplugging, both ports stay valid objects. The input delivers nothing more, and the
    // output's later sends are not recorded, so only note 1 is listed for out.
    ports.unplug (in);
    ports.unplug (out);
    ports.play (in, noteOn (2));
    output->sendMessageNow (noteOn (3));
    EXPECT_TRUE (ports.waitUntilDelivered (in));

    EXPECT_EQ (callback.count(), 0u);
    ASSERT_EQ (ports.getSent (out).size(), 1u);
    EXPECT_EQ (ports.getSent (out)[0].getNoteNumber(), 1);
    input->stop();
}

TEST (VirtualMidiPorts, OutputsRecordWhatEveryPortSent)
{
    CVirtualMidiPorts ports;
    const auto out = ports.plugOutput ("Synth");
    const auto other = ports.plugOutput ("Other");
    {
        // The first port is closed before the second opens. The device's record keeps the sends of
        // both, in order, and the open count is 2.
        auto first = ports.openOutput (out);
        first->sendMessageNow (noteOn (1));
    }
    auto second = ports.openOutput (out);
    second->sendMessageNow (juce::MidiMessage::createSysExMessage ("\x01\x02", 2));
    // A temporary port serves the second device, so its record is separate from out's.
    ports.openOutput (other)->sendMessageNow (noteOn (9));

    const auto sent = ports.getSent (out);
    ASSERT_EQ (sent.size(), 2u);
    EXPECT_EQ (sent[0].getNoteNumber(), 1);
    EXPECT_TRUE (sent[1].isSysEx());
    EXPECT_EQ (ports.getOpenCount (out), 2);

    // clearSent() empties the record of every output device, not just one.
    ports.clearSent();
    EXPECT_TRUE (ports.getSent (out).empty());
    EXPECT_TRUE (ports.getSent (other).empty());
}

TEST (VirtualMidiPorts, PortsOutliveTheBackEndThatOpenedThem)
{
    RecordingMidiCallback callback;
    std::unique_ptr<CMidiInputPort> input;
    std::unique_ptr<CMidiOutputPort> output;
    {
        // The ports are opened through CMidiPorts::getCurrent(). The back end is then replaced,
        // and the test's own shared pointer ends with the block.
        auto ports = std::make_shared<CVirtualMidiPorts>();
        CMidiPorts::setCurrent (ports);
        input = CMidiPorts::getCurrent().openInput (ports->plugInput ("FCB1010"), &callback);
        output = CMidiPorts::getCurrent().openOutput (ports->plugOutput ("Synth"));
        input->start();
        ports->play (input->getIdentifier(), noteOn (1));
        ASSERT_TRUE (ports->waitUntilDelivered (input->getIdentifier()));
        CMidiPorts::setCurrent (std::make_shared<CVirtualMidiPorts>());
    }

    // Sending, stopping, restarting and destroying ports whose back end is no longer current must
    // still work, and no further message reaches the callback.
    output->sendMessageNow (noteOn (2));
    input->stop();
    input->start();
    input.reset();
    output.reset();
    // Clearing the installed back end makes the next getCurrent() choose afresh, so later tests do
    // not inherit this one.
    CMidiPorts::setCurrent (nullptr);
    EXPECT_EQ (callback.count(), 1u);
}
