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
    void createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows) override;

    virtual int getDatumSize() const = 0;

    static const char* const typeNameText; // "midi sysex"
    static const char* const xmlTag;            // "sysex"
    static const char* const sequenceAttribute; // "sequence"
    static const char* const sequenceLabel;     // "sequence"
    /** What a sequence is written with: hexadecimal digits, separators and the marks of
        the datum and the checksum. */
    static const char* const sequenceCharacters; // " abcdefABCDEF0123456789*$="
    static constexpr int maxSequenceLength = 1024;
    static constexpr int sequenceRowHeight = 150;
    // Prepared once for writing: a name given as text is looked up in a shared pool at every use.
    static const juce::Identifier xmlTagId;
    static const juce::Identifier sequenceAttributeId;

    CSysExHolder holder;
};
