#pragma once

#include "engine/CMidiPorts.h"

#include <map>

/** Keeps the wanted MIDI inputs and outputs open by device name, rescanning the system's
    devices every 1500 ms. Name comparisons are exact and case-sensitive. */
class CMidiDevices : public juce::Timer, public juce::ChangeBroadcaster
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void midiInputOpened (const juce::String& name, CMidiInputPort* input) = 0;
        virtual void midiInputClosed (const juce::String& name) = 0;
        virtual void midiOutputOpened (const juce::String& name, CMidiOutputPort* output) = 0;
        virtual void midiOutputClosed (const juce::String& name) = 0;
    };

    explicit CMidiDevices (juce::MidiInputCallback* callback);
    ~CMidiDevices() override;

    void addWantedInput (const juce::String& name);
    void removeWantedInput (const juce::String& name);
    void clearWantedInputs();
    void addWantedOutput (const juce::String& name);
    void removeWantedOutput (const juce::String& name);
    void clearWantedOutputs();

    void updateInputs();
    void updateOutputs();
    void timerCallback() override;

    CMidiInputPort* getOpenInput (const juce::String& name) const;
    CMidiOutputPort* getOpenOutput (const juce::String& name) const;

    bool hasInputDevices() const;
    bool hasOutputDevices() const;
    void sendAllNotesOff (const juce::String& outputName, int channel);

    const juce::StringArray& getWantedInputs() const { return wantedInputs; }
    const juce::StringArray& getWantedOutputs() const { return wantedOutputs; }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    static constexpr int rescanPeriodMs = 1500;

private:
    // Each open device also remembers the identifier it was opened with, so that a device
    // unplugged and plugged in again under the same name between two rescans is reopened.
    struct OpenInput
    {
        juce::String identifier;
        std::unique_ptr<CMidiInputPort> port;
    };
    struct OpenOutput
    {
        juce::String identifier;
        std::unique_ptr<CMidiOutputPort> port;
    };

    juce::StringArray wantedInputs;
    std::map<juce::String, OpenInput> openInputs;
    juce::StringArray wantedOutputs;
    std::map<juce::String, OpenOutput> openOutputs;
    juce::Array<Listener*> listeners;
    juce::MidiInputCallback* callback;
};
