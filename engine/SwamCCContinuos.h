#pragma once

#include "engine/SwamControlChange.h"

/** Pedal: sends the pedal value scaled into a minimum and maximum as a control change. */
class SwamCCContinuos : public SwamControlChange
{
public:
    SwamCCContinuos();
    SwamCCContinuos (const SwamCCContinuos& other);

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;
    bool isPedalAction() const override { return true; }

    static const char* const xmlTag; // "cc"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;

    juce::uint8 minValue = 0;
    juce::uint8 maxValue = 127;
    juce::uint8 lastSentValue = 0;
};
