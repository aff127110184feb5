#pragma once

#include "engine/SwExecutionStage.h"
#include "engine/SwamControlChange.h"

/** Footswitch: sends a fixed control-change value at the press or the release. */
class SwamCCFixed : public SwamControlChange, public SwExecutionStage
{
public:
    SwamCCFixed();
    SwamCCFixed (const SwamCCFixed&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;

    static const char* const xmlTag;         // "cc"
    static const char* const valueAttribute; // "value"
    static const char* const valueLabel;     // "set value"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier valueAttributeId;

    juce::uint8 value = 0;
};
