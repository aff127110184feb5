#include "framework/CXmlReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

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

TEST (XmlReader, AtMostSoManyDistinctNamesAreParsed)
{
    // Element and attribute names count together; a name met again, in any place, counts once.
    const auto text = [] (int elements, int attributes) {
        juce::String xml ("<root>");
        for (int i = 0; i < elements; ++i)
            xml << "<e" << i << " a0=\"1\"/><e" << i << "/>";
        xml << "<last";
        for (int i = 0; i < attributes; ++i)
            xml << " a" << i << "=\"1\"";
        return xml + "/></root>";
    };

    const int limit = CXmlReader::defaultMaxNames;
    EXPECT_NE (CXmlReader::parse (text (limit / 2, limit - limit / 2 - 2)), nullptr); // root and last
    EXPECT_EQ (CXmlReader::parse (text (limit / 2, limit - limit / 2 - 1)), nullptr);
    EXPECT_EQ (CXmlReader::parse (text (limit + 1, 0)), nullptr);
    EXPECT_NE (CXmlReader::parse (text (10, 10), 100, 1000, 22), nullptr);
    EXPECT_EQ (CXmlReader::parse (text (10, 10), 100, 1000, 21), nullptr);
}

TEST (XmlReader, AttributesAreFoundInAnyOrderAndCaseWithinAnAttributeScope)
{
    const auto one = CXmlReader::parse ("<a first=\"1\" Second=\"2\" third=\"3\"/>");
    const auto two = CXmlReader::parse ("<b third=\"c\" first=\"a\"/>");
    ASSERT_NE (one, nullptr);
    ASSERT_NE (two, nullptr);

    for (bool scoped : { false, true })
    {
        SCOPED_TRACE (scoped ? "scoped" : "not scoped");
        std::optional<CXmlReader::AttributeScope> scope;
        if (scoped)
            scope.emplace();

        using Lookup = std::tuple<const juce::XmlElement*, const char*, const char*>;

        for (const auto& [element, name, value] : { Lookup { one.get(), "first", "1" }, Lookup { one.get(), "SECOND", "2" },
                                                    Lookup { one.get(), "third", "3" }, Lookup { one.get(), "first", "1" },
                                                    Lookup { two.get(), "first", "a" }, Lookup { one.get(), "third", "3" },
                                                    Lookup { two.get(), "Third", "c" } })
        {
            const auto* found = CXmlReader::findAttribute (*element, name);
            ASSERT_NE (found, nullptr) << name;
            EXPECT_EQ (juce::String (value), *found) << name;
        }

        EXPECT_EQ (CXmlReader::findAttribute (*one, "fourth"), nullptr);
        EXPECT_EQ (CXmlReader::findAttribute (*two, "second"), nullptr);

        // A name given twice in different letter cases: the first is the one read.
        const auto repeated = CXmlReader::parse ("<c stage=\"0\" Program=\"1\" value=\"5\" program=\"2\"/>");
        ASSERT_NE (repeated, nullptr);
        for (const char* name : { "stage", "value", "program", "PROGRAM" })
            ASSERT_NE (CXmlReader::findAttribute (*repeated, name), nullptr) << name;
        EXPECT_EQ (juce::String ("1"), *CXmlReader::findAttribute (*repeated, "program"));
    }
}
