#pragma once

#include <juce_core/juce_core.h>

/** Reading the document's XML the way its files require: element and attribute names
    matched ignoring case, whole numbers checked against their field's range, colours as
    hexadecimal. */
class SwXml
{
public:
    /** The attribute whose name equals the given one ignoring case; null when absent. */
    static const juce::String* findAttribute (const juce::XmlElement& element, juce::StringRef name);
    static bool hasAttribute (const juce::XmlElement& element, juce::StringRef name);

    /** A whole-number field of the model: the range it holds, and its default, which a text
        that is no number or a number outside the range reads as. */
    struct Field
    {
        int minimum, maximum, fallback;
    };

    /** Reads a whole number through the one checked conversion; false when absent. A text that
        is no whole number, or one outside the field's range, reads as the field's default and
        adds a line to the load's report: nothing wraps into the field. */
    static bool readInt (const juce::XmlElement& element, juce::StringRef name, const Field& field, int& value);
    static bool readUInt8 (const juce::XmlElement& element, juce::StringRef name, const Field& field, juce::uint8& value);
    static bool readUInt16 (const juce::XmlElement& element, juce::StringRef name, const Field& field, juce::uint16& value);

    /** A flag: 0 or 1 (anything else reads as 0, with a line in the report); false when absent. */
    static bool readBool (const juce::XmlElement& element, juce::StringRef name, bool& value);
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

    /** The fields of 8 and 16 bits whose every value means something (indexes, levels, patch numbers). */
    static constexpr Field byteField { 0, 255, 0 };
    static constexpr Field wordField { 0, 65535, 0 };
    static constexpr Field flagField { 0, 1, 0 };

    // The line of the report for a number that does not fit its field:
    // <pc program="256">: not a number from 0 to 127; read as 0.
    static const char* const notInRangeText; // ": not a number from "
    static const char* const toText;         // " to "
    static const char* const readAsText;     // "; read as "
    /** A value is quoted in the report up to this many characters. */
    static constexpr int maxQuotedValue = 24;
};
