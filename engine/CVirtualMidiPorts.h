#pragma once

#include "engine/CMidiPorts.h"

#include <vector>

/** In-process MIDI devices: tests and headless runs plug, unplug and rename them, play
    messages into inputs (each input delivers from its own thread) and read what outputs
    were sent. Devices are addressed by the identifier that plugging returns. */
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

    /** Queues a message on an input; the input's own thread delivers it to the open,
        started port's callback, in order. Messages played while no port is started are dropped. */
    void play (const juce::String& inputIdentifier, const juce::MidiMessage& message);

    /** Messages of that input now inside the receiver's callback (entered, not yet returned):
        a test knows from it that a delivery has reached the receiver, for instance that it
        waits there for a lock the test holds. */
    int getDeliveriesInProgress (const juce::String& inputIdentifier) const;

    /** Waits, without running the message loop, until a delivery of that input is inside the
        receiver's callback. False on time-out. */
    bool waitUntilDelivering (const juce::String& inputIdentifier, int timeoutMs = 5000) const;

    /** Waits until every message played on that input so far was delivered (the callback
        returned) or dropped. Pumps the message loop when called on the message thread, so
        a callback that takes the message-manager lock can finish. False on time-out. */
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
