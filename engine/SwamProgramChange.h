#pragma once

#include "engine/SwExecutionStage.h"
#include "engine/SwaMidi.h"

/** Footswitch: sends a program change at the press or the release. */
class SwamProgramChange : public SwaMidi, public SwExecutionStage
{
public:
    SwamProgramChange();
    SwamProgramChange (const SwamProgramChange&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;
    void perform (juce::uint8 value) override;
    SwAction* clone() const override;

    static const char* const typeNameText; // "midi program change"
    static const char* const xmlTag;           // "pc"
    static const char* const programLabel; // "select program"
    static const char* const programAttribute; // "program"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier programAttributeId;

    juce::uint8 program = 0;
};
