#pragma once

#include <juce_core/juce_core.h>

/** Reading the document's XML the way its files require: element and attribute names
    matched ignoring case, integers kept in their field's low bits, colours as hexadecimal. */
class SwXml
{
public:
    /** The attribute whose name equals the given one ignoring case; null when absent. */
    static const juce::String* findAttribute (const juce::XmlElement& element, juce::StringRef name);
    static bool hasAttribute (const juce::XmlElement& element, juce::StringRef name);

    /** Reads an attribute as a signed integer (leading digits after an optional sign; no digits
        reads 0); false when absent. */
    static bool readInt (const juce::XmlElement& element, juce::StringRef name, int& value);

    /** Reads an integer and keeps its low bits in the field; false when absent. */
    static bool readUInt8 (const juce::XmlElement& element, juce::StringRef name, juce::uint8& value);
    static bool readUInt16 (const juce::XmlElement& element, juce::StringRef name, juce::uint16& value);
    static bool readBool (const juce::XmlElement& element, juce::StringRef name, bool& value); // only "1" sets
    static bool readText (const juce::XmlElement& element, juce::StringRef name, juce::String& value);

    /** Hexadecimal, skipping every character that is not a hexadecimal digit; low 32 bits. */
    static bool readColour (const juce::XmlElement& element, juce::StringRef name, juce::uint32& colour);

    /** Lower-case hexadecimal without leading zeros. */
    static juce::String colourToString (juce::uint32 colour);

    /** Writing: the attribute set to the number in decimal. The small numbers that fill a
        document (conditions, flags, MIDI data) share texts made once, instead of each being
        formatted into a new allocation. */
    static void setInt (juce::XmlElement& element, const juce::Identifier& name, int value);

    /** Writing: the attribute set to the colour as colourToString spells it. */
    static void setColour (juce::XmlElement& element, const juce::Identifier& name, juce::uint32 colour);

    static bool hasTag (const juce::XmlElement& element, juce::StringRef tag); // ignoring case
    static const juce::XmlElement* findChild (const juce::XmlElement& element, juce::StringRef tag);
};
