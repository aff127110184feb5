#pragma once

#include "engine/CMidiPorts.h"

#include <functional>
#include <mutex>

/** The system's real MIDI ports, through juce::MidiInput and juce::MidiOutput.

    JUCE reaches them through the ALSA sequencer, and without one (no sequencer module) every
    listing would have alsa-lib print its own error to the terminal, at each rescan. So the
    sequencer is asked first, quietly: while it does not open, the devices are none and JUCE
    is not asked; that is said once, on the log (the terminal when there is no log file), and
    once more when it opens again. */
class CJuceMidiPorts : public CMidiPorts
{
public:
    /** Opens the sequencer and closes it again: 0 when it opened, else ALSA's error code. */
    using SequencerProbe = std::function<int()>;

    /** With no probe given, the ALSA sequencer itself is opened, alsa-lib kept quiet meanwhile. */
    explicit CJuceMidiPorts (SequencerProbe probe = {});

    juce::Array<CMidiPortInfo> getInputDevices() override;
    juce::Array<CMidiPortInfo> getOutputDevices() override;
    std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier,
                                               juce::MidiInputCallback* callback) override;
    std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) override;

    static const char* const unavailableMessage; // "MIDI ports are unavailable: the ALSA sequencer does not open"
    static const char* const availableMessage;   // "MIDI ports are available again."

private:
    /** False while the sequencer does not open. Once it has opened it is trusted until a
        listing finds no device, so a working system is not opened twice per listing. */
    bool sequencerOpens();

    /** The devices JUCE lists, when the sequencer opens. */
    template <typename Device>
    juce::Array<CMidiPortInfo> listDevices();

    const SequencerProbe probe;
    std::mutex mutex;
    bool trusted = false;
    bool saidUnavailable = false;
};
