#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading XML that comes from outside (documents, the preferences file, clipboards). JUCE's
    parser recurses once per nesting level, expands the entities of an internal DTD without
    limit and can loop on some processing instructions, so every such text passes a strict,
    non-recursive check first. Also the lookups that the program's files need: names matched
    ignoring case, as the files have always been read. */
class CXmlReader
{
public:
    /** The root element of the text; null when the text is not well-formed XML or is shaped in
        a way that could exhaust or hang the parser: nesting deeper than maxNesting, more than
        maxNodes elements and attributes, a DTD with an internal subset or other declarations;
        or when it holds a character that no character reference can write back (a surrogate,
        or a code beyond U+10FFFF). The text is checked as the parser reads it, character by
        character, whatever form its bytes take. Letters outside ASCII in names reach the parser
        as ':', so such names stay unknown. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text,
                                                    int maxNesting = defaultMaxNesting,
                                                    juce::int64 maxNodes = defaultMaxNodes);

    /** The first child whose tag equals the given one ignoring case; null when there is none.
        (JUCE's own lookup asserts when the case differs.) */
    static const juce::XmlElement* findChild (const juce::XmlElement& element, juce::StringRef tag);

    /** The attribute whose name equals the given one ignoring case; null when absent. */
    static const juce::String* findAttribute (const juce::XmlElement& element, juce::StringRef name);

    static constexpr int defaultMaxNesting = 100;
    static constexpr juce::int64 defaultMaxNodes = 20 * 1000 * 1000;
};
