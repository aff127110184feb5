#pragma once

#include "engine/SwaMidi.h"

/** Footswitch: note on at the press, note off at the release. */
class SwamNote : public SwaMidi
{
public:
    SwamNote();
    SwamNote (const SwamNote&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;

    static const char* const typeNameText; // "midi note"
    static const char* const xmlTag;            // "note"
    static const char* const numberAttribute;   // "number"
    static const char* const velocityAttribute; // "velocity"
    static const char* const numberLabel;       // "note number"
    static const char* const velocityLabel;     // "note velocity"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier numberAttributeId;
    static const juce::Identifier velocityAttributeId;

    static constexpr int defaultVelocity = 100;
    static constexpr SwXml::Field velocityField { 0, maxDataByte, defaultVelocity };

    juce::uint8 noteNumber = 0;
    juce::uint8 velocity = defaultVelocity;
};
