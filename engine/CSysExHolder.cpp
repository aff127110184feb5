/*
 * Parses a sequence text token by token into the body bytes of a system-exclusive message,
 * recording where the datum and the checksum go, and fills those places in each time a message is
 * built. setSequence and setDatumSize both go through the same parser, so the body is only
 * replaced by one that parsed completely. createMessage writes the datum, then the checksum over
 * the bytes as written, and wraps the body in F0 and F7.
 */
#include "engine/CSysExHolder.h"

namespace
{
constexpr juce::uint8 reservedByte = 0xFF; // a datum or checksum byte not written yet
constexpr int maxBodyLength = 0x7FFF;      // positions are 16-bit signed

struct ParsedSequence
{
    std::vector<juce::uint8> bytes;
    juce::int16 datumPosition = -1;
    juce::int16 checksumStart = -1;
    juce::int16 checksumPosition = -1;
};

bool isSeparator (juce::juce_wchar c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Fails on any of these: a datum size outside 0 to 2, a second "*", a "*" when the size is 0, a
// second "$", an "=" with no earlier "$" or after another "=", a token that is not one or two hex
// digits, a value above 7F, or a body longer than maxBodyLength.
bool parseSysExSequence (const juce::String& text, int datumSize, ParsedSequence& result)
{
    if (datumSize < 0 || datumSize > 2)
        return false;

    result = {};
    auto p = text.getCharPointer();

    while (! p.isEmpty())
    {
        if (isSeparator (*p))
        {
            ++p;
            continue;
        }

        juce::String token;
        while (! p.isEmpty() && ! isSeparator (*p))
        {
            // A character that reads as 0 (text decoded from an overlong UTF-8 sequence) would
            // add nothing to the token, and an empty token would pass as the byte 00.
            if (*p == 0)
                return false;
            token += *p++;
        }

        const int position = (int) result.bytes.size();

        if (token == "*")
        {
            if (datumSize == 0 || result.datumPosition >= 0)
                return false;
            result.datumPosition = (juce::int16) position;
            // The datum takes datumSize placeholder bytes, so with size 2 the text "41 * 12"
            // parses to 41 FF FF 12 with datumPosition 1.
            result.bytes.insert (result.bytes.end(), (size_t) datumSize, reservedByte);
        }
        else if (token == "$")
        {
            if (result.checksumStart >= 0)
                return false;
            // The "$" only marks where summing starts and adds no byte, so "$ 41 =" gives
            // checksumStart 0 and checksumPosition 1.
            result.checksumStart = (juce::int16) position;
        }
        else if (token == "=")
        {
            if (result.checksumStart < 0 || result.checksumPosition >= 0)
                return false;
            result.checksumPosition = (juce::int16) position;
            result.bytes.push_back (reservedByte);
        }
        else
        {
            if (token.length() > 2 || ! token.containsOnly ("0123456789abcdefABCDEF"))
                return false;
            const int value = token.getHexValue32();
            if (value > 0x7F)
                return false;
            result.bytes.push_back ((juce::uint8) value);
        }

        if ((int) result.bytes.size() > maxBodyLength)
            return false;
    }
    return true;
}
} // namespace

CSysExHolder::CSysExHolder() = default;

CSysExHolder::CSysExHolder (const CSysExHolder& other)
{
    *this = other;
}

// The copy constructor goes through this assignment, so every field must be copied here.
CSysExHolder& CSysExHolder::operator= (const CSysExHolder& other)
{
    if (this == &other)
        return *this;

    sequence = other.sequence;
    bytes = other.bytes;
    length = other.length;
    datumValue = other.datumValue;
    datumSize = other.datumSize;
    datumPosition = other.datumPosition;
    checksumStart = other.checksumStart;
    checksumPosition = other.checksumPosition;
    return *this;
}

CSysExHolder::~CSysExHolder() = default;

bool CSysExHolder::setSequence (const juce::String& text)
{
    ParsedSequence parsed;
    if (! parseSysExSequence (text, datumSize, parsed))
        return false;

    sequence = text;
    bytes = std::move (parsed.bytes);
    length = (juce::uint16) bytes.size();
    datumPosition = parsed.datumPosition;
    checksumStart = parsed.checksumStart;
    checksumPosition = parsed.checksumPosition;
    return true;
}

bool CSysExHolder::isValidSequence (const juce::String& text, int size)
{
    ParsedSequence parsed;
    return parseSysExSequence (text, size, parsed);
}

bool CSysExHolder::setDatumSize (int size)
{
    // Checking first leaves datumSize unchanged on failure; the re-parse then resizes the datum
    // placeholders to the new size.
    if (size < 0 || size > 2 || ! isValidSequence (sequence, size))
        return false;

    datumSize = (juce::uint8) size;
    return setSequence (sequence);
}

void CSysExHolder::writeDatumAndChecksum()
{
    if (datumPosition >= 0)
    {
        const auto at = (size_t) datumPosition;
        // Every data byte of the message stays within 7 bits, whatever the value.
        if (datumSize == 2 && at + 1 < bytes.size())
        {
            // The value is capped at 14 bits and split into a high and a low 7-bit byte: 300 gives
            // 02 and 2C.
            const int value = juce::jmin ((int) datumValue, 0x3FFF);
            bytes[at] = (juce::uint8) (value >> 7);
            bytes[at + 1] = (juce::uint8) (value & 0x7F);
        }
        else if (datumSize == 1 && at < bytes.size())
        {
            bytes[at] = (juce::uint8) juce::jmin ((int) datumValue, 0x7F);
        }
    }

    // The checksum is written after the datum, so datum bytes inside the summed range count with
    // their written values.
    if (checksumStart >= 0 && checksumPosition >= 0 && (size_t) checksumPosition < bytes.size())
        bytes[(size_t) checksumPosition] = computeChecksum();
}

juce::MidiMessage CSysExHolder::createMessage()
{
    writeDatumAndChecksum();
    static const juce::uint8 none = 0;
    // An empty body still passes a valid pointer and gives just F0 F7.
    return juce::MidiMessage::createSysExMessage (bytes.empty() ? &none : bytes.data(), (int) bytes.size());
}

juce::uint8 CSysExHolder::computeChecksum() const
{
    if (checksumStart < 0)
        return 0;

    // Sums from the "$" position up to, but not including, the "=" byte, or to the end of the body
    // when there is no "=".
    const size_t end = checksumPosition >= 0 ? juce::jmin ((size_t) checksumPosition, bytes.size()) : bytes.size();
    int sum = 0;
    for (size_t i = (size_t) checksumStart; i < end; ++i)
        sum += bytes[i];
    // The result brings the sum up to a multiple of 128: bytes 41 and 10 sum to 81, giving 47
    // (2F), and a sum that is already a multiple of 128 gives 0.
    return (juce::uint8) ((128 - sum % 128) % 128);
}

juce::String CSysExHolder::toHexString()
{
    // length is only set by a successful setSequence, so it stays zero until a sequence with at
    // least one byte is parsed.
    if (length == 0)
        return {};

    const auto message = createMessage();
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize(), 1).toUpperCase();
}
