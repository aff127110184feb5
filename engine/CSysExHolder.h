#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** A system-exclusive sequence as the user writes it (hexadecimal bytes, "*" for a variable
    datum, "$" and "=" for a checksum), parsed into the message body. */
class CSysExHolder
{
public:
    CSysExHolder();
    CSysExHolder (const CSysExHolder& other);
    CSysExHolder& operator= (const CSysExHolder& other);
    virtual ~CSysExHolder();

    /** Parses the text with the current datum size. A text that does not parse is refused:
        false, and the previous sequence and body stay. */
    bool setSequence (const juce::String& text);

    /** Whether the text parses with the given datum size (0, 1 or 2). */
    static bool isValidSequence (const juce::String& text, int datumSize);

    /** Sets the datum size (0, 1 or 2) and parses the sequence again with it; false, and
        nothing changed, when the size is another value or the sequence does not parse with it. */
    bool setDatumSize (int size);

    /** F0, the body with the datum and the checksum written, F7. */
    juce::MidiMessage createMessage();
    juce::uint8 computeChecksum() const;

    /** The whole message as upper-case hexadecimal pairs separated by spaces; "" when empty. */
    juce::String toHexString();

    juce::String sequence;
    std::vector<juce::uint8> bytes;
    juce::uint16 length = 0;
    juce::uint16 datumValue = 0;
    juce::uint8 datumSize = 0;
    juce::int16 datumPosition = -1;
    juce::int16 checksumStart = -1;
    juce::int16 checksumPosition = -1;

private:
    void writeDatumAndChecksum();
};
