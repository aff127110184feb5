/*
 * Simulates MIDI devices in memory. An Impl shared by the back end and every open port keeps each
 * Device under one mutex, so ports keep working after the back end goes away. A played message
 * goes from play(), under that mutex, into the relay of each started input port. The relay's
 * thread posts it into the port's bounded queue, waiting there when the queue is full, and the
 * queue delivers it to the receiver on the message thread. Each accepted message raises the
 * device's pending count; delivery, refusal by the queue or a drop on stop lowers it, and
 * waitUntilDelivered polls that count.
 */
#include "engine/CVirtualMidiPorts.h"

#include "engine/CMidiInputQueue.h"
#include "engine/CMidiInputRelay.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

namespace
{
// Identifiers are never reused, not even by another instance, so that a device plugged in
// again under the same name is a new device to everything above.
std::atomic<int> nextDeviceNumber { 1 };

/** A started input port as the device that plays into it sees it. */
class PlayedInput
{
public:
    virtual ~PlayedInput() = default;
    /** Called under the shared mutex; false when the port dropped the message. */
    virtual bool play (const juce::MidiMessage& message) = 0;
    virtual bool isHeldBack() const = 0;
};

struct Device
{
    juce::String name;
    juce::String identifier;
    bool isInput = false;
    bool plugged = true;
    bool failOpen = false;
    bool failSend = false;
    // openCount counts every successful open and never falls, while openPorts falls again as each
    // port closes.
    int openCount = 0;
    int openPorts = 0;
    int delivered = 0;
    int pending = 0; // played messages not yet delivered or dropped
    std::vector<juce::MidiMessage> sent;
    // Raw pointers to started ports; each port removes its own in stop(), which its destructor
    // also calls.
    std::vector<PlayedInput*> startedPorts;
};
} // namespace

struct CVirtualMidiPorts::Impl
{
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Device>> listed;               // plugged devices, in plugging order
    std::map<juce::String, std::shared_ptr<Device>> byIdentifier; // every device ever plugged here

    std::shared_ptr<Device> find (const juce::String& identifier) const
    {
        const auto it = byIdentifier.find (identifier);
        return it == byIdentifier.end() ? nullptr : it->second;
    }

    juce::String plug (const juce::String& name, bool isInput)
    {
        auto device = std::make_shared<Device>();
        device->name = name;
        device->isInput = isInput;
        // The counter is shared by both kinds and by every instance: if the first device plugged
        // in the process is an input it is "virtual-in-1", and an output plugged next is
        // "virtual-out-2".
        device->identifier = juce::String (isInput ? "virtual-in-" : "virtual-out-") + juce::String (nextDeviceNumber++);

        const std::lock_guard<std::mutex> lock (mutex);
        listed.push_back (device);
        byIdentifier[device->identifier] = device;
        return device->identifier;
    }

    juce::Array<CMidiPortInfo> list (bool inputs) const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        juce::Array<CMidiPortInfo> result;
        for (const auto& device : listed)
            if (device->isInput == inputs)
                result.add ({ device->name, device->identifier });
        return result;
    }

    /** The plugged device of that kind, counted as opened; null when it cannot be opened. */
    std::shared_ptr<Device> open (const juce::String& identifier, bool isInput)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        auto device = find (identifier);
        if (device == nullptr || device->isInput != isInput || ! device->plugged || device->failOpen)
            return nullptr;
        ++device->openCount;
        ++device->openPorts;
        return device;
    }

    void close (Device& device)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        --device.openPorts;
    }
};

// The port sits at both ends of the path: as a PlayedInput it receives from play(), and as the
// queue's receiver it gets each message back on the message thread and passes it on to its own
// callback.
class CVirtualMidiPorts::InputPort final : public CMidiInputPort, private PlayedInput, private juce::MidiInputCallback
{
public:
    InputPort (std::shared_ptr<Impl> sharedState, std::shared_ptr<Device> dev, juce::MidiInputCallback* receiver)
        : impl (std::move (sharedState)),
          device (std::move (dev)),
          name (device->name),
          identifier (device->identifier),
          callback (receiver),
          queue (this),
          relay ("Virtual MIDI in", [this] (const juce::MidiMessage& m) { postFromInputThread (m); })
    {
    }

    ~InputPort() override
    {
        // Stopping first takes the port out of startedPorts before close lowers openPorts.
        stop();
        impl->close (*device);
    }

    juce::String getName() const override { return name; }
    juce::String getIdentifier() const override { return identifier; }

    void start() override
    {
        // The queue and the relay start before the port is registered, so any message play() hands
        // it can be accepted; the search keeps a second start() from registering it twice.
        queue.start();
        relay.start();
        const std::lock_guard<std::mutex> lock (impl->mutex);
        auto& ports = device->startedPorts;
        PlayedInput* played = this;
        if (std::find (ports.begin(), ports.end(), played) == ports.end())
            ports.push_back (played);
    }

    void stop() override
    {
        {
            // Unregistering first keeps new plays from reaching the relay while it is being
            // stopped.
            const std::lock_guard<std::mutex> lock (impl->mutex);
            auto& ports = device->startedPorts;
            PlayedInput* played = this;
            ports.erase (std::remove (ports.begin(), ports.end(), played), ports.end());
        }

        // The queue first: it releases the input's thread if that waits for room.
        messagesDone (queue.stop());
        // Messages the relay thread still passes into the stopped queue are refused and counted in
        // postFromInputThread.
        messagesDone (relay.stop());
    }

private:
    // This runs under the shared mutex. relay.post only takes the relay's own lock and never waits
    // for room, so play() never blocks.
    bool play (const juce::MidiMessage& message) override { return relay.post (message); }
    bool isHeldBack() const override { return queue.isHoldingBack(); }

    void postFromInputThread (const juce::MidiMessage& message)
    {
        // A refused message is counted as done so that pending can still reach zero.
        if (! queue.post (message))
            messagesDone (1);
    }

    // On the message thread.
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        // The shared mutex is not held around the callback, which may call into these ports and
        // need that same mutex. A message that arrives after unplugging is resolved but neither
        // delivered nor counted.
        bool plugged = false;
        {
            const std::lock_guard<std::mutex> lock (impl->mutex);
            plugged = device->plugged;
        }

        if (plugged && callback != nullptr)
            callback->handleIncomingMidiMessage (nullptr, message);

        const std::lock_guard<std::mutex> lock (impl->mutex);
        if (plugged)
            ++device->delivered;
        // pending falls whether or not the message reached the callback.
        --device->pending;
    }

    void messagesDone (int count)
    {
        const std::lock_guard<std::mutex> lock (impl->mutex);
        device->pending -= count;
    }

    const std::shared_ptr<Impl> impl;
    const std::shared_ptr<Device> device;
    const juce::String name;
    const juce::String identifier;
    juce::MidiInputCallback* const callback;
    // The queue outlives the relay, whose thread posts into it.
    CMidiInputQueue queue;
    CMidiInputRelay relay;
};

class CVirtualMidiPorts::OutputPort final : public CMidiOutputPort
{
public:
    OutputPort (std::shared_ptr<Impl> sharedState, std::shared_ptr<Device> dev)
        : impl (std::move (sharedState)), device (std::move (dev)), name (device->name), identifier (device->identifier)
    {
    }

    ~OutputPort() override { impl->close (*device); }

    juce::String getName() const override { return name; }
    juce::String getIdentifier() const override { return identifier; }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> lock (impl->mutex);
        // A set failSend marks this port failed for good, since nothing clears failed. An
        // unplugged device drops the message without failing the port.
        if (device->failSend)
            failed = true;
        else if (device->plugged)
            device->sent.push_back (message);
    }

    bool hasFailed() const override
    {
        const std::lock_guard<std::mutex> lock (impl->mutex);
        return failed;
    }

private:
    const std::shared_ptr<Impl> impl;
    const std::shared_ptr<Device> device;
    const juce::String name;
    const juce::String identifier;
    bool failed = false; // guarded by the shared mutex
};

CVirtualMidiPorts::CVirtualMidiPorts() : impl (std::make_shared<Impl>()) {}

CVirtualMidiPorts::~CVirtualMidiPorts() = default;

juce::Array<CMidiPortInfo> CVirtualMidiPorts::getInputDevices() { return impl->list (true); }

juce::Array<CMidiPortInfo> CVirtualMidiPorts::getOutputDevices() { return impl->list (false); }

std::unique_ptr<CMidiInputPort> CVirtualMidiPorts::openInput (const juce::String& identifier,
                                                              juce::MidiInputCallback* callback)
{
    if (auto device = impl->open (identifier, true))
        return std::make_unique<InputPort> (impl, std::move (device), callback);
    return nullptr;
}

std::unique_ptr<CMidiOutputPort> CVirtualMidiPorts::openOutput (const juce::String& identifier)
{
    if (auto device = impl->open (identifier, false))
        return std::make_unique<OutputPort> (impl, std::move (device));
    return nullptr;
}

juce::String CVirtualMidiPorts::plugInput (const juce::String& name) { return impl->plug (name, true); }

juce::String CVirtualMidiPorts::plugOutput (const juce::String& name) { return impl->plug (name, false); }

void CVirtualMidiPorts::unplug (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // The device stays in byIdentifier, so open ports, sent messages and counts remain reachable
    // by its identifier.
    if (auto device = impl->find (identifier))
    {
        device->plugged = false;
        auto& listed = impl->listed;
        listed.erase (std::remove (listed.begin(), listed.end(), device), listed.end());
    }
}

void CVirtualMidiPorts::rename (const juce::String& identifier, const juce::String& newName)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    if (auto device = impl->find (identifier))
        device->name = newName;
}

void CVirtualMidiPorts::setFailOpen (const juce::String& identifier, bool fail)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    if (auto device = impl->find (identifier))
        device->failOpen = fail;
}

void CVirtualMidiPorts::setFailSend (const juce::String& outputIdentifier, bool fail)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    if (auto device = impl->find (outputIdentifier))
        device->failSend = fail;
}

void CVirtualMidiPorts::play (const juce::String& inputIdentifier, const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    auto device = impl->find (inputIdentifier);
    if (device == nullptr || ! device->isInput || ! device->plugged)
        return;

    // Only ports that accept the message raise pending; with no started port nothing is counted
    // and the message is lost.
    for (auto* port : device->startedPorts)
        if (port->play (message))
            ++device->pending;
}

bool CVirtualMidiPorts::waitUntilDelivered (const juce::String& inputIdentifier, int timeoutMs)
{
    std::shared_ptr<Device> device;
    {
        const std::lock_guard<std::mutex> lock (impl->mutex);
        device = impl->find (inputIdentifier);
    }
    // An identifier that was never plugged has nothing pending.
    if (device == nullptr)
        return true;

    // With a zero or negative timeout, pending is still checked once before giving up.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> lock (impl->mutex);
            if (device->pending <= 0)
                return true;
        }

        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        // Inputs deliver on the message thread: waiting there means running its loop.
        if (juce::MessageManager::existsAndIsCurrentThread())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        else
            juce::Thread::sleep (1);
    }
}

std::vector<juce::MidiMessage> CVirtualMidiPorts::getSent (const juce::String& outputIdentifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // Unplugged devices still return what they were sent.
    if (auto device = impl->find (outputIdentifier))
        return device->sent;
    return {};
}

void CVirtualMidiPorts::clearSent()
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    // Clears the record of every device ever plugged, unplugged ones included.
    for (auto& entry : impl->byIdentifier)
        entry.second->sent.clear();
}

int CVirtualMidiPorts::getOpenCount (const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    auto device = impl->find (identifier);
    return device == nullptr ? 0 : device->openCount;
}

bool CVirtualMidiPorts::isOpen (const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    auto device = impl->find (identifier);
    return device != nullptr && device->openPorts > 0;
}

bool CVirtualMidiPorts::isHeldBack (const juce::String& inputIdentifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    auto device = impl->find (inputIdentifier);
    if (device == nullptr)
        return false;

    // The shared mutex is held, so no port can leave startedPorts while its queue is asked.
    for (auto* port : device->startedPorts)
        if (port->isHeldBack())
            return true;
    return false;
}

bool CVirtualMidiPorts::waitUntilHeldBack (const juce::String& inputIdentifier, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    // Each check takes the mutex afresh; between checks it only sleeps, so deliveries depend on
    // the message thread running its own loop.
    while (! isHeldBack (inputIdentifier))
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

int CVirtualMidiPorts::getDeliveredCount (const juce::String& inputIdentifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    auto device = impl->find (inputIdentifier);
    // Messages that arrive after unplugging are not counted here.
    return device == nullptr ? 0 : device->delivered;
}
