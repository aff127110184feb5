/*
 * Tests the dump reader: decoding a packed SysEx dump into unpacked bytes and back, checking and
 * correcting the set-up for one bank or all banks, deriving learnt codes, and reading and saving
 * files. The helpers build messages from any packed-byte generator, so received, damaged and built
 * dumps all come in through read. suitableDump unpacks a random message, writes the values every
 * check accepts into the low bits and repacks them, so the bits no check reads stay random.
 * checkCases drives both the check and the correction tests, and correctableBits tells the
 * correction test which bits correct may touch.
 */
#include "prefs/SwFcbDump.h"

#include "document/DocumentTestSupport.h"
#include "engine/SwEngine.h"
#include "engine/SwFcb1010.h"
#include "support/EngineRig.h"
#include "support/MidiTestUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Bytes = std::vector<juce::uint8>;
using Dump = SwFcbDump;

// allBanks is passed wherever a bank number is taken, to mean every bank; none is the code
// expected where no code can be learnt.
constexpr int allBanks = SwEngine::allBanks;
constexpr int none = SwEngine::noMidiCode;

/** A dump message with the given packed bytes (each 0..7F). */
Bytes messageWith (const std::function<juce::uint8 (int)>& packedByte)
{
    const auto* header = SwFcb1010::sysExHeader;
    // The layout is F0, the five header bytes, the dump command, then packedSize packed bytes and
    // F7, so the packed bytes start at message index 7.
    Bytes bytes { 0xF0, header[0], header[1], header[2], header[3], header[4], SwFcb1010::dumpCommand };
    // Packed bytes carry seven bits each, so the callback is expected to stay within 0..7F.
    for (int i = 0; i < Dump::packedSize; ++i)
        bytes.push_back (packedByte (i));
    bytes.push_back (0xF7);
    return bytes;
}

/** A dump as the board might send it: every packed byte random. */
Bytes randomMessage (unsigned seed)
{
    // A fixed seed gives the same message each time, which lets a test rebuild its expected
    // message by calling randomMessage again with that seed.
    std::mt19937 random (seed);
    return messageWith ([&] (int) { return (juce::uint8) (random() & 0x7F); });
}

Dump dumpOf (const Bytes& message)
{
    // A refused read is recorded as a test failure, yet the default-built dump is still returned,
    // so the calling test carries on.
    Dump dump;
    EXPECT_TRUE (dump.read (message.data(), (int) message.size()));
    return dump;
}

/** A set-up that suits the program in every bank: notes 48 + switch, both pedals enabled on
    0..127 with controllers 1 and 7, all on channel 3. It is built byte by byte around random
    bytes, so the top bits the program does not interpret are random too. */
Dump suitableDump()
{
    const auto random = randomMessage (3);
    Dump::Unpacked unpacked;
    // Unpacking the random message gives a full set of unpacked bytes whose top bits are random.
    Dump::unpack (random.data() + Dump::groupsOffset, unpacked);

    // setLow keeps bit 7 and replaces the low seven bits; for example, byte 0xC5 with value 2
    // becomes 0x82. The value must stay within 0..7F.
    const auto setLow = [&] (int offset, int value) {
        auto& byte = unpacked[(size_t) offset];
        byte = (juce::uint8) ((byte & 0x80) | value);
    };

    for (int p = 0; p < Dump::numPresets; ++p)
    {
        const int at = p * Dump::presetSize;
        // Controllers and notes are written as whole bytes, which clears their top bit; a clear
        // top bit is what enables a field, as NothingReadBuildsTheUnreadRangesAsFF shows.
        unpacked[(size_t) (at + Dump::pedalAController)] = 1;
        unpacked[(size_t) (at + Dump::pedalBController)] = 7;
        // Preset p holds switch p % numSwitches, so every bank gets notes 48, 49 and so on, one
        // for each switch.
        unpacked[(size_t) (at + Dump::noteNumber)] = (juce::uint8) (48 + p % Dump::numSwitches);
        setLow (at + Dump::pedalAMinimum, 0);
        setLow (at + Dump::pedalBMinimum, 0);
        setLow (at + Dump::pedalAMaximum, 127);
        setLow (at + Dump::pedalBMaximum, 127);
    }
    // Byte value n stands for channel n + 1 (see ChannelAbove15IsRefused), so 2 in all three
    // channel bytes gives channel 3.
    for (int channel : { Dump::pedalAChannel, Dump::pedalBChannel, Dump::notesChannel })
        setLow (Dump::globalsOffset + channel, 2);

    Dump::Packed packed;
    Dump::pack (unpacked, packed);
    // The set-up goes through pack and read like a received dump, so it depends on read accepting
    // the rebuilt message.
    return dumpOf (messageWith ([&] (int i) { return packed[(size_t) i]; }));
}

// The index is the bank's first preset plus the switch, matching correctableBits, which takes a
// preset's bank as offset / presetSize / numSwitches.
int preset (int bank, int switchIndex) { return Dump::presetIndex (bank, switchIndex); }

/** One departure from the suitable set-up and the check bits it gives. */
struct CheckCase
{
    const char* what;
    // Applied to a fresh suitable dump before checking.
    std::function<void (Dump&)> change;
    // Expected flags from check (3); atAllBanks holds the expected flags from check (allBanks).
    juce::uint16 atBank3;
    juce::uint16 atAllBanks;
};

std::vector<CheckCase> checkCases()
{
    // Going by these cases, bit 1 is for channels, 2 for a disabled field, 4 for a pedal range
    // other than 0..127, 8 and 16 for a pedal A or pedal B controller that differs within a bank,
    // 32 for a shared note, and 64 for banks that differ, which only the all-banks check reports.
    return {
        { "suitable", [] (Dump&) {}, 0, 0 },
        { "channels differ", [] (Dump& d) { d.setGlobal (Dump::pedalBChannel, 3); }, 1, 1 },
        { "channel byte 7F everywhere", [] (Dump& d) {
              // All three bytes alike are still flagged, because 7F lies above 15 and is refused
              // as a channel.
              for (int c : { Dump::pedalAChannel, Dump::pedalBChannel, Dump::notesChannel })
                  d.setGlobal (c, 0x7F);
          }, 1, 1 },
        { "channel byte 16 everywhere", [] (Dump& d) {
              for (int c : { Dump::pedalAChannel, Dump::pedalBChannel, Dump::notesChannel })
                  d.setGlobal (c, 16);
          }, 1, 1 },
        { "pedal A disabled", [] (Dump& d) { d.setEnabled (preset (3, 5), Dump::pedalAController, false); }, 2, 2 | 64 },
        { "pedal B disabled on the last switch", [] (Dump& d) { d.setEnabled (preset (3, 9), Dump::pedalBController, false); }, 2, 2 | 64 },
        { "note disabled on the first switch", [] (Dump& d) { d.setEnabled (preset (3, 0), Dump::noteNumber, false); }, 2, 2 | 64 },
        { "pedal A minimum 1", [] (Dump& d) { d.setValue (preset (3, 4), Dump::pedalAMinimum, 1); }, 4, 4 | 64 },
        { "pedal B maximum 126", [] (Dump& d) { d.setValue (preset (3, 9), Dump::pedalBMaximum, 126); }, 4, 4 | 64 },
        { "pedal A controller differs", [] (Dump& d) { d.setValue (preset (3, 6), Dump::pedalAController, 2); }, 8, 8 | 64 },
        { "pedal B controller differs from the first", [] (Dump& d) { d.setValue (preset (3, 0), Dump::pedalBController, 11); }, 16, 16 | 64 },
        { "two switches share a note", [] (Dump& d) { d.setValue (preset (3, 4), Dump::noteNumber, 50); }, 32, 32 | 64 },
        { "a disabled note still counts", [] (Dump& d) {
              // The disabled note of switch 4 still holds 50, the note of switch 2, so the clash
              // is reported as well as the disabled field.
              d.setEnabled (preset (3, 4), Dump::noteNumber, false);
              d.setValue (preset (3, 4), Dump::noteNumber, 50);
          }, 2 | 32, 2 | 32 | 64 },
        { "one controller throughout bank 3", [] (Dump& d) {
              // Controller 4 is consistent inside bank 3, so only the comparison with the other
              // banks flags it.
              for (int s = 0; s < Dump::numSwitches; ++s)
                  d.setValue (preset (3, s), Dump::pedalAController, 4);
          }, 0, 64 },
        { "other notes in bank 7", [] (Dump& d) {
              for (int s = 0; s < Dump::numSwitches; ++s)
                  d.setValue (preset (7, s), Dump::noteNumber, 60 + s);
          }, 0, 64 },
        { "pedal B disabled in bank 0", [] (Dump& d) { d.setEnabled (preset (0, 2), Dump::pedalBController, false); }, 0, 2 | 64 },
        { "shared note in bank 9", [] (Dump& d) { d.setValue (preset (9, 9), Dump::noteNumber, 48); }, 0, 32 | 64 },
        { "what is not checked", [] (Dump& d) {
              // Values and enables from programChange1 to controller2Value, and global byte 0,
              // affect no check bit at either scope.
              for (int p = 0; p < Dump::numPresets; ++p)
                  for (int byte = Dump::programChange1; byte <= Dump::controller2Value; ++byte)
                  {
                      d.setValue (p, byte, p + byte);
                      if (Dump::hasEnable (byte))
                          d.setEnabled (p, byte, (p + byte) % 2 == 0);
                  }
              d.setGlobal (0, 9);
          }, 0, 0 },
    };
}

/** The bits of an unpacked byte that correcting the bank (or all banks) may change: the
    pedals and the note of its presets, their enables, and the three channel bytes. */
juce::uint8 correctableBits (int offset, int bank)
{
    // Offsets below firstUnreadBegin lie in the presets, presetSize bytes each.
    if (offset < Dump::firstUnreadBegin)
    {
        const int byte = offset % Dump::presetSize;
        const int presetBank = offset / Dump::presetSize / Dump::numSwitches;
        // Bytes before pedalAController in a preset are never corrected, and neither are presets
        // outside the given bank unless all banks are corrected.
        if (byte < Dump::pedalAController || (bank != allBanks && presetBank != bank))
            return 0x00;
        // Bytes with an enable may change in all eight bits; the others only in their low seven.
        return Dump::hasEnable (byte) ? 0xFF : 0x7F;
    }
    // The channel bytes from pedalAChannel up to the second unread range may change in their low
    // seven bits; everything else is left alone.
    if (offset >= Dump::globalsOffset + Dump::pedalAChannel && offset < Dump::secondUnreadBegin)
        return 0x7F;
    return 0x00;
}
} // namespace

//==============================================================================
TEST (FcbDump, PackingKeepsEveryByteAtEveryPositionOfEveryGroup)
{
    // i * 37 + 11 makes neighbouring bytes differ, so a byte written to the wrong place shows up.
    Dump::Unpacked background;
    for (size_t i = 0; i < background.size(); ++i)
        background[i] = (juce::uint8) (i * 37 + 11);

    Dump::Packed packed;
    Dump::Unpacked unpacked;

    for (int group = 0; group < Dump::numGroups; ++group)
        for (int position = 0; position < Dump::groupSize; ++position)
            for (int value : { 0x00, 0x7F, 0x80, 0xFF })
            {
                auto original = background;
                // Every position of every group is tried with 0, 7F, 80 and FF, which cover both
                // states of the top bit and of the low bits.
                original[(size_t) (group * Dump::groupSize + position)] = (juce::uint8) value;

                Dump::pack (original, packed);
                // Each group packs into groupSize + 1 bytes: the low seven bits of each byte, then
                // one byte holding their top bits, with bit `position` for the byte at `position`.
                // For example, FF at position 2 gives 7F there and sets bit 2 of the last byte.
                const auto* out = packed.data() + group * (Dump::groupSize + 1);
                ASSERT_EQ (out[position], value & 0x7F) << group << "/" << position << "/" << value;
                ASSERT_EQ ((out[Dump::groupSize] >> position) & 1, value >> 7) << group << "/" << position << "/" << value;
                // The byte holding the top bits must itself be a valid seven-bit data byte.
                ASSERT_LT (out[Dump::groupSize], 0x80) << group;

                Dump::unpack (packed.data(), unpacked);
                ASSERT_EQ (unpacked, original) << group << "/" << position << "/" << value;
            }
}

TEST (FcbDump, AReceivedDumpGoesBackByteForByte)
{
    // Two random messages and the two extreme fillings, all zeros and all 7F in the packed bytes.
    const std::vector<Bytes> received = {
        randomMessage (1), randomMessage (2),
        messageWith ([] (int) { return (juce::uint8) 0x00; }),
        messageWith ([] (int) { return (juce::uint8) 0x7F; }),
    };

    for (const auto& message : received)
    {
        const auto dump = dumpOf (message);
        const auto sent = miditest::bytesOf (dump.createMessage());
        // The rebuilt message must match the received one in every byte, header included.
        EXPECT_EQ (sent, message);
        EXPECT_EQ ((int) sent.size(), SwFcb1010::dumpSize);
    }
}

TEST (FcbDump, OnlyTheFcb1010sDumpIsTakenIn)
{
    const auto good = randomMessage (5);
    auto dump = dumpOf (good);
    // A copy of the held settings, compared after each refused read.
    const auto held = dump.getUnpacked();

    auto otherHeader = randomMessage (6);
    // A single changed header byte is enough to refuse the message.
    otherHeader[2] = 0x21;
    EXPECT_FALSE (dump.read (otherHeader.data(), (int) otherHeader.size()));
    EXPECT_FALSE (dump.read (good.data(), (int) good.size() - 1));
    EXPECT_FALSE (dump.read (nullptr, 0));
    EXPECT_EQ (dump.getUnpacked(), held) << "a refused message leaves the held settings";

    // Bytes 0, 6 and 2351 are not examined; top bits in the packed bytes of a damaged file
    // are dropped, so what goes back is a valid message.
    auto odd = randomMessage (7);
    odd[0] = 0x00;
    odd[6] = 0x4F;
    odd.back() = 0x00;
    // An F7 inside the packed bytes is accepted too; the masking below turns it back into 77.
    odd[100] = 0xF7;
    ASSERT_TRUE (dump.read (odd.data(), (int) odd.size()));
    const auto sent = miditest::bytesOf (dump.createMessage());
    EXPECT_EQ (sent.front(), 0xF0);
    EXPECT_EQ (sent[6], SwFcb1010::dumpCommand);
    EXPECT_EQ (sent.back(), 0xF7);
    // Each packed byte goes back with its top bit dropped.
    for (int i = 7; i < SwFcb1010::dumpSize - 1; ++i)
        ASSERT_EQ (sent[(size_t) i], odd[(size_t) i] & 0x7F) << "message byte " << i;
    // The five header bytes go back exactly as read.
    EXPECT_EQ (Bytes (sent.begin() + 1, sent.begin() + 6), Bytes (odd.begin() + 1, odd.begin() + 6));
}

TEST (FcbDump, NothingReadBuildsTheUnreadRangesAsFF)
{
    // A dump that has read nothing.
    Dump dump;
    dump.setValue (12, Dump::controller1Value, 5);
    dump.setEnabled (12, Dump::noteNumber, true);

    const auto message = miditest::bytesOf (dump.createMessage());
    ASSERT_EQ ((int) message.size(), SwFcb1010::dumpSize);
    Dump::Unpacked unpacked;
    Dump::unpack (message.data() + Dump::groupsOffset, unpacked);

    for (int i = 0; i < Dump::unpackedSize; ++i)
    {
        // Expected: FF in both unread ranges, 80 in preset bytes with an enable (disabled, value
        // 0), and 0 elsewhere; the two fields set above are the exceptions.
        juce::uint8 expected = 0x00;
        if ((i >= Dump::firstUnreadBegin && i < Dump::firstUnreadEnd) || (i >= Dump::secondUnreadBegin && i < Dump::secondUnreadEnd))
            expected = 0xFF;
        else if (i < Dump::firstUnreadBegin && Dump::hasEnable (i % Dump::presetSize))
            expected = 0x80;
        if (i == 12 * Dump::presetSize + Dump::controller1Value)
            expected = 5;
        // Enabling clears the top bit, and the value is still 0.
        if (i == 12 * Dump::presetSize + Dump::noteNumber)
            expected = 0x00;
        ASSERT_EQ (unpacked[(size_t) i], expected) << "unpacked byte " << i;
    }
}

//==============================================================================
TEST (FcbDump, ChecksAtBank3AndAtAllBanks)
{
    for (const auto& c : checkCases())
    {
        SCOPED_TRACE (c.what);
        auto dump = suitableDump();
        c.change (dump);
        // check (bank) must agree with checkBank, and check (allBanks) with checkAllBanks.
        EXPECT_EQ (dump.check (3), c.atBank3);
        EXPECT_EQ (dump.checkBank (3), c.atBank3);
        EXPECT_EQ (dump.check (allBanks), c.atAllBanks);
        EXPECT_EQ (dump.checkAllBanks(), c.atAllBanks);
    }
}

TEST (FcbDump, CorrectionGivesACleanCheck)
{
    for (const auto& c : checkCases())
    {
        for (int bank : { 3, allBanks })
        {
            SCOPED_TRACE (testing::Message() << c.what << " at bank " << bank);
            auto dump = suitableDump();
            c.change (dump);
            const auto before = dump.getUnpacked();

            // correct is handed the flags that check found and returns 0 in every case; after it,
            // check finds nothing.
            EXPECT_EQ (dump.correct (bank, dump.check (bank)), 0);
            EXPECT_EQ (dump.check (bank), 0);

            // Every other bit stays as it was read: the unread ranges, the trailer, the top
            // bits of bytes without an enable (the relay settings among them), other banks.
            for (int i = 0; i < Dump::unpackedSize; ++i)
            {
                // Only the bits outside correctableBits are compared, so the test allows any
                // change inside them.
                const int kept = ~correctableBits (i, bank) & 0xFF;
                ASSERT_EQ (dump.getUnpacked()[(size_t) i] & kept, before[(size_t) i] & kept) << "unpacked byte " << i;
            }
        }
    }
}

TEST (FcbDump, CorrectingBanksThatDifferGivesNotes48To57InEveryBank)
{
    auto dump = suitableDump();
    for (int bank = 0; bank < Dump::numBanks; ++bank)
        for (int s = 0; s < Dump::numSwitches; ++s)
        {
            // Each bank is consistent inside itself but differs from the others: notes bank * 10 +
            // s, and its own pair of controllers.
            dump.setValue (preset (bank, s), Dump::noteNumber, bank * 10 + s);
            dump.setValue (preset (bank, s), Dump::pedalAController, 20 + bank);
            dump.setValue (preset (bank, s), Dump::pedalBController, 40 + bank);
        }
    const auto flags = dump.check (allBanks);
    ASSERT_EQ (flags, Dump::banksDifferBit);

    // Correction brings every bank to the suitable values: notes 48 + s and controllers 1 and 7.
    EXPECT_EQ (dump.correct (allBanks, flags), 0);
    for (int bank = 0; bank < Dump::numBanks; ++bank)
        for (int s = 0; s < Dump::numSwitches; ++s)
        {
            EXPECT_EQ (dump.getValue (preset (bank, s), Dump::noteNumber), 48 + s);
            EXPECT_EQ (dump.getValue (preset (bank, s), Dump::pedalAController), 1);
            EXPECT_EQ (dump.getValue (preset (bank, s), Dump::pedalBController), 7);
        }

    // The corrected dump, sent and taken in again, checks clean.
    const auto again = dumpOf (miditest::bytesOf (dump.createMessage()));
    // The corrected dump must survive pack, message and read unchanged enough to check clean.
    EXPECT_EQ (again.checkAllBanks(), 0);
}

TEST (FcbDump, CorrectionChangesOnlyWhatTheBitsAskFor)
{
    auto dump = suitableDump();
    // 50 is already the note of switch 2 in the suitable set-up.
    dump.setValue (preset (3, 4), Dump::noteNumber, 50);      // bit 32
    for (int s = 0; s < Dump::numSwitches; ++s)
        dump.setValue (preset (3, s), Dump::pedalAController, 4); // the same in the bank: no bit
    dump.setValue (preset (5, 1), Dump::noteNumber, 48);      // another bank
    dump.setGlobal (Dump::notesChannel, 9);                   // bit 1

    // The consistent controller 4 and the change in bank 5 add no bit at bank 3.
    ASSERT_EQ (dump.check (3), Dump::notesBit | Dump::channelsBit);
    EXPECT_EQ (dump.correct (3, dump.check (3)), 0);
    // The clashing switch gets its own note back, 48 + 4.
    EXPECT_EQ (dump.getValue (preset (3, 4), Dump::noteNumber), 52);
    // Bit 8 was not asked for, so controller 4 stays.
    EXPECT_EQ (dump.getValue (preset (3, 7), Dump::pedalAController), 4);
    EXPECT_EQ (dump.getValue (preset (5, 1), Dump::noteNumber), 48);
    // Correcting the channels sets channel 1.
    EXPECT_EQ (dump.getChannel(), 1);
}

//==============================================================================
TEST (FcbDump, ChannelAbove15IsRefused)
{
    // Pairs of byte and channel: bytes 0..15 give channels 1..16, while 16 and 7F give 0, meaning
    // refused.
    const std::pair<int, int> cases[] = { { 0, 1 }, { 2, 3 }, { 15, 16 }, { 16, 0 }, { 0x7F, 0 } };
    for (auto [byte, channel] : cases)
    {
        auto dump = suitableDump();
        dump.setGlobal (Dump::notesChannel, byte);
        EXPECT_EQ (dump.getChannel(), channel) << "channel byte " << byte;
    }

    // The channel 7F case: all three bytes alike, still not suitable; correction gives
    // channel 1 and keeps the top bits of the global bytes.
    auto message = messageWith ([] (int) { return (juce::uint8) 0x7F; });
    // With every packed byte 7F, the unpacked channel bytes read as 7F in their low bits, which
    // gives channel 0.
    auto dump = dumpOf (message);
    EXPECT_EQ (dump.getChannel(), 0);
    EXPECT_NE (dump.check (3) & Dump::channelsBit, 0);
    dump.correct (3, dump.check (3));
    EXPECT_EQ (dump.getChannel(), 1);
    EXPECT_EQ (dump.check (3), 0);
    // The top bit stays as it was read, and the low bits become 0 for channel 1, so the byte reads
    // 0x80.
    EXPECT_EQ (dump.getUnpacked()[Dump::globalsOffset + Dump::notesChannel], 0x80);
}

TEST (FcbDump, LearntCodesComeFromTheReferenceBank)
{
    auto dump = suitableDump();
    // Note p in preset p, so bank 3 holds notes 30..39 and bank 0 holds notes 0..9.
    for (int p = 0; p < Dump::numPresets; ++p)
        dump.setValue (p, Dump::noteNumber, p);
    dump.setValue (preset (3, 0), Dump::pedalAController, 21);
    dump.setValue (preset (3, 0), Dump::pedalBController, 22);
    // Pedal A of switch 0 is disabled, yet its controller 21 is still learnt, as the expected
    // codes show.
    dump.setEnabled (preset (3, 0), Dump::pedalAController, false);
    dump.setEnabled (preset (3, 2), Dump::noteNumber, false);
    // 34 repeats switch 4's note; the expected codes keep it for switch 4 and give none for switch
    // 8.
    dump.setValue (preset (3, 8), Dump::noteNumber, 34); // the same as switch 4

    // Ten footswitch codes, then pedal A and pedal B.
    const std::array<int, 12> atBank3 { 30, 31, none, 33, 34, 35, 36, 37, none, 39, 21, 22 };
    EXPECT_EQ (dump.getLearntCodes (3), atBank3);

    // The expected all-banks codes are bank 0's notes 0..9 and its controllers 1 and 7.
    const std::array<int, 12> atAllBanks { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 7 };
    EXPECT_EQ (dump.getLearntCodes (allBanks), atAllBanks);

    // A note and a controller of one number do not clash; two pedals on one controller do.
    dump.setValue (preset (0, 0), Dump::pedalAController, 5);
    dump.setValue (preset (0, 0), Dump::pedalBController, 5);
    // Pedal A's 5 stays although switch 5's note is also 5; pedal B, on the same controller as
    // pedal A, gets none.
    EXPECT_EQ (dump.getLearntCodes (allBanks)[10], 5);
    EXPECT_EQ (dump.getLearntCodes (allBanks)[11], none);
}

TEST (FcbDump, LearntCodesStartFromClearedCodes)
{
    EngineRig rig;
    auto& engine = *rig.engine;

    // The engine's defaults hold notes 1..10 and controllers 1 and 7; the dump shifts them
    // all by one, so each new code is an old code of a control not yet set.
    auto dump = suitableDump();
    // Notes 2..11 and swapped controllers: each new code is the current code of another control.
    for (int s = 0; s < Dump::numSwitches; ++s)
    {
        dump.setValue (preset (0, s), Dump::noteNumber, s + 2);
        dump.setValue (preset (0, s), Dump::pedalAController, 7);
        dump.setValue (preset (0, s), Dump::pedalBController, 1);
    }
    ASSERT_EQ (dump.check (0), 0);

    // applyLearntCodes hands each id and code to the callback; it returns true here even though
    // every new code still belongs to a control that has not been set yet.
    EXPECT_TRUE (dump.applyLearntCodes (0, [&] (int id, int value) { return engine.setMidiCode (id, value); }));
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ (engine.getMidiCode (id), id + 1) << "footswitch " << id;
    // Controllers are stored as 128 plus the controller number.
    EXPECT_EQ (engine.getMidiCode (11), 128 + 7);
    EXPECT_EQ (engine.getMidiCode (12), 128 + 1);

    // A disabled note clears the old code of its footswitch.
    dump.setEnabled (preset (0, 4), Dump::noteNumber, false);
    // Switch index 4 is footswitch 5.
    dump.applyLearntCodes (0, [&] (int id, int value) { return engine.setMidiCode (id, value); });
    EXPECT_EQ (engine.getMidiCode (5), none);
}

//==============================================================================
TEST (FcbDump, FilesOfAnotherSizeAreNotRead)
{
    doctest::ScratchFolder scratch;
    // The block is filled in advance so the test can see that refused files leave it untouched.
    juce::MemoryBlock bytes ("kept", 4);

    const auto good = randomMessage (9);
    // write creates or overwrites a scratch file with exactly the given bytes.
    const auto write = [&] (const juce::String& name, const Bytes& content) {
        const auto file = scratch.file (name);
        juce::FileOutputStream out (file);
        EXPECT_TRUE (out.openedOk()) << name;
        // An empty vector's data may be null, which the stream would hand to memcpy.
        if (! content.empty())
        {
            EXPECT_TRUE (out.write (content.data(), content.size())) << name;
        }
        return file;
    };

    struct Case
    {
        const char* name;
        Bytes content;
    };
    auto longer = good;
    longer.push_back (0xF7);
    auto otherHeader = good;
    otherHeader[2] = 0x21;
    // Empty, one byte short, one byte long, and a changed header are all reported as not a dump.
    const Case refused[] = {
        { "empty.syx", {} },
        { "short.syx", Bytes (good.begin(), good.end() - 1) },
        { "long.syx", longer },
        { "header.syx", otherHeader },
    };
    for (const auto& c : refused)
        EXPECT_EQ (Dump::readFile (write (c.name, c.content), bytes), Dump::FileResult::notADump) << c.name;

    // A large file would take long to read, and a pipe would block the reader for ever.
    const auto large = scratch.file ("large.syx");
    ASSERT_TRUE (large.create());
    // resize_file makes an 8 GiB file without writing it, so it is made cheaply and readFile must
    // refuse it without reading it all.
    std::filesystem::resize_file (large.getFullPathName().toStdString(), (std::uintmax_t) 8 << 30);
    EXPECT_EQ (Dump::readFile (large, bytes), Dump::FileResult::notADump);

    const auto pipe = scratch.file ("pipe.syx");
    // Reading a FIFO would wait for a writer; it must be refused instead.
    ASSERT_EQ (0, mkfifo (pipe.getFullPathName().toRawUTF8(), 0600));
    EXPECT_EQ (Dump::readFile (pipe, bytes), Dump::FileResult::notADump);

    // A missing file and a folder are unreadable rather than not a dump.
    EXPECT_EQ (Dump::readFile (scratch.file ("missing.syx"), bytes), Dump::FileResult::unreadable);
    EXPECT_EQ (Dump::readFile (scratch.folder, bytes), Dump::FileResult::unreadable);
    EXPECT_EQ (bytes, juce::MemoryBlock ("kept", 4)) << "nothing is handed on from a refused file";

    // Bytes 0, 6 and the last are not examined.
    auto odd = good;
    // Bytes 0, 6 and the last are not examined.
    odd[0] = 0x01;
    odd[6] = 0x02;
    odd.back() = 0x03;
    ASSERT_EQ (Dump::readFile (write ("odd.syx", odd), bytes), Dump::FileResult::loaded);
    // The loaded bytes are the file's own bytes, with the odd ones unchanged.
    EXPECT_EQ (Bytes ((const juce::uint8*) bytes.getData(), (const juce::uint8*) bytes.getData() + bytes.getSize()), odd);
}

TEST (FcbDump, ASavedDumpIsTheMessageAsItTravels)
{
    doctest::ScratchFolder scratch;
    const auto file = scratch.file ("board.syx");
    // The old file is much longer than a dump, so the size check below shows it was replaced and
    // not written over in place.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("an older, longer file ", 200)));

    const auto dump = dumpOf (randomMessage (11));
    ASSERT_TRUE (dump.save (file).wasOk());
    EXPECT_EQ (file.getSize(), SwFcb1010::dumpSize);
    // One entry in the folder, so no other file is left beside the saved one.
    EXPECT_EQ (1, scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories));

    juce::MemoryBlock bytes;
    ASSERT_EQ (Dump::readFile (file, bytes), Dump::FileResult::loaded);
    Dump loaded;
    ASSERT_TRUE (loaded.read ((const juce::uint8*) bytes.getData(), (int) bytes.getSize()));
    // Saving, loading and reading give back the message that was first read.
    EXPECT_EQ (miditest::bytesOf (loaded.createMessage()), randomMessage (11));
}

TEST (FcbDump, ASaveWritesThroughALinkAndKeepsTheMode)
{
    doctest::ScratchFolder scratch;
    const auto real = scratch.file ("board.syx");
    ASSERT_TRUE (real.replaceWithText ("an older dump"));
    // The target's mode is set to 0640, which the save must keep.
    ASSERT_EQ (0, ::chmod (real.getFullPathName().toRawUTF8(), 0640));
    const auto link = scratch.file ("current.syx");
    // A relative link; saving through it must update board.syx.
    ASSERT_EQ (0, ::symlink ("board.syx", link.getFullPathName().toRawUTF8()));

    ASSERT_TRUE (dumpOf (randomMessage (12)).save (link).wasOk());

    // The link is still a link and was not replaced by a regular file.
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (real.getSize(), SwFcb1010::dumpSize);
    struct stat info {};
    ASSERT_EQ (0, ::stat (real.getFullPathName().toRawUTF8(), &info));
    EXPECT_EQ (info.st_mode & 07777, 0640u);
    // Only the link and its target remain.
    EXPECT_EQ (2, scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories));
}

TEST (FcbDump, AFailedSaveIsReportedAndLeavesTheOldFile)
{
    doctest::ScratchFolder scratch;
    const auto file = scratch.file ("kept.syx");
    ASSERT_TRUE (file.replaceWithText ("the old dump"));
    const auto dump = suitableDump();

    // A process that may not write files as large as a dump.
    const auto result = [&] {
        // The limit lasts only for this scope, so it covers just the save.
        const doctest::ScopedFileSizeLimit limit (1024);
        return dump.save (file);
    }();

    // The failure is reported with the error text, while the old content and the single file
    // remain.
    EXPECT_TRUE (result.failed());
    EXPECT_EQ ("Unable to write " + file.getFullPathName().quoted() + ": file too large.", result.getErrorMessage());
    EXPECT_EQ (juce::String ("the old dump"), file.loadFileAsString());
    EXPECT_EQ (1, scratch.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories));

    // Nor can a dump replace a read-only file or a folder, or go where a folder is missing or a
    // file stands in the way of one; the message says which.
    doctest::expectEachFailedSaveSaysWhy (scratch, file, "board.syx", [&dump] (const juce::File& target) { return dump.save (target); });
    // The other failures must not have touched the kept file either.
    EXPECT_EQ (juce::String ("the old dump"), file.loadFileAsString());
}
