#pragma once

#include "engine/CMidiPorts.h"

/** The system's real MIDI ports, through juce::MidiInput and juce::MidiOutput. */
class CJuceMidiPorts : public CMidiPorts
{
public:
    juce::Array<CMidiPortInfo> getInputDevices() override;
    juce::Array<CMidiPortInfo> getOutputDevices() override;
    std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier,
                                               juce::MidiInputCallback* callback) override;
    std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) override;
};
