#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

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
        maxNodes elements and attributes, more than maxNames distinct element and attribute
        names, a DTD with an internal subset or other declarations;
        or when it holds a character that no character reference can write back (a surrogate,
        or a code beyond U+10FFFF). The text is checked as the parser reads it, character by
        character, whatever form its bytes take. Letters outside ASCII in names reach the parser
        as ':', so such names stay unknown. */
    static std::unique_ptr<juce::XmlElement> parse (const juce::String& text,
                                                    int maxNesting = defaultMaxNesting,
                                                    juce::int64 maxNodes = defaultMaxNodes,
                                                    int maxNames = defaultMaxNames);

    /** The first child whose tag equals the given one ignoring case; null when there is none.
        (JUCE's own lookup asserts when the case differs.) */
    static const juce::XmlElement* findChild (const juce::XmlElement& element, juce::StringRef tag);

    /** The attribute whose name equals the given one ignoring case; null when absent. */
    static const juce::String* findAttribute (const juce::XmlElement& element, juce::StringRef name);

    /** While one lives, findAttribute on its thread goes through each element's attributes once
        instead of once for every attribute asked for (JUCE finds an attribute by its position
        only by walking the list up to it): the attributes of the element last asked about are
        kept in a table, where the next name is looked for first after the one found last, since
        readers ask in the order the writer wrote. An element whose names may repeat in another
        letter case is searched from its first attribute, so the first one is found as before.
        The elements asked about meanwhile must outlive it, as the tree being read does. */
    class AttributeScope
    {
    public:
        AttributeScope();
        ~AttributeScope();

    private:
        friend class CXmlReader;
        const juce::String* find (const juce::XmlElement& element, juce::StringRef name);

        struct Attribute
        {
            const juce::String* name;
            const juce::String* value;
            juce::uint64 key; // of the name in lower case
        };

        const juce::XmlElement* element = nullptr;
        std::vector<Attribute> attributes;
        size_t next = 0;
        bool mayRepeatNames = false;
        AttributeScope* const previous;

        JUCE_DECLARE_NON_COPYABLE (AttributeScope)
    };

    static constexpr int defaultMaxNesting = 100;
    static constexpr juce::int64 defaultMaxNodes = 20 * 1000 * 1000;

    /** A document's vocabulary is about 60 names and the preferences file's about 40 (the
        clipboards hold no XML); this leaves room for names that later versions add. */
    static constexpr int defaultMaxNames = 300;
};
