/*
 * Loads hand-built document text through the DocumentTest fixture and checks what a load does with
 * input that is not quite right. It covers numbers and references that are reported together in
 * one message, bytes that are not valid UTF-8 being replaced, documents with too many distinct
 * attribute names being refused, and a cap on the total length of waits run during a load. The
 * text comes from the DocumentText builders (document, patch, item, state, action). messages() and
 * questions.asked hold what the user was told, rig records the MIDI bytes sent, and a
 * RecordedWaits made before a load holds the delays that load performed. Most tests load first and
 * inspect afterwards, so sent bytes and questions are cleared before the step being measured.
 */
#include "DocumentTestSupport.h"
#include "DocumentText.h"

#include "engine/SwLoadReport.h"
#include "engine/SwaWait.h"
#include "support/RecordedWaits.h"

#include <cstring>
#include <string>

// What a load does with a file that is not quite right: the problems it reads past (numbers
// out of their field's range, references that find nothing) in one box at its end, bytes that
// are no UTF-8, and waits that would hold the program up.

using namespace doctest;

namespace
{
// Takes the text without its terminating NUL, so the load sees exactly the bytes the caller built,
// including any that are not valid UTF-8.
juce::MemoryBlock bytesOf (const char* text)
{
    return { text, std::strlen (text) };
}

/** The bytes as one zlib stream, as a file holds them. */
juce::MemoryBlock deflateBytes (const std::string& bytes)
{
    // The compressor writes into out. The inner scope destroys it, which flushes its last data
    // into out before the block is taken; taking the block earlier would give a truncated stream.
    juce::MemoryOutputStream out;
    {
        juce::GZIPCompressorOutputStream zlib (out, SwDocumentFile::compressionLevel);
        zlib.write (bytes.data(), bytes.size());
    }
    return out.getMemoryBlock();
}
} // namespace

using LoadProblemsTest = DocumentTest;

// Builds 100 patches with 12 footswitches each, all linked to patch 9999. No such patch exists in
// a 100-patch document, so there are 1200 broken links. The report is expected to hold maxShown
// problem lines plus two more, with the total count on the last line.
TEST_F (LoadProblemsTest, HundredsOfBrokenLinksMakeOneBoxWithTheFirstFewAndTheCount)
{
    juce::String patches;
    for (int p = 0; p < 100; ++p)
    {
        juce::String items;
        for (int id = 1; id <= 12; ++id)
            items << item (id, {}, "init_state=\"0\" init_value=\"0\"", "linked=\"1\" link_patch=\"9999\" link_control=\"1\"");
        patches << patch ("P" + juce::String (p), items);
    }

    ASSERT_TRUE (loadText (document (patches)).wasOk());

    // All 1200 problems must share one question box, not raise one box each.
    ASSERT_EQ (1u, messages().size());
    EXPECT_EQ (juce::String (SwLoadReport::title), questions.asked[0].title);

    const auto lines = juce::StringArray::fromLines (messages()[0]);
    ASSERT_EQ (SwLoadReport::maxShown + 2, lines.size());
    EXPECT_EQ (juce::String ("Linked control <footswitch 1> of patch <0. P0> cannot find its target."), lines[0]);
    EXPECT_EQ (juce::String ("Linked control <footswitch 10> of patch <0. P0> cannot find its target."), lines[9]);
    EXPECT_EQ (juce::String ("1200 problems in all; the first 10 are shown."), lines[11]);
}

// Each case has one bad number and checks two results: the saved text holds the field's default,
// and exactly one message names the element, the attribute, the field's range and the value used.
// Defaults differ by field: velocity falls back to 100 and max_value to 127. The cases include
// values too large, negative or non-numeric, trailing letters, and numbers beyond a 32-bit
// integer. An overlong value is shortened with "..." in the message.
TEST_F (LoadProblemsTest, ANumberOutOfItsFieldsRangeReadsAsTheDefaultAndIsReported)
{
    const auto pc = [] (const char* program) {
        return action ("pc", juce::String ("target=\"t\" stage=\"1\" program=\"") + program + "\"");
    };

    struct Case
    {
        juce::String file, written, line;
    };

    const Case cases[] = {
        { document (patch ("P", item (1, state (pc ("256"))))), "program=\"0\"",
          "In patch <0. P> <pc program=\"256\">: not a number from 0 to 127; read as 0." },
        { document (patch ("P", item (1, state (pc ("x"))))), "program=\"0\"",
          "In patch <0. P> <pc program=\"x\">: not a number from 0 to 127; read as 0." },
        { document (patch ("P", item (1, state (pc ("12abc"))))), "program=\"0\"",
          "In patch <0. P> <pc program=\"12abc\">: not a number from 0 to 127; read as 0." },
        { document (patch ("P", item (1, state (action ("note", "target=\"t\" number=\"60\" velocity=\"200\""))))), "velocity=\"100\"",
          "In patch <0. P> <note velocity=\"200\">: not a number from 0 to 127; read as 100." },
        { document (patch ("P", item (11, state(), "init_state=\"0\" init_value=\"128\""))), "init_value=\"0\"",
          "In patch <0. P> <item init_value=\"128\">: not a number from 0 to 127; read as 0." },
        { document (patch ("P", item (1, state (action ("wait", "stage=\"1\" delay=\"65535\""))))), "delay=\"0\"",
          "In patch <0. P> <wait delay=\"65535\">: not a number from 0 to 9999; read as 0." },
        { document (patch ("P", item (1, state (action ("cc", "target=\"t\" controller=\"-1\" stage=\"1\" value=\"5\""))))),
          "controller=\"0\"", "In patch <0. P> <cc controller=\"-1\">: not a number from 0 to 127; read as 0." },
        { document (patch ("P", item (11, state (action ("cc", "target=\"t\" controller=\"7\" min_value=\"0\" max_value=\"300\""))))),
          "max_value=\"127\"", "In patch <0. P> <cc max_value=\"300\">: not a number from 0 to 127; read as 127." },
        { document (patch ("P", item (1, state (action ("pc", "target=\"t\" stage=\"2\" program=\"1\""))))), "stage=\"1\"",
          "In patch <0. P> <pc stage=\"2\">: not a number from 0 to 1; read as 1." },
        { document (patch ("P", item (1, state(), "init_state=\"0\" init_value=\"0\"", "linked=\"2\" link_patch=\"0\" link_control=\"-1\""))),
          "linked=\"0\"", "In patch <0. P> <item linked=\"2\">: not a number from 0 to 1; read as 0." },
        { juce::String (document (patch ("P"))).replace ("channel=\"1\"", "channel=\"4294967297\""), "channel=\"1\"",
          "<target channel=\"4294967297\">: not a number from 1 to 16; read as 1." },
        { juce::String (document (patch ("P"))).replace ("current=\"0\"", "current=\"99999999999999999999999999\""),
          "current=\"0\"", "<patches current=\"999999999999999999999999...\">: not a number from 0 to 65535; read as 0." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        // Clearing the questions each round keeps messages() down to this case's single report.
        questions.asked.clear();

        ASSERT_TRUE (loadText (c.file).wasOk());
        EXPECT_TRUE (documentText().contains (c.written));
        ASSERT_EQ (1u, messages().size());
        EXPECT_EQ (c.line, messages()[0]);
    }
}

// Surrounding spaces and a leading plus sign still read as a number. Values at a field's limits
// (127, 0, 1) raise no message, and the saved text shows them in plain form (" 127 " becomes
// "127", "+0" becomes "0").
TEST_F (LoadProblemsTest, NumbersInRangeReadAsTheyAreWithoutAWord)
{
    const auto file = document (patch ("P", item (1, state (action ("pc", "target=\"t\" stage=\"0\" program=\" 127 \""))
                                                   + state (action ("note", "target=\"t\" number=\"+0\" velocity=\"1\"")))));
    ASSERT_TRUE (loadText (file).wasOk());
    EXPECT_TRUE (messages().empty());
    EXPECT_TRUE (documentText().contains ("program=\"127\""));
    EXPECT_TRUE (documentText().contains ("number=\"0\" velocity=\"1\""));
}

// The out-of-range values read as defaults, so the sends made on load are expected to carry only
// data bytes of 00.
TEST_F (LoadProblemsTest, NoDataByteAbove7FReachesAnOutput)
{
    // Initial states that would send the numbers as the file has them.
    const auto file = document (patch ("P", item (1, state (action ("pc", "target=\"t\" stage=\"1\" program=\"200\""))
                                                       + state (action ("note", "target=\"t\" number=\"300\" velocity=\"255\"")),
                                                 "init_state=\"1\" init_value=\"0\"")
                                                + item (11, state (action ("chp", "target=\"t\" min_value=\"0\" max_value=\"127\"")),
                                                        "init_state=\"0\" init_value=\"255\"")));
    ASSERT_TRUE (loadText (file).wasOk());
    EXPECT_EQ (juce::String ("D0 00, C0 00"), rig.sentBytes());

    // Whatever builds a message, the engine hands none with such a byte to a device.
    rig.clearSent();
    // Each of the three messages carries a data byte of 0x80 or above: in a note, in a controller,
    // and inside a SysEx body. sendMidiMessage must drop all of them. The valid note sent after
    // them shows that the output still works and that none of the three went out.
    const juce::uint8 sysEx[] = { 0x41, 0x80, 0x10 };
    for (const auto& message : { juce::MidiMessage (0x90, 0x80, 0x40), juce::MidiMessage (0xB0, 0x07, 0xFF),
                                 juce::MidiMessage::createSysExMessage (sysEx, (int) sizeof (sysEx)) })
        engine().sendMidiMessage ("Synth", message);
    engine().sendMidiMessage ("Synth", juce::MidiMessage (0x90, 0x3C, 0x40));
    EXPECT_EQ (juce::String ("90 3C 40"), rig.sentBytes());
}

// The valid é passes through unchanged. The lone foreign byte becomes one replacement character,
// and the three-byte surrogate becomes three, one per byte. The same text is loaded both raw and
// zlib-compressed, so both paths must decode alike.
TEST_F (LoadProblemsTest, OneBadByteIsReplacedAndTheRestOfTheTextKeepsItsLetters)
{
    // "Café" in UTF-8, a name with a byte of another encoding (é in Windows-1252), and one
    // with a surrogate written in UTF-8, which is no character either.
    auto text = document (patch ("CAFE") + patch ("BAD") + patch ("HALF")).toStdString();
    text.replace (text.find ("CAFE"), 4, "Caf\xc3\xa9");
    text.replace (text.find ("BAD"), 3, "Bad\xe9");
    text.replace (text.find ("HALF"), 4, "A\xed\xa0\x80");

    for (const auto& data : { bytesOf (text.c_str()), deflateBytes (text) })
    {
        // Loads straight from bytes rather than through loadText, so the invalid bytes reach the
        // decoder unchanged.
        ASSERT_TRUE (SwDocumentFile::loadFromData (data, false).wasOk());
        ASSERT_EQ (3, engine().getNumPatches());
        EXPECT_EQ (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")), engine().getPatch (0)->name);
        EXPECT_EQ (juce::String (juce::CharPointer_UTF8 ("Bad\xef\xbf\xbd")), engine().getPatch (1)->name);
        EXPECT_EQ (juce::String (juce::CharPointer_UTF8 ("A\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")), engine().getPatch (2)->name);
        EXPECT_TRUE (documentText().contains ("name=\"A&#65533;&#65533;&#65533;\"")) << "a save keeps what was read";
    }
}

// Each added attribute (x0, x1, ...) on the navigation element is a distinct name. A document with
// 200 of them loads, while one with 1000 is refused with the invalid-document text.
TEST_F (LoadProblemsTest, ADocumentWithTooManyDistinctNamesIsRefusedBeforeParsing)
{
    const auto withNames = [] (int count) {
        juce::String attributes;
        for (int i = 0; i < count; ++i)
            attributes << " x" << i << "=\"1\"";
        return juce::String (document (patch ("P"))).replace ("<navigation ", "<navigation" + attributes + " ");
    };

    ASSERT_TRUE (loadText (withNames (200)).wasOk());
    EXPECT_EQ (juce::String ("P"), engine().getPatch (0)->name);

    const auto refused = loadText (withNames (1000));
    EXPECT_EQ (SwDocumentFile::getInvalidDocumentText(), refused.getErrorMessage());
    EXPECT_EQ (juce::String ("P"), engine().getPatch (0)->name) << "the document in memory stays";
}

// The expected delays trace the two-second allowance. Five 700 ms waits run as 700 and 700, then
// 600 uses up the rest, and the later waits are skipped. Across two patches, the first patch's
// 1500 leaves 500 for the second patch's 1500, and its 100 is skipped. Ten 9999 ms waits run as
// one 2000. In every case the program change that follows the waits is still sent.
TEST_F (LoadProblemsTest, ALoadsWaitsPassTwoSecondsInAllWhilePlayedWaitsKeepTheirLength)
{
    // Footswitch 1 rests in state 0, so a load presses and releases state 1 and performs its
    // waits; the rest of the load's waits are skipped once two seconds have passed.
    const auto footswitchWith = [] (std::initializer_list<int> delays) {
        juce::String waits;
        for (const int delay : delays)
            waits << action ("wait", "stage=\"1\" delay=\"" + juce::String (delay) + "\"");
        return item (1, state() + state (waits + action ("pc", "target=\"t\" stage=\"1\" program=\"5\"")));
    };

    struct Case
    {
        const char* name;
        juce::String file;
        std::vector<int> waited;
    };

    const auto file = document (patch ("P", footswitchWith ({ 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999, 9999 })));

    // The last one stays loaded for what follows.
    const Case cases[] = {
        { "short waits up to the two seconds", document (patch ("P", footswitchWith ({ 700, 700, 700, 700, 700 }))),
          { 700, 700, 600 } },
        { "waits of two patches share the two seconds",
          document (patch ("P", footswitchWith ({ 1500 })) + patch ("Q", footswitchWith ({ 1500, 100 }))), { 1500, 500 } },
        { "ten long waits", file, { 2000 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        rig.clearSent();
        RecordedWaits recorded;
        ASSERT_TRUE (loadText (c.file).wasOk());
        EXPECT_EQ (c.waited, recorded.delays);
        EXPECT_TRUE (rig.sentBytes().startsWith ("C0 05")) << "the actions after the waits are performed";
    }

    {
        // Each load has its allowance, and so does a merge.
        RecordedWaits recorded;
        // The true argument loads the same file as a merge. It again records one 2000 ms wait even
        // though the previous load had already used its allowance.
        ASSERT_TRUE (loadText (file, true).wasOk());
        EXPECT_EQ (std::vector<int> { 2000 }, recorded.delays);
    }

    {
        // On the pedalboard the state waits as long as it says: footswitch 1 is in state 0 of
        // the current patch, so two presses reach state 1.
        RecordedWaits recorded;
        // Playing on the pedalboard after the load records ten full delays of SwaWait::maxDelay.
        // This holds only because the file's 9999 is that maximum, matching the 0 to 9999 range
        // reported earlier.
        engine().goToPatch (0, true);
        for (int press = 0; press < 2; ++press)
        {
            engine().handleFootswitch (1, 1);
            engine().handleFootswitch (1, 0);
        }
        EXPECT_EQ (std::vector<int> (10, SwaWait::maxDelay), recorded.delays);
    }
}
