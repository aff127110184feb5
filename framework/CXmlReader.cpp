#include "framework/CXmlReader.h"

#include "framework/CUtf8Text.h"

#include <cstring>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace
{
/** A strict pass over the text before JUCE's parser sees it. The parser recurses once per
    nesting level, expands entities of an internal DTD without limit, loops for ever on a
    processing instruction followed by text inside an element, and asserts on names that XML
    does not allow; so a small file could hang the program, overflow the stack or exhaust
    memory. This pass follows the parser's own reading of the text (whitespace, comments and
    processing instructions wherever the parser skips them, quotes, entities) without
    recursing, and refuses what it cannot follow exactly: a DTD with an internal subset or
    other declarations, unquoted values, malformed or unknown entities, names that are not
    XML names.

    The parser takes only ASCII for the letters of a name (it asks the C library, whose
    default locale knows no others), so the pass notes where names hold other letters: no name
    of ours holds one, and they are replaced by ':' for the parser, which keeps such elements
    and attributes unknown. */
class CXmlTextCheck
{
public:
    CXmlTextCheck (const char* text, int maxNestingLevel, juce::int64 maxNodeCount, int maxNameCount)
        : begin (text), p (text), maxNesting (maxNestingLevel), maxNodes (maxNodeCount), maxNames (maxNameCount) {}

    bool run()
    {
        if (! skipMisc())
            return false;

        if (std::strncmp (p, "<!DOCTYPE", 9) == 0 && (! doctype() || ! skipMisc()))
            return false;

        if (*p != '<' || p[1] == '!')
            return false;

        for (;;)
        {
            if (! startTag())
                return false;

            if (depth == 0)
                return true;

            const int result = content();

            if (result <= 0)
                return result == 0;
        }
    }

    /** The text as the parser must see it: with the letters outside ASCII of names replaced. */
    juce::String textForParser (const juce::String& text) const
    {
        if (foreignNameChars.empty())
            return text;

        juce::MemoryOutputStream out;
        size_t done = 0;

        for (const auto& [offset, length] : foreignNameChars)
        {
            out.write (begin + done, offset - done);
            out.writeByte (':');
            done = offset + length;
        }

        out.write (begin + done, std::strlen (begin + done));
        return out.toUTF8();
    }

private:
    static bool isSpace (char c) { return c == ' ' || (c >= 9 && c <= 13); }

    static bool isAsciiNameStart (char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    }

    static bool isAsciiNameChar (char c)
    {
        return isAsciiNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    /** The letters outside ASCII that XML allows in names (and JUCE's assertions with it). */
    static bool isForeignNameStart (juce::juce_wchar c)
    {
        return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
               || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
               || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
               || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
    }

    static bool isForeignNameChar (juce::juce_wchar c)
    {
        return isForeignNameStart (c) || c == 0xB7 || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
    }

    static bool isHexDigit (char c) { return juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) c) >= 0; }

    /** Steps over one character of a name; false when there is none. */
    bool nameChar (bool first)
    {
        if ((juce::uint8) *p < 0x80)
        {
            if (! (first ? isAsciiNameStart (*p) : isAsciiNameChar (*p)))
                return false;

            ++p;
            return true;
        }

        juce::CharPointer_UTF8 next (p);
        const auto c = next.getAndAdvance();

        if (! (first ? isForeignNameStart (c) : isForeignNameChar (c)))
            return false;

        foreignNameChars.emplace_back ((size_t) (p - begin), (size_t) (next.getAddress() - p));
        p = next.getAddress();
        return true;
    }

    /** At a name: steps over it; false when no name starts here, or when it is one more
        distinct name than a text may hold. */
    bool name()
    {
        const char* const start = p;

        if (! nameChar (true))
            return false;

        while (nameChar (false))
        {
        }

        return countName (std::string_view (start, (size_t) (p - start)));
    }

    /** The parser keeps every distinct name in a shared pool whose cost grows faster than the
        number of names, so a text of a few megabytes with a million names would hold the
        program up for minutes. The files read here have small vocabularies. The same names
        follow each other again and again, so the last one is compared before the set is asked. */
    bool countName (std::string_view name)
    {
        if (name == lastName)
            return true;

        lastName = name;
        names.insert (name);
        return (int) names.size() <= maxNames;
    }

    /** Could a name character start here? What the parser takes as one, so a name that it
        would read but XML does not allow is refused rather than passed over. */
    bool atNameChar() const
    {
        return (juce::uint8) *p >= 0x80 || isAsciiNameChar (*p);
    }

    bool skipPast (const char* end)
    {
        const char* found = std::strstr (p, end);

        if (found == nullptr)
            return false;

        p = found + std::strlen (end);
        return true;
    }

    /** Whitespace, comments and processing instructions, as the parser skips them between tokens. */
    bool skipMisc()
    {
        for (;;)
        {
            while (isSpace (*p))
                ++p;

            if (p[0] == '<' && p[1] == '!' && p[2] == '-' && p[3] == '-')
            {
                p += 4;

                if (! skipPast ("-->"))
                    return false;
            }
            else if (p[0] == '<' && p[1] == '?')
            {
                p += 2;

                if (! skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    /** A quoted literal of a document type declaration; the parser counts angle brackets
        even inside quotes, so none may stand there, nor the bracket of a subset. */
    bool doctypeLiteral()
    {
        const char quote = *p;

        if (quote != '"' && quote != '\'')
            return false;

        for (++p; *p != quote; ++p)
            if (*p == 0 || *p == '<' || *p == '>' || *p == '[')
                return false;

        ++p;
        return true;
    }

    bool requireSpace()
    {
        if (! isSpace (*p))
            return false;

        while (isSpace (*p))
            ++p;

        return true;
    }

    /** At "<!DOCTYPE": a declaration without internal subset, "<!DOCTYPE name>", optionally
        with a SYSTEM or PUBLIC identifier. The parser keeps it as text and reads nothing
        from it as long as the document names no entity of its own, which is refused below. */
    bool doctype()
    {
        p += 9;

        if (! requireSpace() || ! name())
            return false;

        const bool spaced = isSpace (*p);

        while (isSpace (*p))
            ++p;

        if (spaced && std::strncmp (p, "SYSTEM", 6) == 0)
        {
            p += 6;

            if (! requireSpace() || ! doctypeLiteral())
                return false;
        }
        else if (spaced && std::strncmp (p, "PUBLIC", 6) == 0)
        {
            p += 6;

            if (! requireSpace() || ! doctypeLiteral() || ! requireSpace() || ! doctypeLiteral())
                return false;
        }

        while (isSpace (*p))
            ++p;

        if (*p != '>')
            return false;

        ++p;
        return true;
    }

    bool entity()
    {
        ++p;

        for (const char* entityName : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            const auto length = std::strlen (entityName);

            if (juce::CharacterFunctions::compareIgnoreCaseUpTo (juce::CharPointer_ASCII (p), juce::CharPointer_ASCII (entityName), (int) length) == 0)
            {
                p += length;
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool hex = (*p == 'x' || *p == 'X');

        if (hex)
            ++p;

        juce::int64 code = 0;
        int digits = 0;

        for (; *p != ';'; ++p, ++digits)
        {
            if (hex ? ! isHexDigit (*p) : ! (*p >= '0' && *p <= '9'))
                return false;

            if (digits >= (hex ? 8 : 12))
                return false;

            code = code * (hex ? 16 : 10) + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (juce::uint8) *p);
        }

        ++p;
        return digits > 0 && code > 0 && code <= 0x10FFFF && ! (code >= 0xD800 && code <= 0xDFFF);
    }

    bool countNode()
    {
        return ++nodes <= maxNodes;
    }

    /** At '<': the tag name and attributes up to ">" or "/>". */
    bool startTag()
    {
        ++p;

        if (! atNameChar() && ! skipMisc())
            return false;

        if (! name())
            return false;

        if (! countNode() || ++depth > maxNesting)
            return false;

        for (;;)
        {
            if (! skipMisc())
                return false;

            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                --depth;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                return true;
            }

            if (! name())
                return false;

            if (! skipMisc() || *p != '=')
                return false;

            ++p;

            if (! skipMisc())
                return false;

            const char quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            for (++p; *p != quote;)
            {
                if (*p == 0)
                    return false;

                if (*p == '&')
                {
                    if (! entity())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;

            if (! countNode())
                return false;
        }
    }

    /** The content of an element: 1 at the next start tag, 0 once the root is closed, -1 on an error. */
    int content()
    {
        for (;;)
        {
            while (*p != '<' && *p != '&' && *p != 0)
                ++p;

            if (*p == 0)
                return -1;

            if (*p == '&')
            {
                if (! entity())
                    return -1;

                continue;
            }

            if (std::strncmp (p, "<!--", 4) == 0)
            {
                p += 4;

                if (! skipPast ("-->"))
                    return -1;
            }
            else if (std::strncmp (p, "<![CDATA[", 9) == 0)
            {
                p += 9;

                if (! skipPast ("]]>"))
                    return -1;
            }
            else if (p[1] == '?')
            {
                p += 2;

                // The parser skips a processing instruction together with the whitespace and
                // comments after it, then finds text where it wanted a tag, steps back to
                // read that text and meets the instruction again: for ever.
                if (! skipPast ("?>") || ! skipMisc() || *p != '<')
                    return -1;
            }
            else if (p[1] == '!')
            {
                return -1;
            }
            else if (p[1] == '/')
            {
                const char* close = std::strchr (p, '>');

                if (close == nullptr)
                    return -1;

                p = close + 1;

                if (--depth == 0)
                    return 0;
            }
            else
            {
                return 1;
            }
        }
    }

    const char* const begin;
    const char* p;
    const int maxNesting;
    const juce::int64 maxNodes;
    const int maxNames;
    std::unordered_set<std::string_view> names;
    std::string_view lastName;
    int depth = 0;
    juce::int64 nodes = 0;
    std::vector<std::pair<size_t, size_t>> foreignNameChars; // offset and length in bytes
};

/** The text as the parser reads it, one character at a time, written again as plain UTF-8. A
    string keeps the bytes it was made from, and the parser decodes them leniently: an overlong
    form of "<" or of a quote reads as that character, where the check, which reads bytes, would
    see text, so a text could pass the check and then hang the parser. The check reads what this
    gives. False when the text holds a character that no character reference can write back (a
    surrogate, or a code beyond U+10FFFF): what was read with one could be written but not read
    again. */
bool canonicalText (const juce::String& text, juce::String& result)
{
    const auto* raw = text.toRawUTF8();
    auto* ascii = raw;

    while (*ascii != 0 && (juce::uint8) *ascii < 0x80)
        ++ascii;

    // Plain ASCII reads as it is, and the text need not be copied.
    if (*ascii == 0)
    {
        result = text;
        return true;
    }

    return CUtf8Text::canonical (raw, result);
}
} // namespace

std::unique_ptr<juce::XmlElement> CXmlReader::parse (const juce::String& text, int maxNesting, juce::int64 maxNodes, int maxNames)
{
    juce::String canonical;

    if (text.isEmpty() || ! canonicalText (text, canonical))
        return {};

    CXmlTextCheck check (canonical.toRawUTF8(), maxNesting, maxNodes, maxNames);

    if (! check.run())
        return {};

    juce::XmlDocument document (check.textForParser (canonical));
    return document.getDocumentElement();
}

const juce::XmlElement* CXmlReader::findChild (const juce::XmlElement& element, juce::StringRef tag)
{
    for (auto* child : element.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

namespace
{
CXmlReader::AttributeScope*& currentAttributeScope()
{
    thread_local CXmlReader::AttributeScope* scope = nullptr;
    return scope;
}
} // namespace

CXmlReader::AttributeScope::AttributeScope()
    : previous (currentAttributeScope())
{
    currentAttributeScope() = this;
}

CXmlReader::AttributeScope::~AttributeScope()
{
    currentAttributeScope() = previous;
}

namespace
{
/** A key of the name in lower case: names with different keys differ ignoring case. */
juce::uint64 lowerCaseKey (juce::String::CharPointerType name)
{
    juce::uint64 key = 14695981039346656037ull;

    for (auto c = name.getAndAdvance(); c != 0; c = name.getAndAdvance())
        key = (key ^ (juce::uint64) juce::CharacterFunctions::toLowerCase (c)) * 1099511628211ull;

    return key;
}
} // namespace

const juce::String* CXmlReader::AttributeScope::find (const juce::XmlElement& newElement, juce::StringRef name)
{
    if (&newElement != element)
    {
        element = &newElement;
        attributes.clear();
        next = 0;
        mayRepeatNames = false;

        const int count = newElement.getNumAttributes();
        for (int i = 0; i < count; ++i)
        {
            const auto& attributeName = newElement.getAttributeName (i);
            const auto key = lowerCaseKey (attributeName.getCharPointer());

            for (const auto& earlier : attributes)
                mayRepeatNames = mayRepeatNames || earlier.key == key;

            attributes.push_back ({ &attributeName, &newElement.getAttributeValue (i), key });
        }
    }

    const auto key = lowerCaseKey (name.text);
    const auto size = attributes.size();
    const auto first = mayRepeatNames ? 0 : next;

    for (size_t step = 0; step < size; ++step)
    {
        const auto at = (first + step) % size;

        if (attributes[at].key == key && attributes[at].name->equalsIgnoreCase (name))
        {
            next = at + 1;
            return attributes[at].value;
        }
    }

    return nullptr;
}

const juce::String* CXmlReader::findAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    if (auto* scope = currentAttributeScope())
        return scope->find (element, name);

    // JUCE compares attribute names exactly; our files may spell them in any letter case.
    const int count = element.getNumAttributes();
    for (int i = 0; i < count; ++i)
        if (element.getAttributeName (i).equalsIgnoreCase (name))
            return &element.getAttributeValue (i);

    return nullptr;
}
