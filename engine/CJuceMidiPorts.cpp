#include "engine/CJuceMidiPorts.h"

#include "engine/CMidiInputQueue.h"

#include <alsa/asoundlib.h>

const char* const CJuceMidiPorts::unavailableMessage = "MIDI ports are unavailable: the ALSA sequencer does not open";
const char* const CJuceMidiPorts::availableMessage = "MIDI ports are available again.";

namespace
{
void quietAlsaError (const char*, int, const char*, int, const char*, ...) {}

/** Opens the sequencer as JUCE does and closes it again; alsa-lib's own printing of a failure
    is held back meanwhile, the caller says what it means. */
int openAlsaSequencer()
{
    const auto previous = snd_lib_error;
    snd_lib_error_set_handler (quietAlsaError);

    snd_seq_t* handle = nullptr;
    const int result = snd_seq_open (&handle, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);

    if (result == 0)
        snd_seq_close (handle);

    snd_lib_error_set_handler (previous);
    return result < 0 ? result : 0;
}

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

CJuceMidiPorts::CJuceMidiPorts (SequencerProbe probeToUse)
    : probe (probeToUse != nullptr ? std::move (probeToUse) : SequencerProbe (openAlsaSequencer))
{
}

bool CJuceMidiPorts::sequencerOpens()
{
    const std::lock_guard<std::mutex> lock (mutex);

    if (trusted)
        return true;

    if (const int error = probe(); error != 0)
    {
        if (! saidUnavailable)
            juce::Logger::writeToLog (juce::String (unavailableMessage) + " (" + snd_strerror (error) + ").");

        saidUnavailable = true;
        return false;
    }

    if (saidUnavailable)
        juce::Logger::writeToLog (availableMessage);

    saidUnavailable = false;
    trusted = true;
    return true;
}

template <typename Device>
juce::Array<CMidiPortInfo> CJuceMidiPorts::listDevices()
{
    if (! sequencerOpens())
        return {};

    auto devices = toPortInfos (Device::getAvailableDevices());

    // No device may mean no sequencer any more: it is asked before JUCE again.
    if (devices.isEmpty())
    {
        const std::lock_guard<std::mutex> lock (mutex);
        trusted = false;
    }

    return devices;
}

juce::Array<CMidiPortInfo> CJuceMidiPorts::getInputDevices()
{
    return listDevices<juce::MidiInput>();
}

juce::Array<CMidiPortInfo> CJuceMidiPorts::getOutputDevices()
{
    return listDevices<juce::MidiOutput>();
}

std::unique_ptr<CMidiInputPort> CJuceMidiPorts::openInput (const juce::String& identifier,
                                                           juce::MidiInputCallback* callback)
{
    if (! sequencerOpens())
        return nullptr;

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
    if (! sequencerOpens() || findDevice<juce::MidiOutput> (identifier).identifier.isEmpty())
        return nullptr;

    if (auto output = juce::MidiOutput::openDevice (identifier))
        return std::make_unique<JuceOutputPort> (std::move (output));
    return nullptr;
}
