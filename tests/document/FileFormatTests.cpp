/*
 * Tests the document file at the byte level: the exact text and zlib stream written, the encodings
 * and compression levels read back, and the inputs refused. Refused inputs are tried plain and
 * deflated, as loads and as merges. Each must give its fixed message and leave engineContent as
 * captured. Several tests bound the cost of oversized input by driving decodeDocumentData and
 * readInflatedText directly, some through a stream that never ends. They show that inflation stops
 * at the size limit, or after the first piece when no markup starts. Round trips compare
 * documentText before and after a save and load.
 */
#include "FileFormatTestSupport.h"

// The file format as bytes and text: the layout and compression written, what is accepted and
// refused on reading, and how characters are read.

using namespace doctest;
using namespace fileformattest;

TEST_F (FileFormatTest, WrittenDocumentIsTheLaidOutTextCompressedAtLevelFive)
{
    buildSmallDocument();

    // CRLF line ends, a blank line after the declaration, and two spaces per level. Long tags are
    // wrapped, with later attributes lined up under the first one.
    const char* expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<solewise version=\"2\">\r\n"
        "  <navigation color=\"ff00ff00\">\r\n"
        "    <function type=\"1\" control=\"10\"/>\r\n"
        "    <function type=\"2\" control=\"9\"/>\r\n"
        "    <function type=\"3\" control=\"4\"/>\r\n"
        "    <function type=\"4\" control=\"5\"/>\r\n"
        "    <function type=\"5\" control=\"1\"/>\r\n"
        "    <function type=\"6\" control=\"2\"/>\r\n"
        "  </navigation>\r\n"
        "  <targets>\r\n"
        "    <target name=\"Keys &amp; &lt;Pads&gt;\" output=\"Synth\" channel=\"3\"/>\r\n"
        "  </targets>\r\n"
        "  <patches current=\"0\">\r\n"
        "    <patch name=\"Intro\" level=\"2\" color=\"ffe3e3e3\" comment=\"a&#13;&#10;b&#94;c&#96;d&#233;&quot;\">\r\n"
        "      <item id=\"3\" label1=\"Undo\" label2=\"mobius\" color=\"ffffff00\" init_state=\"0\"\r\n"
        "            init_value=\"0\" linked=\"0\" link_patch=\"0\" link_control=\"-1\" state_affects_actions=\"0\">\r\n"
        "        <state label=\"\" color=\"ffffffff\">\r\n"
        "          <pc comment=\"\" fs_cond__1=\"-1\" fs_cond__2=\"-1\" fs_cond__3=\"-1\" fs_cond__4=\"-1\"\r\n"
        "              fs_cond__5=\"-1\" fs_cond__6=\"-1\" fs_cond__7=\"-1\" fs_cond__8=\"-1\"\r\n"
        "              fs_cond__9=\"-1\" fs_cond_10=\"-1\" target=\"Keys &amp; &lt;Pads&gt;\"\r\n"
        "              stage=\"1\" program=\"7\"/>\r\n"
        "        </state>\r\n"
        "      </item>\r\n"
        "      <item id=\"11\" label1=\"Vol&#252;me\" label2=\"\" color=\"ffffffff\" init_state=\"0\"\r\n"
        "            init_value=\"100\" linked=\"0\" link_patch=\"0\" link_control=\"-1\"\r\n"
        "            state_affects_actions=\"0\">\r\n"
        "        <state label=\"Soft\" color=\"ff00ff00\">\r\n"
        "          <chp comment=\"\" fs_cond__1=\"-1\" fs_cond__2=\"-1\" fs_cond__3=\"-1\" fs_cond__4=\"-1\"\r\n"
        "               fs_cond__5=\"-1\" fs_cond__6=\"-1\" fs_cond__7=\"-1\" fs_cond__8=\"-1\"\r\n"
        "               fs_cond__9=\"-1\" fs_cond_10=\"-1\" target=\"Keys &amp; &lt;Pads&gt;\"\r\n"
        "               min_value=\"10\" max_value=\"120\"/>\r\n"
        "        </state>\r\n"
        "      </item>\r\n"
        "    </patch>\r\n"
        "    <patch name=\"Outro\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">\r\n"
        "      <item id=\"1\" label1=\"\" label2=\"\" color=\"ffffffff\" init_state=\"0\" init_value=\"0\"\r\n"
        "            linked=\"1\" link_patch=\"0\" link_control=\"3\" state_affects_actions=\"0\"/>\r\n"
        "      <item id=\"2\" label1=\"\" label2=\"\" color=\"ffffffff\" init_state=\"0\" init_value=\"0\"\r\n"
        "            linked=\"0\" link_patch=\"0\" link_control=\"-1\" state_affects_actions=\"0\">\r\n"
        "        <state label=\"\" color=\"ffffffff\">\r\n"
        "          <goto comment=\"\" fs_cond__1=\"-1\" fs_cond__2=\"1\" fs_cond__3=\"-1\" fs_cond__4=\"-1\"\r\n"
        "                fs_cond__5=\"-1\" fs_cond__6=\"-1\" fs_cond__7=\"-1\" fs_cond__8=\"-1\"\r\n"
        "                fs_cond__9=\"-1\" fs_cond_10=\"-1\" patch=\"0\"/>\r\n"
        "        </state>\r\n"
        "      </item>\r\n"
        "    </patch>\r\n"
        "  </patches>\r\n"
        "</solewise>\r\n";

    // The written bytes, before any file is involved.
    const auto data = SwDocumentFile::createDocumentData();
    ASSERT_GT (data.getSize(), 2u);
    // A zlib header: 0x78 is deflate with a 32 KB window, and 0x5E carries the level class zlib
    // writes for levels 2 to 5, together with its check bits.
    EXPECT_EQ (0x78, (juce::uint8) data[0]);
    EXPECT_EQ (0x5E, (juce::uint8) data[1]);
    // Once inflated, the stream is exactly the expected text.
    EXPECT_EQ (juce::String (expected), inflate (data));

    // The file holds exactly that stream and nothing else.
    ScratchFolder scratch;
    const auto file = scratch.file ("small.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // Byte for byte, the file is the stream from createDocumentData.
    EXPECT_TRUE (written == data);
}

TEST_F (FileFormatTest, SavedDocumentReadsBackToTheSameText)
{
    buildSmallDocument();
    const auto before = documentText();

    ScratchFolder scratch;
    const auto file = scratch.file ("round trip.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());

    // Clears the engine to a new document, so only the file can bring the text back.
    engine().reset (true, true, true);
    engine().newDocument();

    const auto result = SwDocumentFile::load (file, false);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (before, documentText());
    // The round trip reports nothing.
    EXPECT_TRUE (messages().empty());
}

TEST_F (FileFormatTest, PlainTextAndOtherCompressionLevelsOpen)
{
    buildSmallDocument();
    const auto text = documentText();

    juce::MemoryBlock utf16;
    {
        juce::MemoryOutputStream out (utf16, false);
        // Written as UTF-16 with its byte-order mark.
        out.writeText (text, true, true, nullptr);
    }

    // The same text as raw UTF-8, with no compression.
    const juce::MemoryBlock plain (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const std::vector<std::pair<const char*, juce::MemoryBlock>> contents {
        { "plain UTF-8", plain },
        { "plain UTF-16 with byte-order mark", utf16 },
        { "zlib level 9", deflate (text, 9) },
        { "zlib level 1", deflate (text, 1) },
    };

    ScratchFolder scratch;

    for (auto& [name, content] : contents)
    {
        SCOPED_TRACE (name);
        const auto file = scratch.file ("doc.slw");
        // Each content replaces the same file in turn.
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));

        engine().reset (true, true, true);
        engine().newDocument();

        const auto result = SwDocumentFile::load (file, false);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        // Every form reads back to the same document text.
        EXPECT_EQ (text, documentText());
    }
}

//==============================================================================
TEST_F (FileFormatTest, RefusedFilesReportTheirReasonAndLeaveTheDocumentAlone)
{
    const juce::String invalid = "This is not a valid Solewise document.";
    const juce::String newer = "This document was produced with a newer version of Solewise.";
    const juce::String patches = "<patches current=\"0\">" + patchXml ("A") + "</patches>";
    const juce::String navigation = "<navigation color=\"ff00ff00\"/>";

    // 100000 opening tags that are never closed.
    const auto deep = juce::String::repeatedString ("<a>", 100000);

    struct Case
    {
        const char* name;
        juce::String text;
        juce::String message;
    };

    // A version above 2 with every part present is refused as newer, but a missing targets element
    // makes it invalid instead. The root tag is matched with its case. Item ids must lie in 1 to
    // 12 and be unique. DTD entities, unknown entities, and names starting with a digit, hyphen or
    // full stop are all refused.
    const std::vector<Case> cases {
        { "root tag in another case", "<Solewise version=\"2\">" + navigation + "<targets/>" + patches + "</Solewise>", invalid },
        { "no version", "<solewise>" + navigation + "<targets/>" + patches + "</solewise>", invalid },
        { "version -1", "<solewise version=\"-1\">" + navigation + "<targets/>" + patches + "</solewise>", invalid },
        { "version 3 with all parts", "<solewise version=\"3\">" + navigation + "<targets/>" + patches + "</solewise>", newer },
        { "version 3 without targets", "<solewise version=\"3\">" + navigation + patches + "</solewise>", invalid },
        { "version 2 without targets", "<solewise version=\"2\">" + navigation + patches + "</solewise>", invalid },
        { "no navigation", "<solewise version=\"2\"><targets/>" + patches + "</solewise>", invalid },
        { "no patches", "<solewise version=\"2\">" + navigation + "<targets/></solewise>", invalid },
        { "navigation without colour", "<solewise version=\"2\"><navigation/><targets/>" + patches + "</solewise>", invalid },
        { "replacing patches without current", "<solewise version=\"2\">" + navigation + "<targets/><patches>" + patchXml ("A") + "</patches></solewise>", invalid },
        { "target without channel", "<solewise version=\"2\">" + navigation + "<targets><target name=\"t\" output=\"o\"/></targets>" + patches + "</solewise>", invalid },
        { "patch without name", "<solewise version=\"2\">" + navigation + "<targets/><patches current=\"0\"><patch level=\"0\" color=\"1\" comment=\"\"/></patches></solewise>", invalid },
        { "item id 0", documentWith (patchXml ("A", itemXml (0, {}))), invalid },
        { "item id 13", documentWith (patchXml ("A", itemXml (13, {}))), invalid },
        { "item id used twice", documentWith (patchXml ("A", itemXml (4, {}) + itemXml (4, {}))), invalid },
        { "item without id", documentWith (patchXml ("A", "<item label1=\"\"/>")), invalid },
        { "failure in the last patch", documentWith (patchXml ("A") + patchXml ("B", itemXml (12, {}) + itemXml (12, {}))), invalid },
        { "not XML", "just some words", invalid },
        { "nothing but the UTF-8 byte-order mark", juce::String::charToString ((juce::juce_wchar) 0xFEFF), invalid },
        { "unclosed root", "<solewise version=\"2\">" + navigation + "<targets/>" + patches, invalid },
        { "nesting without end", "<solewise version=\"2\">" + navigation + "<targets/>" + patches + deep + "</solewise>", invalid },
        { "entity of an internal DTD", "<!DOCTYPE solewise [<!ENTITY a \"&a;&a;\">]><solewise version=\"2\">" + navigation + "<targets/>" + patches + "</solewise>", invalid },
        { "unknown entity", "<solewise version=\"2\">" + navigation + "<targets/><patches current=\"0\">" + patchXml ("A &unknown; B") + "</patches></solewise>", invalid },
        { "internal DTD without entities", "<!DOCTYPE solewise [ ]><solewise version=\"2\">" + navigation + "<targets/>" + patches + "</solewise>", invalid },
        { "DTD literal holding a bracket", "<!DOCTYPE solewise SYSTEM \"a>b\"><solewise version=\"2\">" + navigation + "<targets/>" + patches + "</solewise>", invalid },
        { "processing instruction then text", "<solewise version=\"2\"><?p?>x</solewise>", invalid },
        { "smallest instruction then text", "<a><?p?>x</a>", invalid },
        { "instruction, comment and text in an element", "<solewise version=\"2\"><navigation color=\"ff00ff00\"><?p?> <!-- c --> x</navigation><targets/>" + patches + "</solewise>", invalid },
        { "text, instruction and an entity", "<solewise version=\"2\">" + navigation + "<targets/>x<?p?>&amp;" + patches + "</solewise>", invalid },
        { "element name beginning with a digit", documentWith (patchXml ("A", "<1item/>")), invalid },
        { "element name beginning with a hyphen", documentWith (patchXml ("A", "<-item/>")), invalid },
        { "element name beginning with a full stop", documentWith (patchXml ("A", "<.item/>")), invalid },
        { "attribute name beginning with a digit", documentWith ("<patch name=\"A\" level=\"0\" color=\"ffe3e3e3\" comment=\"\" 9lives=\"1\"/>"), invalid },
        { "attribute name beginning with a full stop", documentWith ("<patch name=\"A\" .x=\"1\" level=\"0\" color=\"ffe3e3e3\" comment=\"\"/>"), invalid },
        { "name holding a character no name may hold", documentWith (patchXml ("A", juce::String::fromUTF8 ("<a\xc2\xa0" "b/>"))), invalid },
    };

    // Gives the engine something of its own, so a load that changed anything would show in
    // engineContent.
    addPatch (engine(), "Mine");
    engine().getTarget (engine().addTarget())->name = "kept";
    const auto before = engineContent (engine());

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // A merge reads neither the navigation, nor the targets, nor "current".
        const bool mergeFails = ! c.text.contains ("<navigation/>") && ! c.text.contains ("<target name=\"t\" output=\"o\"/>")
                                && ! c.text.contains ("<patches>");

        for (bool merge : { false, true })
        {
            if (merge && ! mergeFails)
                continue;

            for (bool compressed : { false, true })
            {
                // Compressed at level 5, or as plain UTF-8 bytes.
                const auto data = compressed ? deflate (c.text, 5) : juce::MemoryBlock (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
                const auto result = SwDocumentFile::loadFromData (data, merge);

                EXPECT_TRUE (result.failed());
                EXPECT_EQ (c.message, result.getErrorMessage());
                // Every refusal, in every form, leaves the engine as captured.
                EXPECT_EQ (before, engineContent (engine()));
            }
        }
    }

    // Refusals come back as results; none raised a message box.
    EXPECT_TRUE (messages().empty());
}

TEST_F (FileFormatTest, BytesThatTheParserReadsAsOtherCharactersAreRefused)
{
    // The parser reads an overlong UTF-8 form as the character it stands for, so these would
    // pass a check that reads bytes and then hang the parser on an instruction followed by
    // text.
    struct Case
    {
        const char* name;
        std::string bytes;
    };

    const Case cases[] {
        { "instruction then text behind an overlong form of <", "<a>\xc0\xbc?p?>x</a>" },
        { "attribute ended by an overlong form of its quote", "<a b=\"\xc0\xa2><?p?>x</a>\"/>" },
    };

    addPatch (engine(), "Mine");
    const auto before = engineContent (engine());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case is tried as raw bytes and compressed, and each of those as a load and as a
        // merge.
        const juce::MemoryBlock plain (c.bytes.data(), c.bytes.size());

        juce::MemoryOutputStream compressed;
        {
            // Compressed at level 5; leaving the scope closes the stream, so it is complete before
            // use.
            juce::GZIPCompressorOutputStream zlib (compressed, 5);
            zlib.write (c.bytes.data(), c.bytes.size());
        }

        for (const auto& data : { plain, compressed.getMemoryBlock() })
        {
            for (bool merge : { false, true })
            {
                const auto result = SwDocumentFile::loadFromData (data, merge);
                EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
                // Refused without any change to the engine.
                EXPECT_EQ (before, engineContent (engine()));
            }
        }
    }
}

TEST_F (FileFormatTest, UnicodeTextReadsAsCharactersThatASavedDocumentHoldsAgain)
{
    // A pair of surrogates in UTF-16 is one character, here one outside the basic plane.
    const auto name = "Smile " + juce::String::charToString ((juce::juce_wchar) 0x1F600);
    const auto text = documentWith (patchXml (name));

    // The text in UTF-16 after its byte-order mark; the character `replaced` goes as the unit `by`.
    const auto utf16 = [] (const juce::String& t, bool bigEndian, juce::juce_wchar replaced = 0, juce::uint32 by = 0) {
        juce::MemoryOutputStream out;
        // Writes one 16-bit unit: high byte first for big-endian, low byte first otherwise.
        const auto writeUnit = [&] (juce::uint32 unit) {
            out.writeByte ((char) (bigEndian ? unit >> 8 : unit & 0xFF));
            out.writeByte ((char) (bigEndian ? unit & 0xFF : unit >> 8));
        };

        // The byte-order mark, whose byte order tells the reader the endianness.
        writeUnit (0xFEFF);

        for (auto c : t)
        {
            const auto code = (juce::uint32) c;

            if (replaced != 0 && c == replaced)
            {
                writeUnit (by);
            }
            else if (code >= 0x10000)
            {
                writeUnit (0xD800 + ((code - 0x10000) >> 10));
                writeUnit (0xDC00 + ((code - 0x10000) & 0x3FF));
            }
            else
            {
                writeUnit (code);
            }
        }

        return out.getMemoryBlock();
    };

    for (bool bigEndian : { false, true })
    {
        SCOPED_TRACE (bigEndian ? "big-endian" : "little-endian");
        const auto result = SwDocumentFile::loadFromData (utf16 (text, bigEndian), false);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (name, engine().getPatch (0)->name);

        const auto saved = documentText();
        // Written back as one decimal character reference, since 128512 is 0x1F600.
        ASSERT_TRUE (saved.contains ("name=\"Smile &#128512;\"")) << saved;
        ASSERT_TRUE (loadText (saved).wasOk());
        EXPECT_EQ (saved, documentText());
    }

    // One half of the pair alone is no character: the file is refused and nothing changes.
    const auto before = engineContent (engine());

    for (bool bigEndian : { false, true })
    {
        for (juce::uint32 half : { 0xD83Du, 0xDE00u })
        {
            // Every x becomes a lone half of the pair above, either 0xD83D or 0xDE00.
            const auto data = utf16 (documentWith (patchXml ("x")), bigEndian, 'x', half);
            const auto result = SwDocumentFile::loadFromData (data, false);
            EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
            EXPECT_EQ (before, engineContent (engine()));
        }
    }
}

TEST_F (FileFormatTest, MissingOrUnreadableFileGivesItsPath)
{
    ScratchFolder scratch;

    // A missing file and a folder both fail with the path quoted.
    for (auto file : { scratch.file ("missing.slw"), scratch.folder })
    {
        const auto result = SwDocumentFile::load (file, false);
        EXPECT_EQ (juce::String ("Unable to read \"") + file.getFullPathName() + "\".", result.getErrorMessage());
    }

    const auto empty = scratch.file ("empty.slw");
    ASSERT_TRUE (empty.create().wasOk());
    // A file that exists but is empty is read, yet refused as no document.
    EXPECT_EQ (juce::String ("This is not a valid Solewise document."), SwDocumentFile::load (empty, false).getErrorMessage());
}

TEST_F (FileFormatTest, InflatingStopsAtTheSizeLimit)
{
    // A few kilobytes that inflate to a document of some 4 MB.
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zlib (out, 9);
        // Compressed at level 9; the comment attribute holds 4 MiB of x.
        zlib << "<solewise version=\"2\"><navigation color=\"1\"/><targets/><patches current=\"0\"><patch comment=\"";
        juce::HeapBlock<char> letters (1 << 20);
        std::memset (letters.get(), 'x', 1 << 20);
        for (int i = 0; i < 4; ++i)
            zlib.write (letters.get(), 1 << 20);
        zlib << "\"/></patches></solewise>";
    }

    const auto bomb = out.getMemoryBlock();
    ASSERT_LT (bomb.getSize(), 64u * 1024);

    // The stream inflates to 4194304 letters plus 116 bytes of markup, 4194420 bytes in all. A
    // limit of 4194504 - 500 = 4194004 falls short and yields nothing, while 4194504 lets all of
    // it through.
    const size_t inflated = 4 * (1 << 20) + 200;
    EXPECT_TRUE (SwDocumentFile::decodeDocumentData (bomb, inflated - 500).isEmpty());
    EXPECT_GT ((size_t) SwDocumentFile::decodeDocumentData (bomb, inflated).getNumBytesAsUTF8(), inflated - 200);

    // A real load holds to its limit, however well-formed what comes first: a document padded
    // with zero bytes loads (the text ends at the first), and the same padded beyond the limit
    // is refused before any of it is read. The block is mapped, not touched, beyond the document.
    const auto document = documentWith (patchXml ("Padded"));
    // Two sizes: the document followed by 4096 zero bytes, and a block one byte over maxTextSize.
    for (const size_t size : { (size_t) document.getNumBytesAsUTF8() + 4096, SwDocumentFile::maxTextSize + 1 })
    {
        // Zero-filled, so the document's text ends at the first padding byte.
        juce::MemoryBlock padded (size, true);
        padded.copyFrom (document.toRawUTF8(), 0, document.getNumBytesAsUTF8());
        const auto result = SwDocumentFile::loadFromData (padded, false);

        if (size > SwDocumentFile::maxTextSize)
        {
            EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
            // The over-limit block is refused, and the document loaded from the first block stays.
            EXPECT_EQ (juce::String ("Padded"), engine().getPatch (0)->name) << "the document in memory stays";
        }
        else
        {
            ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (juce::String ("Padded"), engine().getPatch (0)->name);
            engine().getPatch (0)->name = "Padded";
        }
    }
}

namespace
{
/** Inflated text as a stream: a start, then one byte repeated up to a length, counting what
    the reader took. */
class RepeatedText final : public juce::InputStream
{
public:
    // Hands out the start bytes first, then fill repeated, until totalLength bytes in all.
    RepeatedText (const std::string& startText, char fillByte, juce::int64 totalLength)
        : start (startText), fill (fillByte), length (totalLength) {}

    // -1 means an unknown length in JUCE, so the reader must read to find the end.
    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return position >= length; }
    juce::int64 getPosition() override { return position; }
    // Seeking is refused; the stream can only be read forward.
    bool setPosition (juce::int64) override { return false; }

    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int got = 0;

        // Copies up to maxBytes, stopping at length; position counts every byte handed out.
        for (; got < maxBytes && position < length; ++got, ++position)
            out[got] = position < (juce::int64) start.size() ? start[(size_t) position] : fill;

        return got;
    }

    // Public, so a test can see how far the reader got.
    juce::int64 position = 0;

private:
    const std::string start;
    const char fill;
    const juce::int64 length;
};
} // namespace

TEST_F (FileFormatTest, InflatedTextThatStartsAsNoMarkupIsRefusedAtOnce)
{
    // What is read of an endless text before it is refused: one piece, or a few while the start
    // holds nothing but whitespace and a byte-order mark.
    constexpr juce::int64 endless = 1ll << 40;
    constexpr juce::int64 piece = SwDocumentFile::inflateChunkSize;
    // piece + 100 spaces: the whitespace runs into a second piece, which the reader must take
    // before it can see the letters.
    const std::string spaces ((size_t) piece + 100, ' ');

    struct Case
    {
        const char* what;
        std::string start;
        juce::int64 readAtMost;
    };

    // Each case is a start followed by endless x. Whitespace, a byte-order mark and the zero
    // halves of UTF-16 units do not start markup. In the last case the < sits in the low byte of a
    // big-endian unit, so the unit is not <. In the zero-byte case the text ends before its <.
    const Case cases[] = {
        { "letters", "", piece },
        { "whitespace, then letters", " \t\r\n\v\f", piece },
        { "whitespace over two pieces, then letters", spaces, 2 * piece },
        { "a byte-order mark, then letters", "\xef\xbb\xbf", piece },
        { "a zero byte ending the text", std::string ("\0<a/>", 5), piece },
        { "UTF-16, little-endian", std::string ("\xff\xfe \0x\0", 6), piece },
        { "UTF-16, big-endian", std::string ("\xfe\xff\0 \0x", 6), piece },
        { "'<' in the other half of a UTF-16 unit", std::string ("\xfe\xff<\0", 4), piece },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RepeatedText text (c.start, 'x', endless);
        EXPECT_TRUE (SwDocumentFile::readInflatedText (text, SwDocumentFile::maxTextSize).isEmpty());
        // At most one piece was pulled, or two for the long whitespace.
        EXPECT_LE (text.position, c.readAtMost);
    }

    // Markup is read to its end, in every encoding the reader knows.
    const std::string markupStarts[] = { "<", " \r\n<", "\xef\xbb\xbf<", std::string ("\xff\xfe\n\0<\0", 6),
                                         std::string ("\xfe\xff\0<", 4), spaces + "<" };

    for (const auto& start : markupStarts)
    {
        // Three pieces and 7 bytes, so reading must cross piece boundaries and take the short
        // tail.
        RepeatedText text (start, 'a', 3 * piece + 7);
        EXPECT_FALSE (SwDocumentFile::readInflatedText (text, SwDocumentFile::maxTextSize).isEmpty());
        // Every byte was read.
        EXPECT_EQ (3 * piece + 7, text.position);
    }
}

TEST_F (FileFormatTest, ACompressedFileOfNoMarkupIsRefusedWithoutInflatingItWhole)
{
    // A few hundred kilobytes that inflate to 244 MB of letters.
    ScratchFolder scratch;
    const auto file = scratch.file ("bomb.slw");
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        juce::GZIPCompressorOutputStream zlib (out, 9);
        juce::HeapBlock<char> letters (1 << 20);
        std::memset (letters.get(), 'x', 1 << 20);
        // 244 MiB of x, compressed at level 9.
        for (int i = 0; i < 244; ++i)
            zlib.write (letters.get(), 1 << 20);
    }
    // The compressed file stays under 300 KB.
    ASSERT_LT (file.getSize(), 300 * 1024);

    buildSmallDocument();
    const auto before = engineContent (engine());

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto result = SwDocumentFile::load (file, false);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - started;

    EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
    EXPECT_EQ (before, engineContent (engine()));
    // Refusing it this quickly shows that inflation stopped early.
    EXPECT_LT (elapsed, 2000.0) << "inflating it whole takes seconds";
}

TEST_F (FileFormatTest, WellFormedVariationsOfTheTextAreAccepted)
{
    // Names outside ASCII are no names of the format: such elements and attributes are skipped.
    const std::string body =
        "<solewise version='2' >\n"
        "  <navigation color = \"ff00ff00\" ><![CDATA[ <not an element> ]]><?pi?>\n<?pi?><!-- c --><function type=\"1\" control=\"3\"/></navigation>\n"
        "  <targets><target name='a &amp; b&apos;s' output=\"&#x41;&#66;\" channel=\"2\"/></targets>\n"
        "  <patches current=\"0\"><!-- the only patch -->\n"
        "    <patch name=\"&lt;&#233;&gt;\" n\xc3\xa9" "e=\"ignored\" level=\"0\" color=\"ffe3e3e3\" comment=\"x&#10;y\" >"
        "<\xc3\xa9l\xc3\xa9ment \xe4\xb8\xad=\"1\">text</\xc3\xa9l\xc3\xa9ment><_x-y.z\xc2\xb7 a-b.c=''/></patch>\n"
        "  </patches>\n"
        "</solewise>\n"
        "<!-- nothing after the root is read --> <unclosed";

    // Places each doctype form (none, bare, SYSTEM and PUBLIC) before the same body.
    for (const std::string doctype : { "", "<!DOCTYPE solewise>\n", "<!DOCTYPE solewise SYSTEM \"solewise.dtd\" >\n",
                                       "<!DOCTYPE\tsolewise PUBLIC '-//Solewise//Document' \"solewise.dtd\">\n" })
    {
        SCOPED_TRACE (doctype);
        // A UTF-8 byte-order mark, a declaration in single quotes, a comment and an instruction
        // all come before the root.
        const auto text = "\xef\xbb\xbf<?xml version='1.0' encoding='UTF-8'?>\n<!-- written by hand -->\n<?editor keep?>\n" + doctype + body;
        const juce::MemoryBlock data (text.data(), text.size());
        const auto result = SwDocumentFile::loadFromData (data, false);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        auto& e = engine();
        // Function 1 reads control 3, even though CDATA, instructions and a comment come before it
        // inside navigation.
        EXPECT_EQ (3, e.getNavigationControl (1));
        ASSERT_EQ (1u, e.targets.size());
        // &amp; and &apos; work inside single quotes, and the hex and decimal references &#x41;
        // and &#66; give AB.
        EXPECT_EQ (juce::String ("a & b's"), e.targets[0]->name);
        EXPECT_EQ (juce::String ("AB"), e.targets[0]->output);
        ASSERT_EQ (1, e.getNumPatches());
        EXPECT_EQ (juce::String::fromUTF8 ("<\xc3\xa9>"), e.getPatch (0)->name);
        EXPECT_EQ (juce::String ("x\ny"), e.getPatch (0)->comment);
        // Both elements inside the patch are skipped, so it has no controls.
        EXPECT_TRUE (e.getPatch (0)->controls.empty());
    }
}

TEST_F (FileFormatTest, NamesOtherThanTheRootAreMatchedIgnoringCase)
{
    // Every name except the root's is in upper or mixed case.
    const juce::String text =
        "<solewise VERSION=\"2\">"
        "<NAVIGATION Color=\"ff123456\"><Function TYPE=\"1\" Control=\"7\"/></NAVIGATION>"
        "<Targets><TARGET NAME=\"t\" Output=\"Synth\" CHANNEL=\"5\"/></Targets>"
        "<Patches CURRENT=\"0\"><PATCH Name=\"Mixed\" LEVEL=\"3\" COLOR=\"ff010203\" Comment=\"c\">"
        "<ITEM ID=\"4\" LABEL1=\"x\" Label2=\"y\" color=\"ffffffff\" INIT_STATE=\"0\" init_value=\"0\" LINKED=\"0\" "
        "link_patch=\"0\" LINK_CONTROL=\"-1\" State_Affects_Actions=\"1\">"
        "<STATE LABEL=\"s\" COLOR=\"ffffffff\"><PC COMMENT=\"\" FS_COND__1=\"-1\" fs_cond__2=\"-1\" fs_cond__3=\"-1\" "
        "fs_cond__4=\"-1\" fs_cond__5=\"-1\" fs_cond__6=\"-1\" fs_cond__7=\"-1\" fs_cond__8=\"-1\" fs_cond__9=\"-1\" "
        "FS_COND_10=\"-1\" TARGET=\"t\" STAGE=\"1\" PROGRAM=\"9\"/></STATE></ITEM></PATCH></Patches></solewise>";

    const auto result = loadText (text);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    auto& e = engine();
    // The colour, navigation control, target channel, patch fields, control and action all read
    // despite the case.
    EXPECT_EQ (0xFF123456u, e.navigationColour);
    EXPECT_EQ (7, e.getNavigationControl (1));
    ASSERT_EQ (1u, e.targets.size());
    EXPECT_EQ (5, e.targets[0]->channel);
    ASSERT_EQ (1, e.getNumPatches());
    EXPECT_EQ (juce::String ("Mixed"), e.getPatch (0)->name);
    EXPECT_EQ (3, e.getPatch (0)->level);
    auto* control = e.getPatch (0)->getControl (4);
    ASSERT_NE (nullptr, control);
    EXPECT_TRUE (control->stateAffectsActions);
    ASSERT_EQ (1u, control->getOwnStates()[0]->actions.size());
    auto* pc = dynamic_cast<SwamProgramChange*> (control->getOwnStates()[0]->actions[0]);
    ASSERT_NE (nullptr, pc);
    EXPECT_EQ (9, pc->program);
}

TEST_F (FileFormatTest, UnknownElementsAreSkipped)
{
    // A state with four children: an unknown bogus, a chp, a wait, and an unknown extra holding a
    // goto.
    const auto state = "<state label=\"\" color=\"ffffffff\"><bogus/><chp comment=\"\"" + conditions()
                       + " target=\"t\" min_value=\"0\" max_value=\"1\"/><wait comment=\"\"" + conditions()
                       + " stage=\"1\" delay=\"0\"/><extra><goto patch=\"1\"/></extra></state>";
    // Unknown elements also appear among the patches and among the items.
    const auto text = documentWith ("<unknown/>" + patchXml ("A", "<note/>" + itemXml (1, state)));

    const auto result = loadText (text);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (1, engine().getNumPatches());
    const auto& actions = engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions;
    // Of the state's children only the wait becomes an action, and the goto inside extra is not
    // read as one.
    ASSERT_EQ (1u, actions.size());
    EXPECT_EQ (juce::String ("wait"), actions[0]->typeName);
}
