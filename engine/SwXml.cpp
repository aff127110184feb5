/*
 * Reads and writes the attribute values of the document's XML. The readers return false only when
 * an attribute is absent. A number outside its field's range is replaced by the field's fallback,
 * reported to the current load report, and still counted as read. The writers format numbers and
 * colours, and each common number shares one prepared text.
 */
#include "engine/SwXml.h"

#include "engine/SwLoadReport.h"
#include "framework/CCheckedNumber.h"
#include "framework/CXmlReader.h"

const char* const SwXml::notInRangeText = ": not a number from ";
const char* const SwXml::toText = " to ";
const char* const SwXml::readAsText = "; read as ";

const juce::String* SwXml::findAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    return CXmlReader::findAttribute (element, name);
}

bool SwXml::hasAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    return findAttribute (element, name) != nullptr;
}

bool SwXml::readInt (const juce::XmlElement& element, juce::StringRef name, const Field& field, int& value)
{
    const auto* text = findAttribute (element, name);
    if (text == nullptr)
        return false;

    if (CCheckedNumber::parse (*text, field.minimum, field.maximum, value) == CCheckedNumber::Result::ok)
        return true;

    value = field.fallback;

    // With field 1..16, fallback 1 and channel="40" on a target, the line reads <target
    // channel="40">: not a number from 1 to 16; read as 1. A value longer than maxQuotedValue is
    // cut and followed by "...".
    SwLoadReport::addToCurrent ("<" + element.getTagName() + " " + juce::String (name) + "=\""
                                + (text->length() > maxQuotedValue ? text->substring (0, maxQuotedValue) + SwLoadReport::cutText : *text)
                                + "\">" + notInRangeText + juce::String (field.minimum) + toText
                                + juce::String (field.maximum) + readAsText + juce::String (field.fallback) + ".");
    return true;
}

bool SwXml::readUInt8 (const juce::XmlElement& element, juce::StringRef name, const Field& field, juce::uint8& value)
{
    jassert (field.minimum >= 0 && field.maximum <= 0xFF);
    int v = 0;
    if (! readInt (element, name, field, v))
        return false;
    value = (juce::uint8) v;
    return true;
}

bool SwXml::readUInt16 (const juce::XmlElement& element, juce::StringRef name, const Field& field, juce::uint16& value)
{
    jassert (field.minimum >= 0 && field.maximum <= 0xFFFF);
    int v = 0;
    if (! readInt (element, name, field, v))
        return false;
    value = (juce::uint16) v;
    return true;
}

bool SwXml::readBool (const juce::XmlElement& element, juce::StringRef name, bool& value)
{
    int v = 0;
    if (! readInt (element, name, flagField, v))
        return false;
    // Only 1 reads as true; any other value the field accepts reads as false.
    value = (v == 1);
    return true;
}

bool SwXml::readText (const juce::XmlElement& element, juce::StringRef name, juce::String& value)
{
    const auto* text = findAttribute (element, name);
    if (text == nullptr)
        return false;
    value = *text;
    return true;
}

bool SwXml::readColour (const juce::XmlElement& element, juce::StringRef name, juce::uint32& colour)
{
    const auto* text = findAttribute (element, name);
    if (text == nullptr)
        return false;

    juce::uint32 result = 0;
    // Characters that are not hex digits are skipped, and only the last eight digits survive the
    // shifts: "#FFE3E3E3" reads as 0xFFE3E3E3, and a text with no digits reads as 0.
    for (auto p = text->getCharPointer(); ! p.isEmpty(); ++p)
    {
        const int digit = juce::CharacterFunctions::getHexDigitValue (*p);
        if (digit >= 0)
            result = (result << 4) | (juce::uint32) digit;
    }

    colour = result;
    return true;
}

juce::String SwXml::colourToString (juce::uint32 colour)
{
    // Formatted in place: one allocation, where formatting and then lowering the case made two.
    char text[9];
    // Eight hex digits fill a 32-bit value, plus one byte for the terminator. Digits are written
    // backwards from the end with no leading zeros, so 0xFFE3E3E3 gives "ffe3e3e3" and 0 gives
    // "0".
    char* start = text + sizeof (text) - 1;
    *start = 0;

    do
    {
        *--start = "0123456789abcdef"[colour & 15];
        colour >>= 4;
    } while (colour != 0);

    return juce::String (juce::CharPointer_ASCII (start));
}

namespace
{
/** The decimal texts of the numbers that most attributes hold: -1 (any state), the bytes, and
    65535 (no patch). Made once; every attribute that holds one shares its text. */
class SwXmlNumberTexts
{
public:
    SwXmlNumberTexts()
    {
        // The index i - first maps -1 to 0 and 255 to 256, which is why the array holds last -
        // first + 1 texts.
        for (int i = first; i <= last; ++i)
            texts[i - first] = juce::String (i);

        noPatch = juce::String (0xFFFF);
    }

    const juce::String* find (int value) const
    {
        if (value >= first && value <= last)
            return &texts[value - first];

        return value == 0xFFFF ? &noPatch : nullptr;
    }

private:
    static constexpr int first = -1;
    static constexpr int last = 255;

    juce::String texts[last - first + 1];
    juce::String noPatch;
};
} // namespace

void SwXml::setInt (juce::XmlElement& element, const juce::Identifier& name, int value)
{
    // A function-level static, built once on first use.
    static const SwXmlNumberTexts shared;

    if (const auto* text = shared.find (value))
        element.setAttribute (name, *text);
    else
        element.setAttribute (name, juce::String (value));
}

void SwXml::setColour (juce::XmlElement& element, const juce::Identifier& name, juce::uint32 colour)
{
    element.setAttribute (name, colourToString (colour));
}

bool SwXml::hasTag (const juce::XmlElement& element, juce::StringRef tag)
{
    // Tags compare without regard to case, so "Item" matches "item".
    return element.getTagName().equalsIgnoreCase (tag);
}

const juce::XmlElement* SwXml::findChild (const juce::XmlElement& element, juce::StringRef tag)
{
    return CXmlReader::findChild (element, tag);
}
