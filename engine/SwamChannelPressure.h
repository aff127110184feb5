#pragma once

#include "engine/SwaMidi.h"

/** Pedal: sends the pedal value scaled into a minimum and maximum as channel pressure. */
class SwamChannelPressure : public SwaMidi
{
public:
    SwamChannelPressure();
    SwamChannelPressure (const SwamChannelPressure& other);

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;
    bool isPedalAction() const override { return true; }

    static const char* const typeNameText; // "midi channel pressure"
    static const char* const xmlTag;            // "chp"
    static const char* const minValueAttribute; // "min_value"
    static const char* const maxValueAttribute; // "max_value"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier minValueAttributeId;
    static const juce::Identifier maxValueAttributeId;

    juce::uint8 minValue = 0;
    juce::uint8 maxValue = 127;
    juce::uint8 lastSentValue = 0;
};
