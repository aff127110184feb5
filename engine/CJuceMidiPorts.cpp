#include "engine/CJuceMidiPorts.h"

#include "engine/CMidiInputQueue.h"

namespace
{
juce::Array<CMidiPortInfo> toPortInfos (const juce::Array<juce::MidiDeviceInfo>& devices)
{
    juce::Array<CMidiPortInfo> result;
    for (const auto& device : devices)
        result.add ({ device.name, device.identifier });
    return result;
}

/** JUCE calls its input callback on its own MIDI thread, which this port uses as the
    input's thread: it hands every message to the port's queue. */
class JuceInputPort final : public CMidiInputPort, private juce::MidiInputCallback
{
public:
    JuceInputPort (const juce::MidiDeviceInfo& deviceInfo, juce::MidiInputCallback* receiver)
        : info (deviceInfo), queue (receiver)
    {
    }

    ~JuceInputPort() override
    {
        stop();
        // Deleting JUCE's input waits for a callback in progress, which the stopped queue
        // no longer holds back.
        input.reset();
    }

    bool open()
    {
        input = juce::MidiInput::openDevice (info.identifier, this);
        return input != nullptr;
    }

    juce::String getName() const override { return info.name; }
    juce::String getIdentifier() const override { return info.identifier; }

    void start() override
    {
        queue.start();
        input->start();
    }

    void stop() override
    {
        queue.stop();
        if (input != nullptr)
            input->stop();
    }

private:
    void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message) override
    {
        queue.post (message, maxWaitForRoomMs);
    }

    // JUCE's MIDI thread serves every input and holds a lock of JUCE's while it delivers, which
    // the message thread takes to open or close any port: waiting for room without end could
    // wait for a message thread that waits for us. Past this, the message is lost.
    static constexpr int maxWaitForRoomMs = 250;

    const juce::MidiDeviceInfo info;
    CMidiInputQueue queue;
    std::unique_ptr<juce::MidiInput> input;
};

class JuceOutputPort final : public CMidiOutputPort
{
public:
    explicit JuceOutputPort (std::unique_ptr<juce::MidiOutput> out) : output (std::move (out)) {}

    juce::String getName() const override { return output->getName(); }
    juce::String getIdentifier() const override { return output->getIdentifier(); }
    void sendMessageNow (const juce::MidiMessage& message) override { output->sendMessageNow (message); }

    // juce::MidiOutput keeps to itself whether a message was written, so this port cannot tell.
    bool hasFailed() const override { return false; }

private:
    std::unique_ptr<juce::MidiOutput> output;
};

template <typename Device>
juce::MidiDeviceInfo findDevice (const juce::String& identifier)
{
    for (const auto& device : Device::getAvailableDevices())
        if (device.identifier == identifier)
            return device;
    return {};
}
} // namespace

juce::Array<CMidiPortInfo> CJuceMidiPorts::getInputDevices()
{
    return toPortInfos (juce::MidiInput::getAvailableDevices());
}

juce::Array<CMidiPortInfo> CJuceMidiPorts::getOutputDevices()
{
    return toPortInfos (juce::MidiOutput::getAvailableDevices());
}

std::unique_ptr<CMidiInputPort> CJuceMidiPorts::openInput (const juce::String& identifier,
                                                           juce::MidiInputCallback* callback)
{
    const auto info = findDevice<juce::MidiInput> (identifier);
    if (info.identifier.isEmpty())
        return nullptr;

    auto port = std::make_unique<JuceInputPort> (info, callback);
    if (! port->open())
        return nullptr;
    return port;
}

std::unique_ptr<CMidiOutputPort> CJuceMidiPorts::openOutput (const juce::String& identifier)
{
    if (findDevice<juce::MidiOutput> (identifier).identifier.isEmpty())
        return nullptr;

    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputPort> (std::move (output));
    return nullptr;
}
