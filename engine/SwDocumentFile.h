#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading and writing document files: one zlib stream of the document's XML text (plain
    XML text is read as well), with the checks that a file must pass before the engine's
    readers see it. */
class SwDocumentFile
{
public:
    /** Reads the file into the engine, replacing the document in memory or, with merge,
        appending its patches. On any failure the document in memory is left exactly as it
        was, and the result carries the message for the user. */
    static juce::Result load (const juce::File& file, bool merge);

    /** As load, from the content of a file already in memory (plain text or a zlib stream). */
    static juce::Result loadFromData (const juce::MemoryBlock& data, bool merge);

    /** As load, from the parsed text (parseDocumentText): everything a load does after parsing. */
    static juce::Result loadFromTree (const juce::XmlElement& root, bool merge);

    /** Writes the whole document as CSafeFileWriter writes a file: through a link, keeping the
        file's permissions, replacing the old file only once the new one is on the disk;
        otherwise the old file stays untouched and the result says why. */
    static juce::Result save (const juce::File& file);

    /** The document as XML, laid out as it is written (before compression); empty when it
        could not be made. */
    static juce::String createDocumentText();

    /** The document as XML text, UTF-8, laid out as it is written; empty when it could not be
        made. */
    static juce::MemoryBlock createDocumentBytes();

    /** The file's content: the text compressed as one zlib stream at level 5; empty when it
        could not be made. */
    static juce::MemoryBlock createDocumentData();

    /** The content of a file as text: plain text as it is, a zlib stream inflated; UTF-8, or
        UTF-16 after its byte-order mark. Empty when the content is neither, or when the text
        would exceed the limit. */
    static juce::String decodeDocumentData (const juce::MemoryBlock& data, size_t limit = maxTextSize);

    /** The text that a stream of inflated bytes holds, as decodeDocumentData reads it: read in
        pieces, and empty as soon as its start shows it is no markup (anything but whitespace
        before a '<', after an optional byte-order mark), or once it would exceed the limit.
        The expected size is the room kept for the text from the start. */
    static juce::String readInflatedText (juce::InputStream& inflated, size_t limit, size_t expectedSize = 0);

    /** Parses document text; null when it is not well-formed XML or is shaped in a way that
        could exhaust or hang the parser (nesting deeper than maxNesting, more than maxNodes
        elements and attributes, more distinct element and attribute names than
        CXmlReader allows, an internal DTD subset, a processing instruction followed by
        text inside an element), or when it holds a character that a saved document could not
        hold (a surrogate, or a code beyond U+10FFFF). */
    static std::unique_ptr<juce::XmlElement> parseDocumentText (const juce::String& text);

    static constexpr int currentVersion = 2;
    static constexpr int compressionLevel = 5;
    static constexpr juce::int64 maxFileSize = 256 * 1024 * 1024;
    static constexpr size_t maxTextSize = 256 * 1024 * 1024;
    static constexpr int inflateChunkSize = 65536;
    static constexpr int maxNesting = 100;
    static constexpr juce::int64 maxNodes = 20 * 1000 * 1000;

    static const char* const rootTag;          // "solewise"
    static const char* const versionAttribute; // "version"
    static const char* const documentExtension; // ".slw"

    static const char* const unableToReadMessage;     // "Unable to read "
    static const char* const invalidDocumentMessage;  // "This is not a valid "
    static const char* const invalidDocumentEnd;      // " document."
    static const char* const newerVersionMessage;     // "This document was produced with a newer version of "
    static const char* const tooManyPatchesMessage;
    static const char* const unableToWriteMessage;    // "Unable to write "

    /** The three messages of a failed load, with the application's name. */
    static juce::String getUnableToReadText (const juce::File& file);
    static juce::String getInvalidDocumentText();
    static juce::String getNewerVersionText();

    /** The message of a failed save of a file (a document or another file of the program's),
        with the reason as a clause: Unable to write "path": it is read-only. */
    static juce::String getUnableToWriteText (const juce::File& file, const juce::String& reason);
};
