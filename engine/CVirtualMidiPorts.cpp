#include "engine/CVirtualMidiPorts.h"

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

struct Device
{
    juce::String name;
    juce::String identifier;
    bool isInput = false;
    bool plugged = true;
    bool failOpen = false;
    bool failSend = false;
    int openCount = 0;
    int openPorts = 0;
    int delivered = 0;
    int inDelivery = 0; // messages inside the receiver's callback now
    int pending = 0; // played messages not yet delivered or dropped
    std::vector<juce::MidiMessage> sent;
    std::vector<CMidiInputRelay*> startedRelays;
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

class CVirtualMidiPorts::InputPort final : public CMidiInputPort, private juce::MidiInputCallback
{
public:
    InputPort (std::shared_ptr<Impl> sharedState, std::shared_ptr<Device> dev, juce::MidiInputCallback* receiver)
        : impl (std::move (sharedState)),
          device (std::move (dev)),
          name (device->name),
          identifier (device->identifier),
          callback (receiver),
          relay ("Virtual MIDI in", this, [this] { messageDone(); })
    {
    }

    ~InputPort() override
    {
        stop();
        impl->close (*device);
    }

    juce::String getName() const override { return name; }
    juce::String getIdentifier() const override { return identifier; }

    void start() override
    {
        relay.start();
        const std::lock_guard<std::mutex> lock (impl->mutex);
        auto& relays = device->startedRelays;
        if (std::find (relays.begin(), relays.end(), &relay) == relays.end())
            relays.push_back (&relay);
    }

    void stop() override
    {
        {
            const std::lock_guard<std::mutex> lock (impl->mutex);
            auto& relays = device->startedRelays;
            relays.erase (std::remove (relays.begin(), relays.end(), &relay), relays.end());
        }
        relay.stop();
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        {
            const std::lock_guard<std::mutex> lock (impl->mutex);
            if (! device->plugged)
                return;
        }

        {
            const std::lock_guard<std::mutex> lock (impl->mutex);
            ++device->inDelivery;
        }

        if (callback != nullptr)
            callback->handleIncomingMidiMessage (nullptr, message);

        const std::lock_guard<std::mutex> lock (impl->mutex);
        --device->inDelivery;
        ++device->delivered;
    }

    void messageDone()
    {
        const std::lock_guard<std::mutex> lock (impl->mutex);
        --device->pending;
    }

    const std::shared_ptr<Impl> impl;
    const std::shared_ptr<Device> device;
    const juce::String name;
    const juce::String identifier;
    juce::MidiInputCallback* const callback;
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

    for (auto* relay : device->startedRelays)
        if (relay->post (message))
            ++device->pending;
}

bool CVirtualMidiPorts::waitUntilDelivered (const juce::String& inputIdentifier, int timeoutMs)
{
    std::shared_ptr<Device> device;
    {
        const std::lock_guard<std::mutex> lock (impl->mutex);
        device = impl->find (inputIdentifier);
    }
    if (device == nullptr)
        return true;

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

        // A callback may be waiting for the message-manager lock, which only the message
        // loop can hand over.
        if (juce::MessageManager::existsAndIsCurrentThread())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
        else
            juce::Thread::sleep (1);
    }
}

std::vector<juce::MidiMessage> CVirtualMidiPorts::getSent (const juce::String& outputIdentifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    if (auto device = impl->find (outputIdentifier))
        return device->sent;
    return {};
}

void CVirtualMidiPorts::clearSent()
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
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

int CVirtualMidiPorts::getDeliveriesInProgress (const juce::String& inputIdentifier) const
{
    const std::lock_guard<std::mutex> lock (impl->mutex);
    auto device = impl->find (inputIdentifier);
    return device == nullptr ? 0 : device->inDelivery;
}

bool CVirtualMidiPorts::waitUntilDelivering (const juce::String& inputIdentifier, int timeoutMs) const
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (getDeliveriesInProgress (inputIdentifier) == 0)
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
    return device == nullptr ? 0 : device->delivered;
}
