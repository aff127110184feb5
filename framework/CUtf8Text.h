#pragma once

#include <juce_core/juce_core.h>

/** UTF-8 from outside, made safe to hold. JUCE decodes UTF-8 leniently (an overlong form reads
    as the character it stands for) and sizes a string made from UTF-8 by the characters it
    decodes while copying the bytes as they are: bytes that are no plain UTF-8 can overrun a
    string's memory, or read as other characters than a check of the bytes saw. Such text is
    written again here, one character at a time, as JUCE reads it. */
class CUtf8Text
{
public:
    /** The text the bytes (ending with a 0) read as, up to the first character that reads as
        0, each character written again in its shortest form. False when one is no character a
        file can hold: a surrogate, or a code beyond U+10FFFF. */
    static bool canonical (const char* bytes, juce::String& result);

    /** Appends one character in its shortest form. */
    static void write (juce::MemoryOutputStream& out, juce::juce_wchar c);

    /** A string holding these bytes as they are; they must be whole UTF-8 characters. */
    static juce::String fromBytes (const void* bytes, size_t size);

    /** Bytes from outside read as UTF-8 (after a byte-order mark, which is not part of the
        text): every well-formed sequence as it is, and each byte that begins none (a stray
        byte of another encoding, an overlong form, a surrogate) as U+FFFD. One bad byte never
        changes how the rest of the text reads. The text ends at a 0 byte, as every string
        does. */
    static juce::String decode (const void* bytes, size_t size);

    static constexpr juce::juce_wchar replacementCharacter = 0xFFFD;
};
