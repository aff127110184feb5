#include "DocumentTestSupport.h"

#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamProgramChange.h"

#include <sys/resource.h>
#include <csignal>

using namespace doctest;

namespace
{
/** A document of version 2 with the given patches, as a file would hold it. */
juce::String documentWith (const juce::String& patches, const juce::String& current = "0",
                           const juce::String& targets = "<targets/>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<solewise version=\"2\">"
           "<navigation color=\"ff00ff00\"><function type=\"1\" control=\"10\"/></navigation>"
           + targets + "<patches current=\"" + current + "\">" + patches + "</patches></solewise>";
}

juce::String patchXml (const juce::String& name, const juce::String& items = {})
{
    return "<patch name=\"" + name + "\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">" + items + "</patch>";
}

juce::String conditions()
{
    juce::String text;
    for (int i = 1; i <= 10; ++i)
        text << " " << SwAction::getConditionAttribute (i) << "=\"-1\"";
    return text;
}

juce::String itemXml (int id, const juce::String& states, const juce::String& link = "linked=\"0\" link_patch=\"0\" link_control=\"-1\"")
{
    return "<item id=\"" + juce::String (id) + "\" label1=\"\" label2=\"\" color=\"ffffffff\" init_state=\"0\" init_value=\"0\" "
           + link + " state_affects_actions=\"0\">" + states + "</item>";
}

juce::String gotoXml (int patch)
{
    return "<state label=\"\" color=\"ffffffff\"><goto comment=\"\"" + conditions() + " patch=\"" + juce::String (patch) + "\"/></state>";
}

/** The navigation, targets, patches and colour sets of the engine, to show that nothing changed. */
juce::String engineContent (SwEngine& engine)
{
    juce::String text = SwDocumentFile::createDocumentText();
    for (auto* set : { &engine.patchColours, &engine.controlColours, &engine.stateColours })
    {
        text << "\nset:";
        for (auto colour : *set)
            text << " " << juce::String::toHexString ((juce::int64) colour);
    }
    text << "\nhistory:";
    for (auto entry : engine.history)
        text << " " << (int) entry;
    text << "\nposition " << engine.historyPosition << " saved " << (int) engine.savedPatch
         << " navigation " << (int) engine.navigationPatch.controls.size();
    return text;
}
} // namespace

//==============================================================================
class FileFormatTest : public DocumentTest
{
protected:
    /** A small document that exercises every rule of the layout. */
    void buildSmallDocument()
    {
        auto& e = engine();
        const auto targetName = juce::String ("Keys & <Pads>");
        e.getTarget (e.addTarget())->name = targetName;
        e.getTarget (0)->output = "Synth";
        e.getTarget (0)->channel = 3;

        auto* intro = e.getPatch (0);
        intro->name = "Intro";
        intro->level = 2;
        intro->comment = juce::String::fromUTF8 ("a\r\nb^c`d\xc3\xa9\"");

        auto* undo = addControl (*intro, 3);
        undo->label1 = "Undo";
        undo->label2 = "mobius";
        undo->colour = 0xFFFFFF00;
        auto* pc = addAction (*undo, new SwamProgramChange());
        pc->targetName = targetName;
        pc->program = 7;

        auto* volume = addControl (*intro, 11);
        volume->label1 = juce::String::fromUTF8 ("Vol\xc3\xbcme");
        volume->initValue = 100;
        volume->getOwnStates()[0]->label = "Soft";
        volume->getOwnStates()[0]->colour = 0xFF00FF00;
        auto* pressure = addAction (*volume, new SwamChannelPressure());
        pressure->targetName = targetName;
        pressure->minValue = 10;
        pressure->maxValue = 120;

        auto* outro = addPatch (e, "Outro");
        auto* link = new SwControlCfg();
        link->linked = true;
        link->linkPatchNumber = 0;
        link->linkControlId = 3;
        ASSERT_TRUE (outro->addControl (1, link));
        ASSERT_TRUE (link->resolveLink());

        auto* goTo = addAction (*addControl (*outro, 2), new SwaGoTo());
        goTo->setFootswitchCondition (2, 1);
        goTo->setPatchNumber (0);
    }
};

TEST_F (FileFormatTest, WrittenDocumentIsTheLaidOutTextCompressedAtLevelFive)
{
    buildSmallDocument();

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

    const auto data = SwDocumentFile::createDocumentData();
    ASSERT_GT (data.getSize(), 2u);
    EXPECT_EQ (0x78, (juce::uint8) data[0]);
    EXPECT_EQ (0x5E, (juce::uint8) data[1]);
    EXPECT_EQ (juce::String (expected), inflate (data));

    // The file holds exactly that stream and nothing else.
    ScratchFolder scratch;
    const auto file = scratch.file ("small.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    EXPECT_TRUE (written == data);
}

TEST_F (FileFormatTest, SavedDocumentReadsBackToTheSameText)
{
    buildSmallDocument();
    const auto before = documentText();

    ScratchFolder scratch;
    const auto file = scratch.file ("round trip.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());

    engine().reset (true, true, true);
    engine().newDocument();

    const auto result = SwDocumentFile::load (file, false);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (before, documentText());
    EXPECT_TRUE (messages().empty());
}

TEST_F (FileFormatTest, PlainTextAndOtherCompressionLevelsOpen)
{
    buildSmallDocument();
    const auto text = documentText();

    juce::MemoryBlock utf16;
    {
        juce::MemoryOutputStream out (utf16, false);
        out.writeText (text, true, true, nullptr);
    }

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
        ASSERT_TRUE (file.replaceWithData (content.getData(), content.getSize()));

        engine().reset (true, true, true);
        engine().newDocument();

        const auto result = SwDocumentFile::load (file, false);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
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

    const auto deep = juce::String::repeatedString ("<a>", 100000);

    struct Case
    {
        const char* name;
        juce::String text;
        juce::String message;
    };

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
                const auto data = compressed ? deflate (c.text, 5) : juce::MemoryBlock (c.text.toRawUTF8(), c.text.getNumBytesAsUTF8());
                const auto result = SwDocumentFile::loadFromData (data, merge);

                EXPECT_TRUE (result.failed());
                EXPECT_EQ (c.message, result.getErrorMessage());
                EXPECT_EQ (before, engineContent (engine()));
            }
        }
    }

    EXPECT_TRUE (messages().empty());
}

TEST_F (FileFormatTest, BytesThatTheParserReadsAsOtherCharactersAreRefused)
{
    // The parser reads an overlong UTF-8 form as the character it stands for, so these would
    // pass a check that reads bytes and then hang the parser on an instruction followed by
    // text.
    const auto document = documentWith (patchXml ("A")).toStdString();
    const auto namePosition = document.find ("name=\"A") + 7;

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
        const juce::MemoryBlock plain (c.bytes.data(), c.bytes.size());

        juce::MemoryOutputStream compressed;
        {
            juce::GZIPCompressorOutputStream zlib (compressed, 5);
            zlib.write (c.bytes.data(), c.bytes.size());
        }

        for (const auto& data : { plain, compressed.getMemoryBlock() })
        {
            for (bool merge : { false, true })
            {
                const auto result = SwDocumentFile::loadFromData (data, merge);
                EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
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
        const auto writeUnit = [&] (juce::uint32 unit) {
            out.writeByte ((char) (bigEndian ? unit >> 8 : unit & 0xFF));
            out.writeByte ((char) (bigEndian ? unit & 0xFF : unit >> 8));
        };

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

    for (auto file : { scratch.file ("missing.slw"), scratch.folder })
    {
        const auto result = SwDocumentFile::load (file, false);
        EXPECT_EQ (juce::String ("Unable to read \"") + file.getFullPathName() + "\".", result.getErrorMessage());
    }

    const auto empty = scratch.file ("empty.slw");
    ASSERT_TRUE (empty.create().wasOk());
    EXPECT_EQ (juce::String ("This is not a valid Solewise document."), SwDocumentFile::load (empty, false).getErrorMessage());
}

TEST_F (FileFormatTest, InflatingStopsAtTheSizeLimit)
{
    // A few kilobytes that inflate to a document of some 4 MB.
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zlib (out, 9);
        zlib << "<solewise version=\"2\"><navigation color=\"1\"/><targets/><patches current=\"0\"><patch comment=\"";
        juce::HeapBlock<char> letters (1 << 20);
        std::memset (letters.get(), 'x', 1 << 20);
        for (int i = 0; i < 4; ++i)
            zlib.write (letters.get(), 1 << 20);
        zlib << "\"/></patches></solewise>";
    }

    const auto bomb = out.getMemoryBlock();
    ASSERT_LT (bomb.getSize(), 64u * 1024);

    const size_t inflated = 4 * (1 << 20) + 200;
    EXPECT_TRUE (SwDocumentFile::decodeDocumentData (bomb, inflated - 500).isEmpty());
    EXPECT_GT ((size_t) SwDocumentFile::decodeDocumentData (bomb, inflated).getNumBytesAsUTF8(), inflated - 200);

    // A real load holds to its limit, however well-formed what comes first: a document padded
    // with zero bytes loads (the text ends at the first), and the same padded beyond the limit
    // is refused before any of it is read. The block is mapped, not touched, beyond the document.
    const auto document = documentWith (patchXml ("Padded"));
    for (const size_t size : { (size_t) document.getNumBytesAsUTF8() + 4096, SwDocumentFile::maxTextSize + 1 })
    {
        juce::MemoryBlock padded (size, true);
        padded.copyFrom (document.toRawUTF8(), 0, document.getNumBytesAsUTF8());
        const auto result = SwDocumentFile::loadFromData (padded, false);

        if (size > SwDocumentFile::maxTextSize)
        {
            EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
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

    for (const std::string doctype : { "", "<!DOCTYPE solewise>\n", "<!DOCTYPE solewise SYSTEM \"solewise.dtd\" >\n",
                                       "<!DOCTYPE\tsolewise PUBLIC '-//Solewise//Document' \"solewise.dtd\">\n" })
    {
        SCOPED_TRACE (doctype);
        const auto text = "\xef\xbb\xbf<?xml version='1.0' encoding='UTF-8'?>\n<!-- written by hand -->\n<?editor keep?>\n" + doctype + body;
        const juce::MemoryBlock data (text.data(), text.size());
        const auto result = SwDocumentFile::loadFromData (data, false);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

        auto& e = engine();
        EXPECT_EQ (3, e.getNavigationControl (1));
        ASSERT_EQ (1u, e.targets.size());
        EXPECT_EQ (juce::String ("a & b's"), e.targets[0]->name);
        EXPECT_EQ (juce::String ("AB"), e.targets[0]->output);
        ASSERT_EQ (1, e.getNumPatches());
        EXPECT_EQ (juce::String::fromUTF8 ("<\xc3\xa9>"), e.getPatch (0)->name);
        EXPECT_EQ (juce::String ("x\ny"), e.getPatch (0)->comment);
        EXPECT_TRUE (e.getPatch (0)->controls.empty());
    }
}

TEST_F (FileFormatTest, NamesOtherThanTheRootAreMatchedIgnoringCase)
{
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
    const auto state = "<state label=\"\" color=\"ffffffff\"><bogus/><chp comment=\"\"" + conditions()
                       + " target=\"t\" min_value=\"0\" max_value=\"1\"/><wait comment=\"\"" + conditions()
                       + " stage=\"1\" delay=\"0\"/><extra><goto patch=\"1\"/></extra></state>";
    const auto text = documentWith ("<unknown/>" + patchXml ("A", "<note/>" + itemXml (1, state)));

    const auto result = loadText (text);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (1, engine().getNumPatches());
    const auto& actions = engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions;
    ASSERT_EQ (1u, actions.size());
    EXPECT_EQ (juce::String ("wait"), actions[0]->typeName);
}

//==============================================================================
TEST_F (FileFormatTest, VersionOneBuildsItsTargetsFromTheActions)
{
    engine().getTarget (engine().addTarget())->name = "from before";

    auto midi = [] (const char* tag, const char* device, int channel, const char* extra) {
        return juce::String ("<") + tag + " comment=\"\" device=\"" + device + "\" channel=\"" + juce::String (channel) + "\" " + extra + "/>";
    };

    const auto state = "<state label=\"\" color=\"ffffffff\">" + midi ("pc", "A", 1, "stage=\"1\" program=\"1\"")
                       + midi ("cc", "B", 2, "controller=\"7\" stage=\"1\" value=\"3\"") + midi ("pc", "A", 1, "stage=\"0\" program=\"2\"")
                       + "</state>";
    const juce::String text =
        "<solewise version=\"1\"><navigation color=\"ff00ff00\"/><patches current=\"0\"><patch name=\"Old\" level=\"0\" color=\"ffe3e3e3\" comment=\"\">"
        "<item id=\"2\" label=\"first\" target=\"second\" color=\"ffffffff\" init_state=\"0\" init_value=\"0\" linked=\"0\" "
        "link_patch=\"0\" link_control=\"-1\">" + state + "</item></patch></patches></solewise>";

    const auto result = loadText (text);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    EXPECT_EQ (1, documentVersion);

    auto& e = engine();
    ASSERT_EQ (2u, e.targets.size());
    EXPECT_EQ (juce::String ("target #1"), e.targets[0]->name);
    EXPECT_EQ (juce::String ("A"), e.targets[0]->output);
    EXPECT_EQ (1, e.targets[0]->channel);
    EXPECT_EQ (juce::String ("target #2"), e.targets[1]->name);
    EXPECT_EQ (juce::String ("B"), e.targets[1]->output);
    EXPECT_EQ (2, e.targets[1]->channel);

    auto* control = e.getPatch (0)->getControl (2);
    EXPECT_EQ (juce::String ("first"), control->label1);
    EXPECT_EQ (juce::String ("second"), control->label2);
    EXPECT_FALSE (control->stateAffectsActions);

    // Missing conditions read as state 0 in a version-1 document.
    ASSERT_EQ (3u, control->getOwnStates()[0]->actions.size());
    for (auto* action : control->getOwnStates()[0]->actions)
        for (int footswitch = 1; footswitch <= 10; ++footswitch)
            EXPECT_EQ (0, action->getFootswitchCondition (footswitch));

    // Saved again, it is a document of version 2 that reads back the same.
    const auto saved = documentText();
    EXPECT_TRUE (saved.contains ("<solewise version=\"2\">"));
    ASSERT_TRUE (loadText (saved).wasOk());
    EXPECT_EQ (saved, documentText());
}

TEST_F (FileFormatTest, ManyTargetsNamedAsTheProgramNamesThemLoadAtOnce)
{
    // Named "target #k", as the program names its new targets, 2000 of them once took minutes.
    juce::MemoryOutputStream targets;
    targets << "<targets>";
    for (int i = 1; i <= 2000; ++i)
        targets << "<target name=\"target #" << i << "\" output=\"Synth\" channel=\"1\"/>";
    targets << "</targets>";

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto result = loadText (documentWith (patchXml ("A"), "0", targets.toString()));
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 10000.0);

    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
    ASSERT_EQ (2000u, engine().targets.size());
    EXPECT_EQ (juce::String ("target #1"), engine().targets.front()->name);
    EXPECT_EQ (juce::String ("target #2000"), engine().targets.back()->name);
    EXPECT_EQ (juce::String ("target #2001"), engine().makeUniqueTargetName());
}

TEST_F (FileFormatTest, ConditionOfMinusOneReadsAsAnyState)
{
    juce::String conditionsText;
    for (int i = 1; i <= 10; ++i)
        conditionsText << " " << SwAction::getConditionAttribute (i) << "=\"" << (i == 3 ? "2" : "-1") << "\"";

    const auto state = "<state label=\"\" color=\"ffffffff\"><goto comment=\"\"" + conditionsText + " patch=\"0\"/></state>";
    ASSERT_TRUE (loadText (documentWith (patchXml ("A", itemXml (1, state)))).wasOk());

    auto* action = engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions[0];
    EXPECT_EQ (SwAction::anyState, action->conditions[0]);
    EXPECT_EQ (2, action->conditions[2]);
    EXPECT_EQ (-1, action->getFootswitchCondition (1));
}

TEST_F (FileFormatTest, MergedPatchesKeepPointingAtEachOther)
{
    for (auto name : { "M1", "M2", "M3" })
        addPatch (engine(), name);
    ASSERT_EQ (4, engine().getNumPatches());

    const auto merged = documentWith (patchXml ("F0", itemXml (1, gotoXml (2)) + itemXml (2, gotoXml (65535)))
                                      + patchXml ("F1", itemXml (3, {}, "linked=\"1\" link_patch=\"2\" link_control=\"5\"")
                                                            + itemXml (4, {}, "linked=\"1\" link_patch=\"65535\" link_control=\"-1\""))
                                      + patchXml ("F2", itemXml (5, gotoXml (0))),
                                      "2");

    const auto result = loadText (merged, true);
    ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();

    auto& e = engine();
    ASSERT_EQ (7, e.getNumPatches());
    EXPECT_EQ (juce::String ("F0"), e.getPatch (4)->name);

    auto actionOf = [&] (int patch, int id) { return dynamic_cast<SwaGoTo*> (e.getPatch (patch)->getControl (id)->getOwnStates()[0]->actions[0]); };
    EXPECT_EQ (e.getPatch (6), actionOf (4, 1)->patch);
    EXPECT_EQ (6, actionOf (4, 1)->getPatchNumber());
    EXPECT_EQ (65535, actionOf (4, 2)->getPatchNumber());
    EXPECT_EQ (e.getPatch (4), actionOf (6, 5)->patch);

    auto* link = e.getPatch (5)->getControl (3);
    EXPECT_EQ (e.getPatch (6), link->linkPatch);
    EXPECT_EQ (e.getPatch (6)->getControl (5), link->linkControl);

    // The link to no patch stays a link to no patch, and is reported once.
    auto* nowhere = e.getPatch (5)->getControl (4);
    EXPECT_EQ (nullptr, nowhere->linkPatch);
    EXPECT_TRUE (documentText().contains ("link_patch=\"65535\""));
    ASSERT_EQ (1u, messages().size());
    EXPECT_EQ (juce::String ("Linked control <footswitch 4> of patch <5. F1> cannot find its target."), messages()[0]);
}

TEST_F (FileFormatTest, UnresolvedGoToKeepsItsNumberWhenSavedAgain)
{
    ASSERT_TRUE (loadText (documentWith (patchXml ("A", itemXml (1, gotoXml (9))))).wasOk());
    ASSERT_EQ (1u, messages().size());

    ScratchFolder scratch;
    const auto file = scratch.file ("again.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());
    ASSERT_TRUE (SwDocumentFile::load (file, false).wasOk());

    auto* action = dynamic_cast<SwaGoTo*> (engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions[0]);
    ASSERT_NE (nullptr, action);
    EXPECT_EQ (nullptr, action->patch);
    EXPECT_EQ (9, action->getPatchNumber());
    EXPECT_TRUE (documentText().contains (" patch=\"9\""));
}

TEST_F (FileFormatTest, AMuteThatReachesAFootswitchHasNoEffectAndIsReported)
{
    // Muting performs the muted control's state; a footswitch whose state mutes itself would
    // do so without end.
    const auto mute = [] (int pedal) {
        return "<state label=\"\" color=\"ffffffff\"><mute comment=\"\"" + conditions() + " patch=\"0\" pedal=\""
               + juce::String (pedal) + "\" switch=\"1\"/></state>";
    };

    struct Case
    {
        const char* name;
        int pedal;
        juce::String items;
        int reports;
    };

    const Case cases[] {
        { "a footswitch muting itself, met while the initial states are applied", 3, itemXml (3, mute (3) + mute (3)), 2 },
        { "a pedal linked to the footswitch that mutes it", 11, itemXml (3, mute (11) + mute (11)) + itemXml (11, {}, "linked=\"1\" link_patch=\"0\" link_control=\"3\""), 2 },
        { "a footswitch muting itself, met at its release", 3, itemXml (3, mute (3)), 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        questions.asked.clear();

        const auto result = loadText (documentWith (patchXml ("A", c.items)));
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        ASSERT_EQ (1u, messages().size()) << "one box for the load";
        const auto lines = juce::StringArray::fromLines (messages()[0]);
        EXPECT_EQ (juce::String ("Action <mute expression pedal> of state <#1> of control <footswitch 3> of patch <0. A> cannot find its target."),
                   lines[0]);
        EXPECT_EQ (c.reports == 1 ? 1 : c.reports + 2, lines.size());

        auto& e = engine();
        e.handleFootswitch (3, 1);
        e.handleFootswitch (3, 0);
        EXPECT_FALSE (e.getPatch (0)->getControl (3)->isMuted());
        EXPECT_TRUE (documentText().contains ("pedal=\"" + juce::String (c.pedal) + "\" switch=\"1\""))
            << "the file's mute is written back as it was read";
    }
}

TEST_F (FileFormatTest, ADocumentHoldsAtMost32767Patches)
{
    // The first patch reaches the last through a go-to, a mute and a link.
    const juce::String last (SwEngine::maxPatches - 1);
    const auto reaching = "<state label=\"\" color=\"ffffffff\"><goto comment=\"\"" + conditions() + " patch=\"" + last
                          + "\"/><mute comment=\"\"" + conditions() + " patch=\"" + last + "\" pedal=\"11\" switch=\"1\"/></state>";
    const auto pedal = "<state label=\"\" color=\"ffffffff\"><chp comment=\"\"" + conditions() + " target=\"t\" min_value=\"0\" max_value=\"1\"/></state>";

    auto documentOf = [&] (int numPatches) {
        juce::MemoryOutputStream patches;
        patches << patchXml ("First", itemXml (1, reaching) + itemXml (12, {}, "linked=\"1\" link_patch=\"" + last + "\" link_control=\"11\""));
        for (int i = 2; i < numPatches; ++i)
            patches << "<patch name=\"\" level=\"0\" color=\"ffe3e3e3\" comment=\"\"/>";
        patches << patchXml ("Last", itemXml (11, pedal));
        return documentWith (patches.toString());
    };

    ASSERT_TRUE (loadText (documentOf (SwEngine::maxPatches)).wasOk());
    EXPECT_TRUE (messages().empty());
    ASSERT_EQ (SwEngine::maxPatches, engine().getNumPatches());
    auto* reached = engine().getPatch (SwEngine::maxPatches - 1);
    const auto& actions = engine().getPatch (0)->getControl (1)->getOwnStates()[0]->actions;
    EXPECT_EQ (reached, dynamic_cast<SwaGoTo&> (*actions[0]).patch);
    EXPECT_EQ (reached->getControl (11), dynamic_cast<SwaMute&> (*actions[1]).getPedalControl());
    EXPECT_EQ (reached->getControl (11), engine().getPatch (0)->getControl (12)->linkControl);

    const auto text = documentText();
    EXPECT_TRUE (text.contains (" patch=\"" + last + "\"/>"));
    EXPECT_TRUE (text.contains (" patch=\"" + last + "\" pedal=\"11\""));
    EXPECT_TRUE (text.contains ("link_patch=\"" + last + "\""));

    ScratchFolder scratch;
    const auto file = scratch.file ("largest.slw");
    ASSERT_TRUE (SwDocumentFile::save (file).wasOk());
    engine().reset (true, true, true);
    engine().newDocument();
    ASSERT_TRUE (SwDocumentFile::load (file, false).wasOk());
    EXPECT_EQ (text, documentText());

    // One more, in a file or by a merge, is refused and changes nothing.
    const auto tooMany = loadText (documentOf (SwEngine::maxPatches + 1));
    EXPECT_EQ (juce::String ("A document holds at most 32767 patches; this one would hold more."), tooMany.getErrorMessage());
    const auto merged = loadText (documentWith (patchXml ("One more")), true);
    EXPECT_EQ (juce::String (SwDocumentFile::tooManyPatchesMessage), merged.getErrorMessage());
    EXPECT_EQ (text, documentText());
    EXPECT_TRUE (messages().empty());
}

//==============================================================================
TEST_F (FileFormatTest, FailedLoadsKeepTheDocumentInMemory)
{
    // A document with history, targets, a navigation set-up of its own and colours.
    auto& e = engine();
    addPatch (e, "Second");
    addPatch (e, "Third");
    e.getTarget (e.addTarget())->name = "kept";
    e.setNavigationFunction (3, 7, false);
    e.navigationColour = 0xFF112233;
    e.goToPatch (2, true);
    e.goToPatch (1, true);
    e.addColour (&e.patchColours, 0xFF445566);

    const auto before = engineContent (e);
    const auto current = e.currentPatch;

    const auto brokenInLastPatch = documentWith (patchXml ("A", itemXml (1, gotoXml (0))) + patchXml ("B", itemXml (13, {})));
    const auto brokenTarget = documentWith (patchXml ("A"), "0", "<targets><target name=\"x\" output=\"y\" channel=\"1\"/><target name=\"z\"/></targets>");
    const auto brokenVersionOne = "<solewise version=\"1\"><navigation color=\"ff00ff00\"/><patches current=\"0\">"
                                  + patchXml ("A", itemXml (1, "<state label=\"\" color=\"ffffffff\"><pc comment=\"\" device=\"D\" channel=\"4\" stage=\"1\" program=\"1\"/></state>"))
                                  + patchXml ("B", "<item id=\"99\"/>") + "</patches></solewise>";

    // A merge reads neither the targets nor the navigation of the file.
    const std::vector<std::tuple<const char*, juce::String, bool>> cases {
        { "failure in the last patch", brokenInLastPatch, true },
        { "failure in a target", brokenTarget, false },
        { "version 1 failing after its actions made a target", brokenVersionOne, true },
    };

    for (auto& [name, text, failsMerge] : cases)
    {
        SCOPED_TRACE (name);

        for (bool merge : { false, true })
        {
            if (merge && ! failsMerge)
                continue;

            const auto result = loadText (text, merge);
            EXPECT_EQ (juce::String ("This is not a valid Solewise document."), result.getErrorMessage());
            EXPECT_EQ (before, engineContent (e));
            EXPECT_EQ (current, e.currentPatch);
            EXPECT_EQ (3, e.getNumPatches());
            EXPECT_EQ (1u, e.targets.size());
        }
    }

    EXPECT_TRUE (messages().empty());
}

//==============================================================================
TEST_F (FileFormatTest, FailedSaveLeavesTheOldFileAsItWas)
{
    ScratchFolder scratch;
    const auto file = scratch.file ("kept.slw");
    ASSERT_TRUE (file.replaceWithText ("the old content"));

    // A document too large for what this process may write.
    for (int i = 0; i < 200; ++i)
        addPatch (engine(), "Patch with a long name to make the file grow " + juce::String (i));

    struct rlimit previous {};
    ASSERT_EQ (0, getrlimit (RLIMIT_FSIZE, &previous));
    auto* previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    small.rlim_cur = 512;
    ASSERT_EQ (0, setrlimit (RLIMIT_FSIZE, &small));

    const auto result = SwDocumentFile::save (file);

    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_TRUE (result.failed());
    EXPECT_EQ (juce::String ("Unable to write \"") + file.getFullPathName() + "\".", result.getErrorMessage());
    EXPECT_EQ (juce::String ("the old content"), file.loadFileAsString());
    EXPECT_EQ (1, scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories));

    // Nor can a document replace a folder, or go to a folder that does not exist.
    for (auto target : { scratch.folder, scratch.file ("missing").getChildFile ("doc.slw") })
    {
        const auto failed = SwDocumentFile::save (target);
        EXPECT_TRUE (failed.failed());
        EXPECT_EQ (juce::String ("Unable to write \"") + target.getFullPathName() + "\".", failed.getErrorMessage());
    }

    EXPECT_TRUE (scratch.folder.isDirectory());
    EXPECT_EQ (juce::String ("the old content"), file.loadFileAsString());
}
