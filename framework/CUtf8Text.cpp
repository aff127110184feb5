#include "framework/CUtf8Text.h"

bool CUtf8Text::canonical (const char* bytes, juce::String& result)
{
    // Plain ASCII is its own shortest form: copied at once.
    auto* ascii = bytes;
    while (*ascii != 0 && (juce::uint8) *ascii < 0x80)
        ++ascii;

    juce::MemoryOutputStream text;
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
    char encoded[8];
    juce::CharPointer_UTF8 writer (encoded);
    writer.write (c);
    out.write (encoded, (size_t) (writer.getAddress() - encoded));
}

juce::String CUtf8Text::fromBytes (const void* bytes, size_t size)
{
    const auto* begin = static_cast<const char*> (bytes);
    return size == 0 ? juce::String() : juce::String (juce::CharPointer_UTF8 (begin), juce::CharPointer_UTF8 (begin + size));
}
