#pragma once

#include "engine/CMidiDevices.h"
#include "engine/CVirtualMidiPorts.h"
#include "engine/SwEngine.h"
#include "engine/SwTarget.h"

#include <gtest/gtest.h>

/** A fresh engine wired to a virtual FCB1010 (input "FCB1010", output "FCB1010 Out") and
    one synthesiser output ("Synth"), with a new document of one "Untitled" patch. */
class EngineRig
{
public:
    EngineRig()
    {
        CMidiPorts::setCurrent (ports);
        fcbIn = ports->plugInput ("FCB1010");
        fcbOut = ports->plugOutput ("FCB1010 Out");
        synth = ports->plugOutput ("Synth");

        engine = SwEngine::getInstance (true);
        engine->fcbOutputDevice = "FCB1010 Out";
        engine->setMidiInput ("FCB1010", 1);
        engine->reset (true, true, true);
        engine->newDocument();
    }

    ~EngineRig()
    {
        delete SwEngine::getInstance (false);
        CMidiPorts::setCurrent (nullptr);
    }

    /** Appends a target and brings the outputs up to date; returns its name. */
    juce::String addTarget (const juce::String& device = "Synth", int channel = 1)
    {
        const int index = engine->addTarget();
        auto* target = engine->getTarget (index);
        target->output = device;
        target->channel = (juce::uint8) channel;
        engine->updateWantedOutputs();
        return target->name;
    }

    /** Plays a message from the pedalboard and waits until the engine has taken it. */
    void play (const juce::MidiMessage& message)
    {
        ports->play (fcbIn, message);
        EXPECT_TRUE (ports->waitUntilDelivered (fcbIn));
    }

    void press (int note) { play (juce::MidiMessage::noteOn (1, note, (juce::uint8) 127)); }
    void release (int note) { play (juce::MidiMessage::noteOff (1, note, (juce::uint8) 0)); }

    /** What the synthesiser received. */
    std::vector<juce::MidiMessage> sent() const { return ports->getSent (synth); }

    /** The raw bytes of every message the synthesiser received, as "B0 07 40, C0 05". */
    juce::String sentBytes() const
    {
        juce::StringArray messages;
        for (auto& m : sent())
            messages.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
        return messages.joinIntoString (", ");
    }

    void clearSent() { ports->clearSent(); }

    std::shared_ptr<CVirtualMidiPorts> ports = std::make_shared<CVirtualMidiPorts>();
    juce::String fcbIn, fcbOut, synth;
    SwEngine* engine = nullptr;
};
