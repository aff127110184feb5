#include "engine/SwDocumentFile.h"

#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwLoadReport.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwXml.h"
#include "framework/CCheckedNumber.h"
#include "framework/CSafeFileReader.h"
#include "framework/CSafeFileWriter.h"
#include "framework/CUtf8Text.h"
#include "framework/CXmlReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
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
/** The UTF-16 unit at a byte position. */
juce::uint32 swUtf16Unit (const juce::uint8* bytes, size_t i, bool bigEndian)
{
    return bigEndian ? (juce::uint32) (bytes[i] << 8 | bytes[i + 1]) : (juce::uint32) (bytes[i] | bytes[i + 1] << 8);
}

/** UTF-16 text after its byte-order mark, as a string. JUCE's own reading takes each 16-bit
    unit as a character of its own, so a character outside the basic plane (written as a pair
    of surrogates) would become two characters that no file can hold. Here a pair makes one
    character; a surrogate without its partner stays as it is, and the text check refuses it.
    The text ends at a unit 0, as every string does. */
juce::String swFileTextFromUtf16 (const juce::uint8* bytes, size_t size, bool bigEndian)
{
    juce::MemoryOutputStream text;

    for (size_t i = 0; i + 1 < size; i += 2)
    {
        auto c = swUtf16Unit (bytes, i, bigEndian);

        if (c == 0)
            break;

        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < size)
        {
            const auto low = swUtf16Unit (bytes, i + 2, bigEndian);

            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }

        CUtf8Text::write (text, (juce::juce_wchar) c);
    }

    return CUtf8Text::fromBytes (text.getData(), text.getDataSize());
}

/** The bytes of a file's text as a string: UTF-16 after its byte-order mark, else UTF-8 as
    CUtf8Text decodes it. A byte that is no part of a UTF-8 character reads as U+FFFD:
    reading the whole text in another encoding instead would change every correct name of the
    file that holds a letter outside ASCII, and saving would keep the change. */
juce::String swFileTextFromBytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
        return swFileTextFromUtf16 (bytes + 2, size - 2, juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes));

    return CUtf8Text::decode (bytes, size);
}

/** Whether the start of a text read so far shows markup, as the XML check reads it: after an
    optional byte-order mark and whitespace, a '<'. Anything else there (a 0 ends the text) is
    refused by the check whatever follows, so the rest need not be read. The text is looked at
    again as it grows; each byte once. */
class SwFileTextStart
{
public:
    enum class Verdict
    {
        undecided,
        markup,
        other
    };

    Verdict look (const juce::uint8* bytes, size_t size)
    {
        if (! encodingKnown)
        {
            // A byte-order mark is read as the text's decoding reads it, once it is whole.
            static const juce::uint8 utf8Mark[] = { 0xEF, 0xBB, 0xBF };

            if ((size < 3 && std::memcmp (bytes, utf8Mark, size) == 0) || (size < 2 && (bytes[0] == 0xFE || bytes[0] == 0xFF)))
                return Verdict::undecided;

            if (size >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes)))
            {
                unitSize = 2;
                bigEndian = juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes);
                next = 2;
            }
            else
            {
                next = size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes) ? 3 : 0;
            }

            encodingKnown = true;
        }

        for (; next + unitSize <= size; next += unitSize)
        {
            const juce::uint32 c = unitSize == 1 ? bytes[next] : swUtf16Unit (bytes, next, bigEndian);

            if (c != ' ' && (c < 9 || c > 13))
                return c == '<' ? Verdict::markup : Verdict::other;
        }

        return Verdict::undecided;
    }

private:
    bool encodingKnown = false;
    bool bigEndian = false;
    size_t unitSize = 1;
    size_t next = 0;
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
        return swFileTextFromBytes (bytes, size);

    juce::MemoryInputStream compressed (data, false);
    juce::GZIPDecompressorInputStream inflater (compressed);
    return readInflatedText (inflater, limit, juce::jmin (limit, size * 16));
}

juce::String SwDocumentFile::readInflatedText (juce::InputStream& inflated, size_t limit, size_t expectedSize)
{
    juce::MemoryOutputStream text;
    text.preallocate (juce::jmin (limit, expectedSize));
    SwFileTextStart start;
    bool isMarkup = false;

    juce::HeapBlock<char> buffer (inflateChunkSize);

    for (;;)
    {
        const int got = inflated.read (buffer, inflateChunkSize);

        if (got <= 0)
            break;

        // A small file must not make the text grow without bound.
        if (text.getDataSize() + (size_t) got > limit)
            return {};

        text.write (buffer, (size_t) got);

        // A file that inflates to something else than markup is refused as soon as its start
        // shows it: a few hundred kilobytes can inflate to hundreds of megabytes.
        if (! isMarkup)
        {
            const auto verdict = start.look (static_cast<const juce::uint8*> (text.getData()), text.getDataSize());

            if (verdict == SwFileTextStart::Verdict::other)
                return {};

            isMarkup = verdict == SwFileTextStart::Verdict::markup;
        }
    }

    return swFileTextFromBytes (text.getData(), text.getDataSize());
}

std::unique_ptr<juce::XmlElement> SwDocumentFile::parseDocumentText (const juce::String& text)
{
    return CXmlReader::parse (text, maxNesting, maxNodes);
}

juce::Result SwDocumentFile::load (const juce::File& file, bool merge)
{
    // Only a regular file of a document's size is read: a FIFO would block, a device such as
    // /dev/zero would never end.
    juce::MemoryBlock data;

    switch (CSafeFileReader::read (file, maxFileSize, data))
    {
        case CSafeFileReader::Status::ok:       break;
        case CSafeFileReader::Status::tooLarge: return juce::Result::fail (getInvalidDocumentText());
        default:                                return juce::Result::fail (getUnableToReadText (file));
    }

    return loadFromData (data, merge);
}

juce::Result SwDocumentFile::loadFromData (const juce::MemoryBlock& data, bool merge)
{
    const auto root = parseDocumentText (decodeDocumentData (data));

    if (root == nullptr)
        return juce::Result::fail (getInvalidDocumentText());

    return loadFromTree (*root, merge);
}

juce::Result SwDocumentFile::loadFromTree (const juce::XmlElement& root, bool merge)
{
    if (root.getTagName() != rootTag)
        return juce::Result::fail (getInvalidDocumentText());

    const CXmlReader::AttributeScope attributes;

    // A version that is no number, or none that an int holds, is as good as none: the
    // conversion leaves -1 in place.
    int version = -1;
    if (const auto* versionText = SwXml::findAttribute (root, versionAttribute))
        CCheckedNumber::parse (*versionText, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), version);

    const auto* navigation = SwXml::findChild (root, SwEngine::navigationTag);
    const auto* targets = SwXml::findChild (root, SwEngine::targetsTag);
    const auto* patches = SwXml::findChild (root, SwEngine::patchesTag);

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

    // What the readers find wrong without failing the load goes to one box at its end.
    SwLoadReport report;

    const bool read = merge ? swFileMerge (*engine, version, *navigation, targets, *patches)
                            : swFileReplace (*engine, version, *navigation, targets, *patches);

    if (! read)
        return juce::Result::fail (getInvalidDocumentText());

    engine->checkLinks (offset);
    engine->applyInitialStates (offset);
    report.show();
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
    const auto data = createDocumentData();
    const auto written = data.isEmpty() ? juce::Result::fail (CSafeFileWriter::noContentReason)
                                        : CSafeFileWriter::write (file, data.getData(), data.getSize());

    if (written.failed())
        return juce::Result::fail (getUnableToWriteText (file, written.getErrorMessage()));

    return juce::Result::ok();
}

juce::String SwDocumentFile::getUnableToWriteText (const juce::File& file, const juce::String& reason)
{
    return unableToWriteMessage + file.getFullPathName().quoted() + ": " + reason + ".";
}
