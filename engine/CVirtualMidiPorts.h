#pragma once

#include "engine/CMidiPorts.h"

#include <vector>

/** In-process MIDI devices: tests and headless runs plug, unplug and rename them, play
    messages into inputs (each input reads them on its own thread, as a device's input does)
    and read what outputs were sent. Devices are addressed by the identifier that plugging returns. */
class CVirtualMidiPorts : public CMidiPorts
{
public:
    CVirtualMidiPorts();
    ~CVirtualMidiPorts() override;

    juce::Array<CMidiPortInfo> getInputDevices() override;
    juce::Array<CMidiPortInfo> getOutputDevices() override;
    std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier,
                                               juce::MidiInputCallback* callback) override;
    std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) override;

    /** Adds a device at the end of the system's list; returns its new, unique identifier. */
    juce::String plugInput (const juce::String& name);
    juce::String plugOutput (const juce::String& name);

    /** Removes a device from the list. An open port of it stays usable but delivers and
        records nothing more. */
    void unplug (const juce::String& identifier);
    void rename (const juce::String& identifier, const juce::String& newName);

    /** While set, opening the device fails. */
    void setFailOpen (const juce::String& identifier, bool fail);

    /** While set, messages sent to the output are lost, and every port of it that is sent one
        reports itself failed for good, as a port of a device gone from behind its handle does. */
    void setFailSend (const juce::String& outputIdentifier, bool fail);

    /** Plays a message into an input: the input's own thread hands it to every open,
        started port of it, whose queue brings it to the receiver on the message thread, in
        order. Never waits; messages played while no port is started are dropped. */
    void play (const juce::String& inputIdentifier, const juce::MidiMessage& message);

    /** The input's thread waits for room in a port's queue (the message thread has not taken
        what came before): the input is held back. */
    bool isHeldBack (const juce::String& inputIdentifier) const;

    /** Waits, without running the message loop, until the input is held back. False on
        time-out. */
    bool waitUntilHeldBack (const juce::String& inputIdentifier, int timeoutMs = 5000) const;

    /** Waits until every message played on that input so far was delivered (the receiver
        returned) or dropped. Runs the message loop when called on the message thread, where
        deliveries happen; elsewhere the message thread must be running it. False on
        time-out. */
    bool waitUntilDelivered (const juce::String& inputIdentifier, int timeoutMs = 5000);

    /** Messages sent to an output device, in order, over all ports opened on it. */
    std::vector<juce::MidiMessage> getSent (const juce::String& outputIdentifier) const;
    void clearSent();

    /** How often the device was opened successfully, and whether a port of it is open now. */
    int getOpenCount (const juce::String& identifier) const;
    bool isOpen (const juce::String& identifier) const;

    /** Number of messages delivered to callbacks from an input. */
    int getDeliveredCount (const juce::String& inputIdentifier) const;

private:
    // Open ports share the state, so they stay safe when this object is replaced or deleted.
    struct Impl;
    class InputPort;
    class OutputPort;
    std::shared_ptr<Impl> impl;
};
