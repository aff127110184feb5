/*
 * Tests CMidiDevices against virtual MIDI ports that the tests plug, unplug, rename and make fail.
 * The manager keeps lists of wanted input and output names. It opens or closes matching devices
 * only when an update or its rescan timer runs, and tells listeners of each opening and closing.
 * Most tests are written once over a Side, a table of function pointers, and run for both inputs
 * and outputs. The rest cover callback delivery, listener order, destruction, sending and back-end
 * replacement, with the manager held in a unique_ptr so a test can destroy it early.
 */
#include "engine/CMidiDevices.h"
#include "support/MidiTestUtils.h"

#include <gtest/gtest.h>

using miditest::RecordingMidiCallback;

namespace
{
/** Writes down what the manager tells its listeners, as "opened X" / "closed X". */
class RecordingListener : public CMidiDevices::Listener
{
public:
    void midiInputOpened (const juce::String& name, CMidiInputPort*) override { events.add ("in opened " + name); }
    void midiInputClosed (const juce::String& name) override { events.add ("in closed " + name); }
    void midiOutputOpened (const juce::String& name, CMidiOutputPort*) override { events.add ("out opened " + name); }
    void midiOutputClosed (const juce::String& name) override { events.add ("out closed " + name); }

    // Returns the events recorded since the last take and clears them, so each check sees only
    // what the steps since the previous check caused.
    juce::StringArray take()
    {
        auto result = events;
        events.clear();
        return result;
    }

    juce::StringArray events;
};

/** Inputs and outputs are managed alike; a side names the operations of one of them. */
struct Side
{
    const char* label;
    juce::String (*plug) (CVirtualMidiPorts&, const juce::String& name);
    void (*want) (CMidiDevices&, const juce::String& name);
    void (*unwant) (CMidiDevices&, const juce::String& name);
    void (*clear) (CMidiDevices&);
    void (*update) (CMidiDevices&);
    const juce::StringArray& (*wanted) (const CMidiDevices&);
    /** Identifier of the open device of that name; empty when none is open. */
    juce::String (*openIdentifier) (const CMidiDevices&, const juce::String& name);
    // The prefix RecordingListener puts before "opened" and "closed" for this side, "in" or "out".
    const char* eventPrefix;
};

// googletest calls this to print a parameter, so failing cases name the side by its label.
void PrintTo (const Side& side, std::ostream* os) { *os << side.label; }

template <typename Port>
juce::String identifierOf (const Port* port)
{
    // A null port means nothing of that name is open, which openIdentifier reports as an empty
    // string.
    return port == nullptr ? juce::String() : port->getIdentifier();
}

const Side inputs {
    "inputs",
    [] (CVirtualMidiPorts& p, const juce::String& name) { return p.plugInput (name); },
    [] (CMidiDevices& d, const juce::String& name) { d.addWantedInput (name); },
    [] (CMidiDevices& d, const juce::String& name) { d.removeWantedInput (name); },
    [] (CMidiDevices& d) { d.clearWantedInputs(); },
    [] (CMidiDevices& d) { d.updateInputs(); },
    [] (const CMidiDevices& d) -> const juce::StringArray& { return d.getWantedInputs(); },
    [] (const CMidiDevices& d, const juce::String& name) { return identifierOf (d.getOpenInput (name)); },
    "in"
};
const Side outputs {
    "outputs",
    [] (CVirtualMidiPorts& p, const juce::String& name) { return p.plugOutput (name); },
    [] (CMidiDevices& d, const juce::String& name) { d.addWantedOutput (name); },
    [] (CMidiDevices& d, const juce::String& name) { d.removeWantedOutput (name); },
    [] (CMidiDevices& d) { d.clearWantedOutputs(); },
    [] (CMidiDevices& d) { d.updateOutputs(); },
    [] (const CMidiDevices& d) -> const juce::StringArray& { return d.getWantedOutputs(); },
    [] (const CMidiDevices& d, const juce::String& name) { return identifierOf (d.getOpenOutput (name)); },
    "out"
};

class MidiDevicesTest : public ::testing::Test
{
protected:
    // The member initialiser has already built the manager when this body runs, so the listener is
    // registered on a live object.
    MidiDevicesTest() { devices->addListener (&listener); }

    // Members are built in declaration order and destroyed in reverse, so the ports, callback and
    // listener exist before the manager and outlive it.
    miditest::ScopedVirtualMidiPorts ports;
    RecordingMidiCallback callback;
    RecordingListener listener;
    std::unique_ptr<CMidiDevices> devices = std::make_unique<CMidiDevices> (&callback);
};

class MidiDevicesSideTest : public MidiDevicesTest, public ::testing::WithParamInterface<Side>
{
protected:
    // Bound to this instance's parameter; the helpers below forward each call to it with the
    // fixture's ports or manager.
    const Side& side = GetParam();

    juce::String plug (const juce::String& name) { return side.plug (*ports, name); }
    void want (const juce::String& name) { side.want (*devices, name); }
    void unwant (const juce::String& name) { side.unwant (*devices, name); }
    void update() { side.update (*devices); }
    juce::String openId (const juce::String& name) const { return side.openIdentifier (*devices, name); }
    juce::String event (const char* what, const juce::String& name) const
    {
        // Builds the string RecordingListener writes, for example "in opened FCB1010".
        return juce::String (side.eventPrefix) + " " + what + " " + name;
    }
};
} // namespace

TEST_P (MidiDevicesSideTest, WantedDeviceOpensAtTheUpdateAfterItIsPlugged)
{
    // Wanting a name that is not plugged in opens nothing, and plugging alone does not open until
    // the next update.
    want ("FCB1010");
    update();
    EXPECT_EQ (openId ("FCB1010"), "");

    const auto id = plug ("FCB1010");
    EXPECT_EQ (openId ("FCB1010"), "");
    update();
    EXPECT_EQ (openId ("FCB1010"), id);
    EXPECT_TRUE (ports->isOpen (id));
    EXPECT_EQ (listener.take(), juce::StringArray (event ("opened", "FCB1010")));

    // A further update leaves the open device alone: its open count stays at one and no event is
    // sent.
    update();
    EXPECT_EQ (ports->getOpenCount (id), 1);
    EXPECT_TRUE (listener.take().isEmpty());
}

TEST_P (MidiDevicesSideTest, UnpluggedDeviceClosesAndReopensWhenPluggedBack)
{
    want ("FCB1010");
    const auto first = plug ("FCB1010");
    update();

    ports->unplug (first);
    update();
    EXPECT_EQ (openId ("FCB1010"), "");
    EXPECT_FALSE (ports->isOpen (first));
    // Unplugging closes the device but keeps its name wanted, which is why the next plug and
    // update open the new identifier.
    EXPECT_TRUE (side.wanted (*devices).contains ("FCB1010"));

    const auto second = plug ("FCB1010");
    update();
    EXPECT_EQ (openId ("FCB1010"), second);
    // Nothing has been taken since the start, so all three events are listed in order.
    EXPECT_EQ (listener.take(), (juce::StringArray { event ("opened", "FCB1010"), event ("closed", "FCB1010"),
                                                     event ("opened", "FCB1010") }));
}

TEST_P (MidiDevicesSideTest, DevicePluggedBackWithinOneRescanIsReopened)
{
    want ("FCB1010");
    const auto first = plug ("FCB1010");
    update();
    listener.take();

    // Both changes fall between two updates; the single update closes the stale port before
    // opening the new one.
    ports->unplug (first);
    const auto second = plug ("FCB1010");
    update();

    EXPECT_FALSE (ports->isOpen (first));
    EXPECT_EQ (openId ("FCB1010"), second);
    EXPECT_EQ (listener.take(), (juce::StringArray { event ("closed", "FCB1010"), event ("opened", "FCB1010") }));
}

TEST_P (MidiDevicesSideTest, OfTwoDevicesWithOneNameOnlyTheFirstOpensOnce)
{
    const auto first = plug ("Twin");
    const auto second = plug ("Twin");
    want ("Twin");
    // The second update neither switches to nor adds the other port of the same name.
    update();
    update();

    EXPECT_EQ (openId ("Twin"), first);
    EXPECT_EQ (ports->getOpenCount (first), 1);
    EXPECT_EQ (ports->getOpenCount (second), 0);

    // When the first goes, the second is now the first listed under the name.
    ports->unplug (first);
    update();
    EXPECT_EQ (openId ("Twin"), second);
}

TEST_P (MidiDevicesSideTest, NameWantedTwiceOpensOnce)
{
    const auto id = plug ("Synth");
    want ("Synth");
    // Adding the name twice still yields one opening and one event, and one removal closes it.
    want ("Synth");
    update();
    update();

    EXPECT_EQ (ports->getOpenCount (id), 1);
    EXPECT_EQ (listener.take().size(), 1);

    // Wanted once, so one removal is enough to close it.
    unwant ("Synth");
    update();
    EXPECT_FALSE (ports->isOpen (id));
}

TEST_P (MidiDevicesSideTest, FailingOpenIsRetriedAtTheNextUpdate)
{
    const auto id = plug ("Synth");
    // A failed open is not reported and not counted as open, so the same name is tried again at
    // the next update.
    ports->setFailOpen (id, true);
    want ("Synth");
    update();
    EXPECT_EQ (openId ("Synth"), "");
    EXPECT_TRUE (listener.take().isEmpty());

    ports->setFailOpen (id, false);
    update();
    EXPECT_EQ (openId ("Synth"), id);
}

TEST_P (MidiDevicesSideTest, DeviceNoLongerWantedClosesAtTheNextUpdate)
{
    const auto a = plug ("A");
    const auto b = plug ("B");
    want ("A");
    want ("B");
    update();

    unwant ("A");
    // Removing a name closes nothing until the update.
    EXPECT_TRUE (ports->isOpen (a));
    update();
    EXPECT_FALSE (ports->isOpen (a));
    EXPECT_TRUE (ports->isOpen (b));

    // Clearing the list closes the remaining device at the next update.
    side.clear (*devices);
    update();
    EXPECT_FALSE (ports->isOpen (b));
}

TEST_P (MidiDevicesSideTest, RenamedDeviceFollowsItsName)
{
    const auto id = plug ("Old");
    want ("New");
    update();
    EXPECT_EQ (openId ("New"), "");

    // Each update matches devices by their current names: renaming onto the wanted name opens the
    // device and renaming away closes it.
    ports->rename (id, "New");
    update();
    EXPECT_EQ (openId ("New"), id);

    ports->rename (id, "Old");
    update();
    EXPECT_EQ (openId ("New"), "");
    EXPECT_FALSE (ports->isOpen (id));
}

TEST_P (MidiDevicesSideTest, EmptyNameNeverMatches)
{
    // An empty name is both plugged and wanted, yet the update must not open it.
    const auto id = plug ("");
    want ("");
    update();
    EXPECT_FALSE (ports->isOpen (id));
}

// Names the instances after each side's label, so results read as inputs and outputs.
INSTANTIATE_TEST_SUITE_P (Sides, MidiDevicesSideTest, ::testing::Values (inputs, outputs),
                          [] (const auto& info) { return std::string (info.param.label); });

TEST_F (MidiDevicesTest, ReopenedInputStillDeliversToTheCallback)
{
    devices->addWantedInput ("FCB1010");
    const auto first = ports->plugInput ("FCB1010");
    devices->updateInputs();
    ports->play (first, juce::MidiMessage::noteOn (1, 1, (juce::uint8) 100));
    // Delivery is asynchronous, so the test waits until the message has been delivered before
    // unplugging the port.
    ASSERT_TRUE (ports->waitUntilDelivered (first));

    ports->unplug (first);
    const auto second = ports->plugInput ("FCB1010");
    devices->updateInputs();
    ports->play (second, juce::MidiMessage::noteOn (1, 2, (juce::uint8) 100));
    ASSERT_TRUE (ports->waitUntilDelivered (second));

    // Both messages reach the same callback, the second from the reopened port with note 2.
    const auto received = callback.getMessages();
    ASSERT_EQ (received.size(), 2u);
    EXPECT_EQ (received[1].getNoteNumber(), 2);
}

TEST_F (MidiDevicesTest, SwitchingTheWantedInputTakesOneUpdate)
{
    const auto old = ports->plugInput ("Old");
    const auto fresh = ports->plugInput ("New");
    devices->addWantedInput ("Old");
    devices->updateInputs();
    listener.take();

    devices->removeWantedInput ("Old");
    devices->addWantedInput ("New");
    // One update both closes the dropped name and opens the new one, and the closing is reported
    // first.
    devices->updateInputs();

    EXPECT_FALSE (ports->isOpen (old));
    EXPECT_TRUE (ports->isOpen (fresh));
    EXPECT_EQ (listener.take(), (juce::StringArray { "in closed Old", "in opened New" }));
}

TEST_F (MidiDevicesTest, ListenersAreGivenTheOpenPortAndClosingIsInNameOrder)
{
    struct PortCheck : RecordingListener
    {
        void midiInputOpened (const juce::String& name, CMidiInputPort* input) override
        {
            // The manager must already return this same non-null port when the listener is told,
            // so a listener can call getOpenInput from within the callback.
            ok = ok && devices->getOpenInput (name) == input && input != nullptr;
            RecordingListener::midiInputOpened (name, input);
        }
        CMidiDevices* devices = nullptr;
        bool ok = true;
    } check;
    check.devices = devices.get();
    devices->addListener (&check);

    for (auto* name : { "C", "A", "B" })
    {
        ports->plugInput (name);
        devices->addWantedInput (name);
    }
    devices->updateInputs();
    EXPECT_TRUE (check.ok);
    // Openings follow the order in which names were wanted, C, A, B; the closings below come in
    // name order.
    EXPECT_EQ (check.take(), (juce::StringArray { "in opened C", "in opened A", "in opened B" }));

    devices->clearWantedInputs();
    devices->updateInputs();
    EXPECT_EQ (check.take(), (juce::StringArray { "in closed A", "in closed B", "in closed C" }));
    // check lives on this test's stack while the fixture's manager outlives the body, so it is
    // removed before it goes out of scope.
    devices->removeListener (&check);
}

TEST_F (MidiDevicesTest, DestructorClosesEverythingAndInputsFallSilent)
{
    const auto in = ports->plugInput ("FCB1010");
    const auto out = ports->plugOutput ("Synth");
    devices->addWantedInput ("FCB1010");
    devices->addWantedOutput ("Synth");
    devices->updateInputs();
    devices->updateOutputs();
    listener.take();

    // Destroying the manager closes the input, then the output, and tells the listener, which is
    // still alive.
    devices.reset();

    EXPECT_FALSE (ports->isOpen (in));
    EXPECT_FALSE (ports->isOpen (out));
    EXPECT_EQ (listener.take(), (juce::StringArray { "in closed FCB1010", "out closed Synth" }));

    // The port still delivers, but nothing reaches the callback once the manager is gone.
    ports->play (in, juce::MidiMessage::noteOn (1, 1, (juce::uint8) 100));
    EXPECT_TRUE (ports->waitUntilDelivered (in));
    EXPECT_EQ (callback.count(), 0u);
}

TEST_F (MidiDevicesTest, SendAllNotesOffGoesOnlyToAnOpenOutput)
{
    const auto out = ports->plugOutput ("Synth");
    // Sent before the output is open, so it is dropped rather than queued. "Other" is not open and
    // channels 0 and 17 are out of range, which leaves one message.
    devices->sendAllNotesOff ("Synth", 3); // not open yet
    devices->addWantedOutput ("Synth");
    devices->updateOutputs();

    devices->sendAllNotesOff ("Synth", 3);
    devices->sendAllNotesOff ("Other", 3);
    devices->sendAllNotesOff ("Synth", 0);
    devices->sendAllNotesOff ("Synth", 17);

    const auto sent = ports->getSent (out);
    ASSERT_EQ (sent.size(), 1u);
    // Channel 3 gives status 0xB2 (0xB0 plus channel minus one), then controller 0x7B, the MIDI
    // all-notes-off controller, with value 0.
    EXPECT_EQ (miditest::bytesOf (sent[0]), (std::vector<juce::uint8> { 0xB2, 0x7B, 0x00 }));
}

TEST_F (MidiDevicesTest, OutputThatFailedToWriteIsOpenedAgainUnderTheSameIdentifier)
{
    // As a system that hands a replugged interface its old identifier: only the failed write
    // tells that the handle is dead.
    const auto out = ports->plugOutput ("Synth");
    devices->addWantedOutput ("Synth");
    devices->updateOutputs();
    listener.take();

    // An update with a working output neither closes nor reopens it.
    devices->updateOutputs();
    EXPECT_TRUE (listener.take().isEmpty()) << "a working output is kept";

    ports->setFailSend (out, true);
    // The failed write marks the output dead. The next update closes it and opens it again under
    // the same identifier, raising the open count to two.
    devices->getOpenOutput ("Synth")->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
    ports->setFailSend (out, false);
    devices->updateOutputs();
    EXPECT_EQ (listener.take(), (juce::StringArray { "out closed Synth", "out opened Synth" }));
    EXPECT_EQ (ports->getOpenCount (out), 2);

    devices->getOpenOutput ("Synth")->sendMessageNow (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 2));
    // Only the message written after reopening is recorded for the port.
    const auto sent = ports->getSent (out);
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (miditest::bytesOf (sent[0]), (std::vector<juce::uint8> { 0x90, 62, 2 }));
}

TEST_F (MidiDevicesTest, HasDevicesFollowsTheSystemList)
{
    // These queries follow the system list at once, without an update in between.
    EXPECT_FALSE (devices->hasInputDevices());
    EXPECT_FALSE (devices->hasOutputDevices());
    const auto in = ports->plugInput ("Any");
    EXPECT_TRUE (devices->hasInputDevices());
    EXPECT_FALSE (devices->hasOutputDevices());
    ports->plugOutput ("Any");
    EXPECT_TRUE (devices->hasOutputDevices());
    ports->unplug (in);
    EXPECT_FALSE (devices->hasInputDevices());
}

TEST_F (MidiDevicesTest, ChangeMessageOnlyWhenSomethingOpenedOrClosed)
{
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++changes; }
        int changes = 0;
    } counter;
    devices->addChangeListener (&counter);

    devices->addWantedOutput ("Synth");
    devices->updateOutputs();
    // Draining the message queue first ensures a pending change message would have been counted;
    // none is expected because nothing opened.
    ASSERT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (counter.changes, 0);

    ports->plugOutput ("Synth");
    devices->updateOutputs();
    // Change messages arrive asynchronously, so messages are pumped until the count reaches one or
    // two seconds pass.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return counter.changes == 1; }, 2000));

    devices->removeChangeListener (&counter);
}

TEST_F (MidiDevicesTest, RescanTimerPicksUpAPluggedDevice)
{
    devices->addWantedOutput ("Synth");
    const auto id = ports->plugOutput ("Synth");
    // No update is called here: the rescan timer alone must open the device within three periods.
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return ports->isOpen (id); }, CMidiDevices::rescanPeriodMs * 3));
}

TEST_F (MidiDevicesTest, ReplacedBackEndIsTakenAtTheNextUpdate)
{
    const auto oldId = ports->plugOutput ("Synth");
    devices->addWantedOutput ("Synth");
    devices->updateOutputs();

    auto replacement = std::make_shared<CVirtualMidiPorts>();
    const auto newId = replacement->plugOutput ("Synth");
    // Making the replacement current leaves the old port open until the next update, which closes
    // it and opens the same name on the new back end.
    CMidiPorts::setCurrent (replacement);
    devices->updateOutputs();

    EXPECT_FALSE (ports->isOpen (oldId));
    EXPECT_TRUE (replacement->isOpen (newId));
    devices.reset();
}
