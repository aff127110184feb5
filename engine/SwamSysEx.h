#pragma once

#include "engine/CSysExHolder.h"
#include "engine/SwaMidi.h"

/** Base of the two system-exclusive actions: the parsed sequence. */
class SwamSysEx : public SwaMidi
{
public:
    SwamSysEx();
    SwamSysEx (const SwamSysEx&) = default;

    void writeXml (juce::XmlElement*& element) const override;
    bool readXml (const juce::XmlElement& element, juce::uint16 patchOffset) override;

    virtual int getDatumSize() const = 0;

    static const char* const typeNameText; // "midi sysex"
    static const char* const xmlTag;            // "sysex"
    static const char* const sequenceAttribute; // "sequence"
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier sequenceAttributeId;

    CSysExHolder holder;
};
