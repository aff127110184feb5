#include "framework/CXmlReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/** A string holding the bytes as they are, whether or not they are proper UTF-8, as a string
    read from a file holds them. */
juce::String rawText (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}
} // namespace

TEST (XmlReader, TextIsCheckedAsTheParserReadsItsCharacters)
{
    // The parser reads an overlong UTF-8 form as the character it stands for: these hide an
    // instruction followed by text, on which the parser would loop for ever.
    EXPECT_EQ (CXmlReader::parse (rawText ("<a>\xc0\xbc?p?>x</a>")), nullptr);
    EXPECT_EQ (CXmlReader::parse (rawText ("<a b=\"\xc0\xa2><?p?>x</a>\"/>")), nullptr);

    // An overlong form read as the plain character it stands for is well-formed.
    const auto plain = CXmlReader::parse (rawText ("<a b=\"\xc1\x81\"/>"));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getStringAttribute ("b"), "A");

    // A surrogate could be written back only as a character reference that no reader takes.
    EXPECT_EQ (CXmlReader::parse (rawText ("<a b=\"\xed\xa0\x80\"/>")), nullptr);
    EXPECT_EQ (CXmlReader::parse ("<a b=\"&#xD800;\"/>"), nullptr);

    // Characters outside the basic plane are characters like any other.
    const auto astral = CXmlReader::parse (rawText ("<a b=\"\xf0\x9f\x98\x80\"/>"));
    ASSERT_NE (astral, nullptr);
    EXPECT_EQ ((juce::uint32) astral->getStringAttribute ("b")[0], 0x1F600u);
}
