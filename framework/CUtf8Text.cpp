/*
 * Turns outside UTF-8 into JUCE strings. decode scans the bytes itself, keeping each well-formed
 * sequence and putting U+FFFD for each byte that begins none. canonical lets JUCE's lenient reader
 * decode, then writes every character again in its shortest form, and rejects surrogates and codes
 * past U+10FFFF. Both gather output in a MemoryOutputStream through write and build the string
 * with fromBytes, which needs whole UTF-8.
 */
#include "framework/CUtf8Text.h"

bool CUtf8Text::canonical (const char* bytes, juce::String& result)
{
    // Plain ASCII is its own shortest form: copied at once.
    auto* ascii = bytes;
    while (*ascii != 0 && (juce::uint8) *ascii < 0x80)
        ++ascii;

    juce::MemoryOutputStream text;
    // The ASCII prefix goes out in one write; decoding starts at the first byte of 0x80 or more,
    // or at the ending 0.
    text.write (bytes, (size_t) (ascii - bytes));

    for (juce::CharPointer_UTF8 p (ascii);;)
    {
        const auto c = (juce::uint32) p.getAndAdvance();

        if (c == 0)
            break;

        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return false;

        write (text, (juce::juce_wchar) c);
    }

    result = fromBytes (text.getData(), text.getDataSize());
    return true;
}

void CUtf8Text::write (juce::MemoryOutputStream& out, juce::juce_wchar c)
{
    // Room for any single character's UTF-8 encoding.
    char encoded[8];
    juce::CharPointer_UTF8 writer (encoded);
    writer.write (c);
    out.write (encoded, (size_t) (writer.getAddress() - encoded));
}

namespace
{
/** The length of the well-formed UTF-8 sequence at the bytes (at most the given size), or 0
    when none begins there. */
size_t wellFormedSequenceLength (const juce::uint8* bytes, size_t size)
{
    const auto first = bytes[0];
    size_t length = 0;
    juce::uint32 code = 0, smallest = 0;

    // 0xC0 and 0xC1 could only begin overlong two-byte forms, and bytes past 0xF4 only codes
    // beyond U+10FFFF, so they begin no sequence here.
    if (first >= 0xC2 && first <= 0xDF)
        length = 2, code = first & 0x1Fu, smallest = 0x80;
    else if (first >= 0xE0 && first <= 0xEF)
        length = 3, code = first & 0x0Fu, smallest = 0x800;
    else if (first >= 0xF0 && first <= 0xF4)
        length = 4, code = first & 0x07u, smallest = 0x10000;
    else
        return 0;

    if (length > size)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;

        code = (code << 6) | (bytes[i] & 0x3Fu);
    }

    // E.g. E0 80 80 builds code 0, below 0x800: an overlong form, so rejected.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;

    return length;
}
} // namespace

juce::String CUtf8Text::decode (const void* data, size_t size)
{
    auto* bytes = static_cast<const juce::uint8*> (data);

    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        bytes += 3;
        size -= 3;
    }
    juce::MemoryOutputStream text;
    size_t done = 0, i = 0;

    while (i < size && bytes[i] != 0)
    {
        if (bytes[i] < 0x80)
        {
            ++i;
            continue;
        }

        // size - i bounds the check, so a sequence cut off by the end counts as bad.
        if (const auto length = wellFormedSequenceLength (bytes + i, size - i))
        {
            i += length;
            continue;
        }

        text.write (bytes + done, i - done);
        write (text, replacementCharacter);
        // Only the one leading byte is replaced and scanning resumes after it: C3 41 gives U+FFFD,
        // then 'A'.
        done = ++i;
    }

    // Without a fault the bytes are taken as they are, with no copy in between.
    if (done == 0)
        return fromBytes (bytes, i);

    text.write (bytes + done, i - done);
    return fromBytes (text.getData(), text.getDataSize());
}

juce::String CUtf8Text::fromBytes (const void* bytes, size_t size)
{
    const auto* begin = static_cast<const char*> (bytes);
    return size == 0 ? juce::String() : juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (begin + size));
}
