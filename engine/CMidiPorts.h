#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** A MIDI device as the system lists it: its name (which may repeat) and its identifier. */
struct CMidiPortInfo
{
    juce::String name;
    juce::String identifier;
};

/** An open MIDI input. Its own thread reads the device and hands each message to a queue
    (CMidiInputQueue), from which the callback given at opening receives it on the message
    thread, in the order the device sent them, between start() and stop(). The callback's
    source argument is null. */
class CMidiInputPort
{
public:
    virtual ~CMidiInputPort() = default;

    virtual juce::String getName() const = 0;
    virtual juce::String getIdentifier() const = 0;

    virtual void start() = 0;

    /** Ends delivery: drops what is queued and stops the input's thread, without waiting on
        the message thread (a thread held back by a full queue is released first). No callback
        runs after stop() returns. Called on the message thread, also from inside the callback.
        Safe to call more than once. */
    virtual void stop() = 0;
};

/** An open MIDI output. */
class CMidiOutputPort
{
public:
    virtual ~CMidiOutputPort() = default;

    virtual juce::String getName() const = 0;
    virtual juce::String getIdentifier() const = 0;

    /** Sends the message at once. */
    virtual void sendMessageNow (const juce::MidiMessage& message) = 0;

    /** True once a message could not be written because the device is gone or broken behind
        this handle (a full buffer is no such failure). Some systems hand a device that was
        unplugged and plugged in again its old identifier, so the device manager closes a
        failed port and opens the device afresh at its next rescan. */
    virtual bool hasFailed() const = 0;
};

/** Access to the system's MIDI ports. Everything above it sees device names only.
    The back end in use is chosen once: a folder named by SOLEWISE_MIDI_DIR selects the
    directory back end, otherwise the real ports through JUCE; tests install their own. */
class CMidiPorts
{
public:
    virtual ~CMidiPorts() = default;

    /** Devices in the system's order; names may repeat. */
    virtual juce::Array<CMidiPortInfo> getInputDevices() = 0;
    virtual juce::Array<CMidiPortInfo> getOutputDevices() = 0;

    /** Null when the device is absent or fails to open. */
    virtual std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier,
                                                       juce::MidiInputCallback* callback) = 0;
    virtual std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) = 0;

    /** The back end in use (created on first use). */
    static CMidiPorts& getCurrent();

    /** The same, shared: it stays alive for the holder even when another back end is installed
        meanwhile. */
    static std::shared_ptr<CMidiPorts> getCurrentShared();

    /** Installs a back end; null goes back to the default choice. Ports already open keep
        working until they are closed. */
    static void setCurrent (std::shared_ptr<CMidiPorts> ports);

    /** The name of the environment variable that selects the directory back end. */
    static constexpr const char* directoryVariable = "SOLEWISE_MIDI_DIR";
};
