#include "engine/SwDocumentFile.h"

#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwXml.h"

#include <algorithm>
#include <cstring>
#include <vector>

const char* const SwDocumentFile::rootTag = "solewise";
const char* const SwDocumentFile::versionAttribute = "version";
const char* const SwDocumentFile::documentExtension = ".slw";

const char* const SwDocumentFile::unableToReadMessage = "Unable to read ";
const char* const SwDocumentFile::invalidDocumentMessage = "This is not a valid ";
const char* const SwDocumentFile::invalidDocumentEnd = " document.";
const char* const SwDocumentFile::newerVersionMessage = "This document was produced with a newer version of ";
const char* const SwDocumentFile::tooManyPatchesMessage = "A document holds at most 32767 patches; this one would hold more.";
const char* const SwDocumentFile::unableToWriteMessage = "Unable to write ";

juce::String SwDocumentFile::getUnableToReadText (const juce::File& file)
{
    return unableToReadMessage + file.getFullPathName().quoted() + ".";
}

juce::String SwDocumentFile::getInvalidDocumentText()
{
    return invalidDocumentMessage + SwEngineView::get().getApplicationName() + invalidDocumentEnd;
}

juce::String SwDocumentFile::getNewerVersionText()
{
    return newerVersionMessage + SwEngineView::get().getApplicationName() + ".";
}

//==============================================================================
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
class SwFileTextCheck
{
public:
    explicit SwFileTextCheck (const char* text) : begin (text), p (text) {}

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

    /** At a name: steps over it; false when no name starts here. */
    bool name()
    {
        if (! nameChar (true))
            return false;

        while (nameChar (false))
        {
        }

        return true;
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
        return ++nodes <= SwDocumentFile::maxNodes;
    }

    /** At '<': the tag name and attributes up to ">" or "/>". */
    bool startTag()
    {
        ++p;

        if (! atNameChar() && ! skipMisc())
            return false;

        if (! name())
            return false;

        if (! countNode() || ++depth > SwDocumentFile::maxNesting)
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
    int depth = 0;
    juce::int64 nodes = 0;
    std::vector<std::pair<size_t, size_t>> foreignNameChars; // offset and length in bytes
};

/** Everything of the engine that a replacing load changes, kept aside while the file is read,
    so that a failed read can put the document back exactly as it was. */
struct SwFileEngineContent
{
    void takeFrom (SwEngine& engine)
    {
        patches.swap (engine.patches);
        targets.swap (engine.targets);
        patchColours.swap (engine.patchColours);
        controlColours.swap (engine.controlColours);
        stateColours.swap (engine.stateColours);
        navigationFunctions = engine.navigationFunctions;
        navigationPatch = engine.navigationPatch;
        navigationColour = engine.navigationColour;
        history.swap (engine.history);
        historyPosition = engine.historyPosition;
        currentPatch = engine.currentPatch;
        savedPatch = engine.savedPatch;
        goUpTarget = engine.goUpTarget;
        backTarget = engine.backTarget;
        forwardTarget = engine.forwardTarget;
        previousTarget = engine.previousTarget;
        nextTarget = engine.nextTarget;

        engine.currentPatch = SwEngine::noPatch;
        engine.historyPosition = -1;
    }

    void giveBack (SwEngine& engine)
    {
        engine.reset (true, true, true);
        engine.patches.swap (patches);
        engine.targets.swap (targets);
        engine.patchColours.swap (patchColours);
        engine.controlColours.swap (controlColours);
        engine.stateColours.swap (stateColours);
        engine.navigationFunctions = navigationFunctions;
        engine.navigationPatch = navigationPatch;
        engine.navigationColour = navigationColour;
        engine.history.swap (history);
        engine.historyPosition = historyPosition;
        engine.currentPatch = currentPatch;
        engine.savedPatch = savedPatch;
        engine.goUpTarget = goUpTarget;
        engine.backTarget = backTarget;
        engine.forwardTarget = forwardTarget;
        engine.previousTarget = previousTarget;
        engine.nextTarget = nextTarget;
    }

    ~SwFileEngineContent()
    {
        for (auto* patch : patches)
            delete patch;

        for (auto* target : targets)
            delete target;
    }

    std::vector<SwPatch*> patches;
    std::vector<SwTarget*> targets;
    CColourSet patchColours, controlColours, stateColours;
    std::map<int, int> navigationFunctions;
    SwPatch navigationPatch;
    juce::uint32 navigationColour = 0;
    std::vector<juce::uint16> history;
    juce::int16 historyPosition = -1;
    juce::uint16 currentPatch = SwEngine::noPatch;
    juce::uint16 savedPatch = SwEngine::noPatch;
    juce::uint16 goUpTarget = SwEngine::noPatch;
    juce::int16 backTarget = -1;
    juce::int16 forwardTarget = -1;
    juce::uint16 previousTarget = SwEngine::noPatch;
    juce::uint16 nextTarget = SwEngine::noPatch;
};

bool swFileReadParts (SwEngine& engine, bool merge, int version, const juce::XmlElement& navigation,
                      const juce::XmlElement* targets, const juce::XmlElement& patches)
{
    return engine.readNavigationXml (merge, navigation)
           && (version < 2 || engine.readTargetsXml (merge, *targets))
           && engine.readPatchesXml (merge, patches);
}

bool swFileReplace (SwEngine& engine, int version, const juce::XmlElement& navigation,
                    const juce::XmlElement* targets, const juce::XmlElement& patches)
{
    // The colour sets start empty, so that they hold exactly the colours met in the file.
    SwFileEngineContent previous;
    previous.takeFrom (engine);

    if (swFileReadParts (engine, false, version, navigation, targets, patches))
        return true;

    previous.giveBack (engine);
    return false;
}

bool swFileMerge (SwEngine& engine, int version, const juce::XmlElement& navigation,
                  const juce::XmlElement* targets, const juce::XmlElement& patches)
{
    const auto patchCount = engine.patches.size();
    const auto targetCount = engine.targets.size();
    const auto patchColours = engine.patchColours;
    const auto controlColours = engine.controlColours;
    const auto stateColours = engine.stateColours;

    if (swFileReadParts (engine, true, version, navigation, targets, patches))
        return true;

    for (auto i = patchCount; i < engine.patches.size(); ++i)
        delete engine.patches[i];

    engine.patches.resize (patchCount);

    // A version-1 document makes targets while its actions are read.
    for (auto i = targetCount; i < engine.targets.size(); ++i)
        delete engine.targets[i];

    engine.targets.resize (targetCount);

    engine.patchColours = patchColours;
    engine.controlColours = controlColours;
    engine.stateColours = stateColours;
    return false;
}

size_t swFileCountPatches (const juce::XmlElement& patches)
{
    size_t count = 0;

    for (auto* child : patches.getChildIterator())
        if (SwXml::hasTag (*child, SwPatch::xmlTag))
            ++count;

    return count;
}

/** A tag that never reaches a file: it marks where laid-out text goes. */
const juce::Identifier swFileStandInTag { "stand-in" };

juce::MemoryBlock swFileLayOut (const juce::XmlElement& element, const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    element.writeTo (text, format);
    return text.getMemoryBlock();
}

/** The text before, between and after the stand-ins in the text; empty unless it holds
    exactly the number of stand-ins expected. */
std::vector<juce::MemoryBlock> swFileSplitAtStandIns (const juce::MemoryBlock& text, size_t numStandIns)
{
    const auto marker = "<" + swFileStandInTag.toString() + "/>";
    const auto* markerBegin = marker.toRawUTF8();
    const auto* markerEnd = markerBegin + marker.getNumBytesAsUTF8();
    const auto* from = static_cast<const char*> (text.getData());
    const auto* end = from + text.getSize();

    std::vector<juce::MemoryBlock> parts;

    for (;;)
    {
        const auto* found = std::search (from, end, markerBegin, markerEnd);
        parts.emplace_back (from, (size_t) (found - from));

        if (found == end)
            break;

        from = found + (markerEnd - markerBegin);
    }

    if (parts.size() != numStandIns + 1)
        parts.clear();

    return parts;
}

bool swFileWriteBytes (juce::OutputStream& out, const juce::MemoryBlock& bytes)
{
    return bytes.isEmpty() || out.write (bytes.getData(), bytes.getSize());
}

/** Writes the document's text: JUCE's layout of the document's tree, which is the file's
    layout (the XML header, an empty line, CR LF line ends, two spaces per level, attributes
    wrapped after 60 characters). False when the text could not be written.

    The tree of a large document is millions of small blocks, and making and freeing them all
    at once took longer than laying out and compressing the text. So the whole tree is never
    made. JUCE lays out an element that has no text beside it from the element and its depth
    alone: the frame, root to "patches", is laid out with two stand-ins where the patches go,
    which gives the text before, between and after the patches; each patch is then made, laid
    out two levels down between stand-in parents, put in its place and freed. */
bool swFileWriteDocument (juce::OutputStream& out)
{
    const auto* engine = SwEngine::getInstance (true);
    const juce::XmlElement::TextFormat format;
    const SwEngine::PatchNumbering numbering (*engine);

    juce::XmlElement root (SwDocumentFile::rootTag);
    root.setAttribute (SwDocumentFile::versionAttribute, SwDocumentFile::currentVersion);
    root.addChildElement (engine->createNavigationXml());
    root.addChildElement (engine->createTargetsXml());
    auto* patches = engine->createPatchesFrameXml();
    root.addChildElement (patches);

    if (engine->patches.empty())
        return swFileWriteBytes (out, swFileLayOut (root, format));

    patches->addChildElement (new juce::XmlElement (swFileStandInTag));
    patches->addChildElement (new juce::XmlElement (swFileStandInTag));
    const auto frame = swFileSplitAtStandIns (swFileLayOut (root, format), 2);

    const auto patchFormat = format.withoutHeader();
    juce::XmlElement outer (swFileStandInTag);
    auto* inner = new juce::XmlElement (swFileStandInTag);
    outer.addChildElement (inner);
    inner->addChildElement (new juce::XmlElement (swFileStandInTag));
    const auto parents = swFileSplitAtStandIns (swFileLayOut (outer, patchFormat), 1);
    inner->deleteAllChildElements();

    if (frame.empty() || parents.empty() || ! swFileWriteBytes (out, frame[0]))
        return false;

    const auto& before = parents[0];
    const auto& after = parents[1];
    juce::MemoryOutputStream text;

    for (size_t i = 0; i < engine->patches.size(); ++i)
    {
        if (i > 0 && ! swFileWriteBytes (out, frame[1]))
            return false;

        text.reset();
        inner->addChildElement (engine->patches[i]->createXml());
        outer.writeTo (text, patchFormat);
        inner->deleteAllChildElements();

        const auto* bytes = static_cast<const char*> (text.getData());
        const auto size = text.getDataSize();

        // Never put in a patch that was not laid out between exactly its parents' text.
        if (size < before.getSize() + after.getSize()
            || std::memcmp (bytes, before.getData(), before.getSize()) != 0
            || std::memcmp (bytes + size - after.getSize(), after.getData(), after.getSize()) != 0)
        {
            jassertfalse;
            return false;
        }

        if (! out.write (bytes + before.getSize(), size - before.getSize() - after.getSize()))
            return false;
    }

    return swFileWriteBytes (out, frame[2]);
}
} // namespace

//==============================================================================
juce::String SwDocumentFile::decodeDocumentData (const juce::MemoryBlock& data, size_t limit)
{
    if (data.getSize() == 0 || data.getSize() > limit)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data.getData());
    const auto size = data.getSize();

    const bool hasByteOrderMark = (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes)
                                                 || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
                                  || (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes));

    size_t first = 0;

    while (first < size && juce::CharacterFunctions::isWhitespace ((char) bytes[first]))
        ++first;

    if (hasByteOrderMark || (first < size && bytes[first] == '<'))
        return juce::String::createStringFromData (bytes, (int) size);

    juce::MemoryInputStream compressed (data, false);
    juce::GZIPDecompressorInputStream inflater (compressed);
    juce::MemoryOutputStream text;
    text.preallocate (juce::jmin (limit, size * 16));

    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        const int got = inflater.read (buffer, 65536);

        if (got <= 0)
            break;

        // A small file must not make the text grow without bound.
        if (text.getDataSize() + (size_t) got > limit)
            return {};

        text.write (buffer, (size_t) got);
    }

    return juce::String::createStringFromData (text.getData(), (int) text.getDataSize());
}

std::unique_ptr<juce::XmlElement> SwDocumentFile::parseDocumentText (const juce::String& text)
{
    if (text.isEmpty())
        return {};

    SwFileTextCheck check (text.toRawUTF8());

    if (! check.run())
        return {};

    juce::XmlDocument document (check.textForParser (text));
    return document.getDocumentElement();
}

juce::Result SwDocumentFile::load (const juce::File& file, bool merge)
{
    if (file.existsAsFile() && file.getSize() > maxFileSize)
        return juce::Result::fail (getInvalidDocumentText());

    juce::MemoryBlock data;

    if (! file.existsAsFile() || ! file.loadFileAsData (data))
        return juce::Result::fail (getUnableToReadText (file));

    return loadFromData (data, merge);
}

juce::Result SwDocumentFile::loadFromData (const juce::MemoryBlock& data, bool merge)
{
    const auto root = parseDocumentText (decodeDocumentData (data));

    if (root == nullptr || root->getTagName() != rootTag)
        return juce::Result::fail (getInvalidDocumentText());

    int version = -1;

    if (! SwXml::readInt (*root, versionAttribute, version))
        version = -1;

    const auto* navigation = SwXml::findChild (*root, SwEngine::navigationTag);
    const auto* targets = SwXml::findChild (*root, SwEngine::targetsTag);
    const auto* patches = SwXml::findChild (*root, SwEngine::patchesTag);

    if (version == -1 || navigation == nullptr || patches == nullptr || (version >= 2 && targets == nullptr))
        return juce::Result::fail (getInvalidDocumentText());

    if (version >= 3)
        return juce::Result::fail (getNewerVersionText());

    auto* engine = SwEngine::getInstance (true);
    const size_t present = merge ? engine->patches.size() : 0;

    if (present + swFileCountPatches (*patches) > (size_t) SwEngine::maxPatches)
        return juce::Result::fail (tooManyPatchesMessage);

    documentVersion = version;
    const auto offset = (juce::uint16) present;

    const bool read = merge ? swFileMerge (*engine, version, *navigation, targets, *patches)
                            : swFileReplace (*engine, version, *navigation, targets, *patches);

    if (! read)
        return juce::Result::fail (getInvalidDocumentText());

    engine->checkLinks (offset);
    engine->applyInitialStates (offset);
    return juce::Result::ok();
}

//==============================================================================
juce::String SwDocumentFile::createDocumentText()
{
    juce::MemoryOutputStream out;

    if (! swFileWriteDocument (out))
        return {};

    return out.toUTF8();
}

juce::MemoryBlock SwDocumentFile::createDocumentBytes()
{
    juce::MemoryOutputStream out;

    if (! swFileWriteDocument (out))
        return {};

    return out.getMemoryBlock();
}

juce::MemoryBlock SwDocumentFile::createDocumentData()
{
    juce::MemoryOutputStream data;

    {
        // The text goes to zlib as it is laid out, with no copy of the whole text in between:
        // zlib's output does not depend on how its input is divided.
        juce::GZIPCompressorOutputStream zlib (data, compressionLevel);

        if (! swFileWriteDocument (zlib))
            return {};

        zlib.flush();
    }

    return data.getMemoryBlock();
}

juce::Result SwDocumentFile::save (const juce::File& file)
{
    const auto failure = juce::Result::fail (unableToWriteMessage + file.getFullPathName().quoted() + ".");
    const auto data = createDocumentData();

    if (data.isEmpty())
        return failure;

    // The new document goes to a temporary file beside the old one, which it replaces only
    // once every byte is known to be on disk.
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return failure;

        const bool written = out.write (data.getData(), data.getSize());
        out.flush();

        if (! written || out.getStatus().failed())
            return failure;
    }

    // A short write at the final flush is not reported by the stream itself.
    if (temporary.getFile().getSize() != (juce::int64) data.getSize())
        return failure;

    if (! temporary.overwriteTargetFileWithTemporary())
        return failure;

    return juce::Result::ok();
}
