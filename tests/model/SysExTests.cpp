/*
 * Tests the system-exclusive sequence holder and the two sysex actions built on it. Sequence text
 * is whitespace-separated hex bytes in which "*" stands for the datum, "$" opens the checksummed
 * span and "=" marks where the checksum goes. setSequence parses the text into bytes with FF
 * placeholders, and createMessage frames the bytes with F0 and F7, filling in the datum and the
 * checksum. The continuous action keeps its min and max within what the datum size can carry and
 * maps pedal values onto that range, and readXml applies separate rules to the fixed and the
 * continuous class. Expectations are written as uppercase hex strings produced by hexOf.
 */
#include "ModelTestHelpers.h"

#include "engine/CSysExHolder.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"
#include "support/EngineRig.h"

using namespace modeltest;

namespace
{
// The whole message including F0 and F7; JUCE's toHexString separates bytes with spaces, so an
// expectation reads "F0 41 ... F7".
juce::String hexOf (const juce::MidiMessage& message)
{
    return juce::String::toHexString (message.getRawData(), message.getRawDataSize()).toUpperCase();
}

// Used for holder.bytes, which holds the parsed body without F0/F7 framing and with FF in place of
// the datum and the checksum.
juce::String hexOf (const std::vector<juce::uint8>& bytes)
{
    return juce::String::toHexString (bytes.data(), (int) bytes.size()).toUpperCase();
}
} // namespace

TEST (SysExSequence, Parsing)
{
    struct Case
    {
        const char* text;
        // Number of bytes "*" expands to; 0 means the sequence may not contain "*".
        int datumSize;
        // Expected result of both isValidSequence and setSequence.
        bool ok;
        const char* body; // before any datum or checksum is written
    };
    // The cases pin these rules: each token is one or two hex digits in any case, from 00 to 7F,
    // so F0, F7, 80, "100" and "041" fail; any whitespace separates tokens; "*" needs a datum size
    // of 1 or 2, may appear once and becomes that many FF bytes; "$" may appear once and writes no
    // byte; "=" needs an earlier "$", may appear once and writes one FF.
    const Case cases[] = {
        { "", 0, true, "" },
        { "41  10", 0, true, "41 10" },
        { " \t41\r\n10 ", 0, true, "41 10" },
        { "7f 0A", 0, true, "7F 0A" },
        { "7", 0, true, "07" },
        { "F0 41", 0, false, "" },
        { "41 F7", 0, false, "" },
        { "80", 0, false, "" },
        { "100", 0, false, "" },
        { "041", 0, false, "" },
        { "4g", 0, false, "" },
        { "41 * 10", 0, false, "" },
        { "41 * 10", 1, true, "41 FF 10" },
        { "41 * 10", 2, true, "41 FF FF 10" },
        { "41 * * 10", 2, false, "" },
        { "41 = 10", 0, false, "" },
        { "41 $ $ 10", 0, false, "" },
        { "$ = =", 0, false, "" },
        { "$ =", 0, true, "FF" },
        { "41 $ 10", 0, true, "41 10" },
        { "41 *", 3, false, "" },
        // The overlong UTF-8 form of U+0000 decodes to a character 0, which is no hexadecimal digit.
        { "41 \xC0\x80 10", 0, false, "" },
        { "\xC0\x80", 0, false, "" },
    };

    // The static check and setSequence must agree, and datumSize is set first because how "*"
    // parses depends on it.
    for (const auto& c : cases)
    {
        const juce::String text (juce::CharPointer_UTF8 (c.text));
        EXPECT_EQ (CSysExHolder::isValidSequence (text, c.datumSize), c.ok) << c.text << " / " << c.datumSize;

        CSysExHolder holder;
        holder.datumSize = (juce::uint8) c.datumSize;
        EXPECT_EQ (holder.setSequence (text), c.ok) << c.text << " / " << c.datumSize;
        if (c.ok)
        {
            // On success sequence keeps the text exactly as given, tabs and line breaks included,
            // while bytes holds the normalised body.
            EXPECT_EQ (hexOf (holder.bytes), c.body) << c.text;
            EXPECT_EQ (holder.length, holder.bytes.size());
            EXPECT_EQ (holder.sequence, text);
        }
    }
}

TEST (SysExSequence, ChecksumExampleAndMessages)
{
    CSysExHolder holder;
    // Worked checksum: the span after "$" is 40 00 7F 00, which sums to 0xBF; 0xBF mod 128 is
    // 0x3F, and 128 - 0x3F = 0x41, the byte that appears at "=".
    ASSERT_TRUE (holder.setSequence ("41 10 42 12 $ 40 00 7F 00 ="));
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 41 10 42 12 40 00 7F 00 41 F7");
    EXPECT_EQ (holder.toHexString(), "F0 41 10 42 12 40 00 7F 00 41 F7");

    ASSERT_TRUE (holder.setSequence ("$ ="));
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 00 F7") << "the checksum of nothing is 0";

    ASSERT_TRUE (holder.setSequence (""));
    // An empty sequence still builds a framed message, although toHexString then gives an empty
    // string.
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 F7");
    EXPECT_EQ (holder.toHexString(), "");

    holder.datumSize = 2;
    ASSERT_TRUE (holder.setSequence ("41 * 10"));
    // The datum is sent 7 bits per byte, high part first: 300 = 2 * 128 + 44, so it is sent as 02
    // then 2C.
    holder.datumValue = 300;
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 41 02 2C 10 F7");

    // The checksum covers the datum written before it.
    holder.datumSize = 1;
    // The span holds 10 and 70, which sum to 0x80; 0x80 mod 128 is 0, so the checksum byte is 00.
    ASSERT_TRUE (holder.setSequence ("$ 10 * ="));
    holder.datumValue = 0x70;
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 10 70 00 F7");
}

TEST (SysExSequence, ARefusedSequenceLeavesThePreviousOne)
{
    CSysExHolder holder;
    ASSERT_TRUE (holder.setSequence ("41 10"));
    // The refused text changes neither sequence nor bytes, so the message built afterwards is
    // still the earlier one.
    EXPECT_FALSE (holder.setSequence ("41 F7"));
    EXPECT_EQ (holder.sequence, "41 10");
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 41 10 F7");
}

TEST (SysExSequence, ChangingTheDatumSizeParsesAgain)
{
    CSysExHolder holder;
    EXPECT_TRUE (holder.setDatumSize (1));
    ASSERT_TRUE (holder.setSequence ("41 * 10"));
    // Changing the size parses the stored sequence again, so the placeholder widens to two bytes;
    // 16383 = 127 * 128 + 127 fills both bytes with 7F.
    EXPECT_TRUE (holder.setDatumSize (2));
    EXPECT_EQ (hexOf (holder.bytes), "41 FF FF 10");
    holder.datumValue = 16383;
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 41 7F 7F 10 F7");

    EXPECT_TRUE (holder.setDatumSize (1));
    EXPECT_EQ (hexOf (holder.bytes), "41 FF 10") << "no stray byte left from the bigger datum";
    holder.datumValue = 5;
    EXPECT_EQ (hexOf (holder.createMessage()), "F0 41 05 10 F7");

    // While the sequence holds "*", only sizes 1 and 2 are accepted, and a refused size leaves
    // datumSize unchanged.
    EXPECT_FALSE (holder.setDatumSize (0)) << "the sequence holds a datum";
    EXPECT_FALSE (holder.setDatumSize (3));
    EXPECT_EQ (holder.datumSize, 1);

    // datumPosition is the index of the datum's first byte in bytes: 1, right after 41.
    CSysExHolder copy (holder);
    EXPECT_EQ (copy.sequence, holder.sequence);
    EXPECT_EQ (copy.bytes, holder.bytes);
    EXPECT_EQ (copy.datumPosition, 1);
}

TEST (SysExContinuous, MinAndMaxStayWithinWhatTheDatumCarries)
{
    // One datum byte carries 0..127. setMinValue stops one below the top, so 200 becomes 126, and
    // max stays at 127.
    SwamSysExContinuos action;
    ASSERT_TRUE (action.setDatumSize (1));
    action.setMinValue (200);
    EXPECT_EQ (action.minValue, 126);
    EXPECT_GE (action.maxValue, 127);
    EXPECT_LE (action.maxValue, 127);

    // Max is raised to at least 1, and the min of 126 is pulled down to 0 so that it stays below
    // the new max.
    action.setMaxValue (0);
    EXPECT_EQ (action.maxValue, 1);
    EXPECT_EQ (action.minValue, 0);

    ASSERT_TRUE (action.setDatumSize (2));
    // Two datum bytes carry 0..16383: 40000 is capped at 16383, 32638 at 16382, and -4 is raised
    // to 0.
    action.setMaxValue (40000);
    EXPECT_EQ (action.maxValue, 16383);
    action.setMinValue (32638);
    EXPECT_EQ (action.minValue, 16382);
    action.setMinValue (-4);
    EXPECT_EQ (action.minValue, 0);

    action.setMaxValue (16383);
    action.setMinValue (16000);
    // Shrinking the datum clamps the limits already stored: min 16000 becomes 126 and max 16383
    // becomes 127.
    ASSERT_TRUE (action.setDatumSize (1));
    EXPECT_EQ (action.minValue, 126);
    EXPECT_EQ (action.maxValue, 127);

    EXPECT_FALSE (action.setDatumSize (0));
    EXPECT_FALSE (action.setDatumSize (3));
    EXPECT_EQ (action.getDatumSize(), 1);
}

TEST (SysExContinuous, NoPedalValueSendsAByteAbove7F)
{
    EngineRig rig;
    const auto target = rig.addTarget ("Synth", 1);

    struct Setting
    {
        int datumSize, minValue, maxValue;
    };
    // The settings include limits beyond what a datum carries and min above max, and every setting
    // must still yield valid data bytes.
    const Setting settings[] = {
        { 1, 0, 127 }, { 1, 126, 127 }, { 1, 200, 300 }, { 1, 127, 0 },
        { 2, 0, 16383 }, { 2, 16382, 16383 }, { 2, 0, 65535 }, { 2, 60000, 65535 },
    };

    for (const auto& s : settings)
    {
        SwamSysExContinuos action;
        action.targetName = target;
        ASSERT_TRUE (action.setDatumSize (s.datumSize));
        ASSERT_TRUE (action.holder.setSequence ("7F $ * 7F ="));
        action.setMinValue (s.minValue);
        action.setMaxValue (s.maxValue);
        // Values straight from a file, past the setters.
        action.minValue = (juce::uint16) juce::jmin (s.minValue, 65535);

        rig.clearSent();
        // Editing mode is used so that each of the 128 values produces a message, even when the
        // scaled datum repeats.
        rig.engine->mode = SwEngine::editingMode; // every value is sent
        for (int v = 0; v <= 127; ++v)
            action.perform ((juce::uint8) v);
        rig.engine->mode = SwEngine::normalMode;

        const auto sent = rig.sent();
        ASSERT_EQ (sent.size(), 128u) << s.datumSize << " " << s.minValue << ".." << s.maxValue;
        for (const auto& message : sent)
        {
            const auto* data = message.getRawData();
            const int size = message.getRawDataSize();
            // F0, 7F, the datum bytes, 7F, the checksum and F7 make 5 + datumSize bytes; "$" adds
            // no byte.
            ASSERT_EQ (size, 5 + s.datumSize);
            EXPECT_EQ (data[0], 0xF0);
            EXPECT_EQ (data[size - 1], 0xF7);
            // Each byte between F0 and F7 must be a data byte no larger than 7F, whatever the
            // limits are.
            for (int i = 1; i < size - 1; ++i)
                EXPECT_LE (data[i], 0x7F) << hexOf (message);
        }
    }
}

TEST (SysExContinuous, PedalValueBecomesTheDatum)
{
    EngineRig rig;
    SwamSysExContinuos action;
    action.targetName = rig.addTarget ("Synth", 1);
    ASSERT_TRUE (action.setDatumSize (2));
    ASSERT_TRUE (action.holder.setSequence ("41 *"));
    action.setMaxValue (1000);
    action.setMinValue (0);

    // Pedal 127 maps to max 1000 = 7 * 128 + 104, sent as 07 68; pedal 0 maps to min 0, sent as 00
    // 00.
    action.perform (127);
    action.perform (127); // unchanged: not again
    action.perform (0);
    // In normal mode the repeated 127 sends nothing, so only two messages go out.
    ASSERT_EQ (rig.sent().size(), 2u);
    EXPECT_EQ (hexOf (rig.sent()[0]), "F0 41 07 68 F7");
    EXPECT_EQ (hexOf (rig.sent()[1]), "F0 41 00 00 F7");
}

TEST (SysExReading, SequenceAndDatumSizeRules)
{
    // Version 2 rules apply, and the conditions string supplies the comment, all ten conditions
    // and the target, so each case varies only the sysex-specific attributes.
    ScopedDocumentVersion version (2);
    const juce::String conditions = R"( comment="" fs_cond__1="-1" fs_cond__2="-1" fs_cond__3="-1" fs_cond__4="-1" fs_cond__5="-1" fs_cond__6="-1" fs_cond__7="-1" fs_cond__8="-1" fs_cond__9="-1" fs_cond_10="-1" target="t")";

    struct Case
    {
        bool pedal;
        const char* attributes;
        bool ok;
    };
    // The fixed class refuses "*", F7 and a missing sequence. The continuous class needs
    // datum_size 1 or 2 when the sequence holds "*", may omit it when it does not, and refuses 257
    // rather than wrapping it to 1; the case with datum_size 2 also fails when max_value is
    // missing.
    const Case cases[] = {
        { false, R"( sequence="41 10" stage="1")", true },
        { false, R"( sequence="41 * 10" stage="1")", false },
        { false, R"( sequence="41 F7" stage="1")", false },
        { false, R"( stage="1")", false },
        { true, R"( sequence="41 * 10" datum_size="1" min_value="0" max_value="127")", true },
        { true, R"( sequence="41 * 10" min_value="0" max_value="127")", false },
        { true, R"( sequence="41 * 10" datum_size="0" min_value="0" max_value="127")", false },
        { true, R"( sequence="41 * 10" datum_size="3" min_value="0" max_value="127")", false },
        { true, R"( sequence="41 * 10" datum_size="257" min_value="0" max_value="127")", false },
        { true, R"( sequence="41 10" min_value="0" max_value="127")", true },
        { true, R"( sequence="41 * 10" datum_size="2" min_value="0")", false },
    };

    for (const auto& c : cases)
    {
        auto xml = parseXml ("<sysex" + conditions + c.attributes + "/>");
        // Both classes are read through the SwamSysEx base pointer.
        std::unique_ptr<SwamSysEx> action;
        if (c.pedal)
            action.reset (new SwamSysExContinuos());
        else
            action.reset (new SwamSysExFixed());
        EXPECT_EQ (action->readXml (*xml, 0), c.ok) << c.attributes;
    }

    // Min 300 and max 70000 do not fit a one-byte datum, yet the read still succeeds.
    auto big = parseXml ("<sysex" + conditions + R"( sequence="41 *" datum_size="1" min_value="300" max_value="70000"/>)");
    SwamSysExContinuos action;
    ASSERT_TRUE (action.readXml (*big, 0));
    EXPECT_EQ (action.minValue, 0) << "beyond what the datum carries: the defaults";
    EXPECT_EQ (action.maxValue, 127);

    // With a two-byte datum the same min of 300 fits and is kept.
    auto wide = parseXml ("<sysex" + conditions + R"( sequence="41 * 10" datum_size="2" min_value="300" max_value="16383"/>)");
    ASSERT_TRUE (action.readXml (*wide, 0));
    EXPECT_EQ (action.minValue, 300);
    EXPECT_EQ (action.maxValue, 16383);
}
