/*
 * Checks the FCB1010 MIDI classifier and its request builders byte by byte. A table of cases pairs
 * raw bytes, a channel and a mode with the kind, number and value that classify must report, and
 * fcbSysEx builds the system-exclusive rows. Further tests pin the exact request bytes and the
 * eight-byte minimum and header check of isFcbSysEx. A seeded random run feeds arbitrary messages
 * through classify and checks each reported kind against the modes allowed to produce it.
 */
#include "engine/SwFcb1010.h"
#include "support/MidiTestUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
using Bytes = std::vector<juce::uint8>;
using Kind = SwFcb1010::Kind;

/** F0, the FCB1010 header, byte 6, zeros, and F7 as the last of the given number of bytes
    (at least 2); a short one keeps only what fits before the F7. */
Bytes fcbSysEx (size_t size, juce::uint8 byte6)
{
    const auto* header = SwFcb1010::sysExHeader;
    Bytes bytes { 0xF0, header[0], header[1], header[2], header[3], header[4], byte6 };
    // Example: size 8 gives F0, the five header bytes, byte6 and F7; size 9 adds one zero before
    // the F7; size 7 drops byte6; size 2 leaves only F0 F7.
    bytes.resize (size - 1, 0x00);
    bytes.push_back (0xF7);
    return bytes;
}

// One table row: bytes, channel and mode are the inputs to classify and kind is the expected
// result; number and value are compared only when kind is not ignored, so ignored rows leave them
// at zero.
struct ClassifyCase
{
    const char* what;
    Bytes bytes;
    int channel;
    int mode;
    Kind kind;
    int number = 0;
    int value = 0;
};

std::vector<ClassifyCase> classifyCases()
{
    // Mode numbers follow the row labels: 1 normal, 2 navigation, 3 set-up, 4 manual learning, 5
    // auto learning, 6 programming the board. Only mode 1 accepts a bank reply, and only with bank
    // byte 0 to 9, which becomes the value. Only mode 5 accepts a dump, of exactly 2352 bytes,
    // whatever byte 6 holds.
    std::vector<ClassifyCase> cases = {
        { "note-on pressed", { 0x90, 5, 100 }, 1, 1, Kind::footswitchPressed, 5, 1 },
        { "note-on velocity 0 is a release", { 0x90, 5, 0 }, 1, 1, Kind::footswitchReleased, 5, 0 },
        { "note-off with a velocity is a release", { 0x80, 5, 64 }, 1, 1, Kind::footswitchReleased, 5, 0 },
        { "note-off velocity 0", { 0x80, 5, 0 }, 1, 1, Kind::footswitchReleased, 5, 0 },
        { "note on another channel", { 0x91, 5, 100 }, 1, 1, Kind::ignored },
        { "controller on channel 16", { 0xBF, 7, 100 }, 16, 1, Kind::pedalMoved, 7, 100 },
        { "controller value 0", { 0xB0, 1, 0 }, 1, 1, Kind::pedalMoved, 1, 0 },
        { "controller on another channel", { 0xB0, 7, 100 }, 16, 1, Kind::ignored },
        { "program change", { 0xC0, 3 }, 1, 1, Kind::ignored },
        { "pitch bend", { 0xE0, 0, 64 }, 1, 1, Kind::ignored },
        { "aftertouch", { 0xA0, 5, 64 }, 1, 1, Kind::ignored },
        { "channel out of range", { 0x90, 5, 100 }, 0, 1, Kind::ignored },
        { "navigation mode takes notes", { 0x92, 9, 1 }, 3, 2, Kind::footswitchPressed, 9, 1 },
        { "navigation mode takes controllers", { 0xB2, 1, 5 }, 3, 2, Kind::pedalMoved, 1, 5 },
        { "set-up mode takes releases", { 0x80, 9, 0 }, 1, 3, Kind::footswitchReleased, 9, 0 },
        { "manual learning takes a note-on", { 0x90, 60, 1 }, 1, 4, Kind::footswitchPressed, 60, 1 },
        { "manual learning ignores note-on velocity 0", { 0x90, 60, 0 }, 1, 4, Kind::ignored },
        { "manual learning ignores note-off", { 0x80, 60, 64 }, 1, 4, Kind::ignored },
        { "manual learning takes any controller", { 0xB0, 120, 3 }, 1, 4, Kind::pedalMoved, 120, 3 },
        { "manual learning, another channel", { 0xB1, 7, 3 }, 1, 4, Kind::ignored },
        { "auto learning ignores notes", { 0x90, 5, 100 }, 1, 5, Kind::ignored },

        { "bank reply of 8 bytes", fcbSysEx (8, 0x00), 1, 1, Kind::bankReply, 0, 0 },
        { "bank reply of 9 bytes", fcbSysEx (9, 0x09), 1, 1, Kind::bankReply, 0, 9 },
        { "bank reply ignores the channel", fcbSysEx (8, 0x04), 16, 1, Kind::bankReply, 0, 4 },
        { "bank reply with bank byte 0A", fcbSysEx (8, 0x0A), 1, 1, Kind::ignored },
        { "bank reply with bank byte 7F", fcbSysEx (8, 0x7F), 1, 1, Kind::ignored },
        { "bank reply of 10 bytes", fcbSysEx (10, 0x03), 1, 1, Kind::ignored },
        { "bank reply in navigation mode", fcbSysEx (8, 0x03), 1, 2, Kind::ignored },
        { "bank reply in set-up mode", fcbSysEx (8, 0x03), 1, 3, Kind::ignored },
        { "bank reply in auto learning", fcbSysEx (8, 0x03), 1, 5, Kind::ignored },
        { "bank reply with another header", { 0xF0, 0x00, 0x20, 0x33, 0x01, 0x0C, 0x03, 0xF7 }, 1, 1, Kind::ignored },

        { "dump in auto learning", fcbSysEx (2352, 0x0F), 1, 5, Kind::setupDump },
        { "dump, byte 6 not examined", fcbSysEx (2352, 0x00), 1, 5, Kind::setupDump },
        { "dump of 2351 bytes", fcbSysEx (2351, 0x0F), 1, 5, Kind::ignored },
        { "dump of 2353 bytes", fcbSysEx (2353, 0x0F), 1, 5, Kind::ignored },
        { "dump with another header", [] { auto b = fcbSysEx (2352, 0x0F); b[2] = 0x21; return b; }(), 1, 5, Kind::ignored },
        { "dump in normal mode", fcbSysEx (2352, 0x0F), 1, 1, Kind::ignored },
        { "dump while programming the board", fcbSysEx (2352, 0x0F), 1, 6, Kind::ignored },
    };

    // Modes outside 1 to 5, including 0, reject even a plain note-on that mode 1 takes.
    for (int mode : { 0, 6, 7, 8, 9 })
        cases.push_back ({ "modes other than 1 to 5 take no note", { 0x90, 5, 100 }, 1, mode, Kind::ignored });

    // Sizes 2 to 7 are all shorter than the eight bytes a bank reply needs, so both mode 1 and
    // mode 5 must ignore them rather than read past their end.
    for (size_t size = 2; size <= 7; ++size)
        for (int mode : { 1, 5 })
            cases.push_back ({ "short system exclusive", fcbSysEx (size, 0x01), 1, mode, Kind::ignored });

    return cases;
}
} // namespace

TEST (Fcb1010, ClassifiesByChannelAndMode)
{
    for (const auto& c : classifyCases())
    {
        // All rows run in one test, so the trace labels each failure with the row's description
        // and inputs.
        SCOPED_TRACE (testing::Message() << c.what << " (" << c.bytes.size() << " bytes, channel " << c.channel
                                         << ", mode " << c.mode << ")");
        const auto event = SwFcb1010::classify (miditest::messageOf (c.bytes), c.channel, c.mode);
        EXPECT_EQ (event.kind, c.kind);
        // Ignored events carry no meaningful number or value, so only their kind is compared.
        if (c.kind != Kind::ignored)
        {
            EXPECT_EQ (event.number, c.number);
            EXPECT_EQ (event.value, c.value);
        }
    }
}

TEST (Fcb1010, RequestsAreTheBoardsBytes)
{
    // Both requests share their first seven bytes and differ only in byte 6.
    EXPECT_EQ (miditest::bytesOf (SwFcb1010::createBankRequest()),
               (Bytes { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x45, 0xF7 }));
    EXPECT_EQ (miditest::bytesOf (SwFcb1010::createDumpRequest()),
               (Bytes { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x4F, 0xF7 }));
}

TEST (Fcb1010, IsFcbSysExNeedsEightBytesAndTheHeader)
{
    const auto reply = fcbSysEx (8, 0x02);
    EXPECT_TRUE (SwFcb1010::isFcbSysEx (reply.data(), 8));

    // Each shorter prefix is refused without reading beyond it (checked by the sanitizers
    // through exactly sized heap copies).
    for (int size = 0; size < 8; ++size)
    {
        // Each copy holds exactly size bytes, with at least one allocated. Any read past size then
        // lands outside the buffer, where the sanitizers report it.
        std::unique_ptr<juce::uint8[]> exact (new juce::uint8[(size_t) std::max (size, 1)]);
        std::copy (reply.begin(), reply.begin() + size, exact.get());
        EXPECT_FALSE (SwFcb1010::isFcbSysEx (exact.get(), size)) << size;
    }
    EXPECT_FALSE (SwFcb1010::isFcbSysEx (nullptr, 0));

    // Flipping the low bit of F0 or of any of the five header bytes must break the match; byte 6
    // and the final F7 are outside this loop.
    for (size_t i = 0; i < 6; ++i)
    {
        auto damaged = reply;
        damaged[i] ^= 0x01;
        EXPECT_FALSE (SwFcb1010::isFcbSysEx (damaged.data(), 8)) << i;
    }
}

TEST (Fcb1010, ArbitraryMessagesAreClassifiedWithinTheModesRules)
{
    // Odd input from the wire must never crash, and each mode takes only its kinds.
    std::mt19937 random (1010);
    for (int round = 0; round < 20000; ++round)
    {
        Bytes bytes;
        if (round % 3 == 0)
        {
            // One round in three is a system-exclusive message of 2 to 21 bytes.
            bytes = fcbSysEx ((size_t) (2 + random() % 20), (juce::uint8) (random() % 0x80));
        }
        else
        {
            // Status bytes 0x80 to 0xEF cover the channel message types. Resizing to the length
            // JUCE gives for the status keeps two-byte types such as program change at two bytes.
            const auto status = (juce::uint8) (0x80 + random() % 0x70);
            bytes = { status, (juce::uint8) (random() % 0x80), (juce::uint8) (random() % 0x80) };
            bytes.resize ((size_t) juce::MidiMessage::getMessageLengthFromFirstByte (status));
        }

        // Modes 0 to 9 and channels 0 to 17 reach past the valid ranges on both sides.
        const int mode = (int) (random() % 10);
        const int channel = (int) (random() % 18);
        const auto event = SwFcb1010::classify (miditest::messageOf (bytes), channel, mode);

        switch (event.kind)
        {
            case Kind::ignored: break;
            // The bound on value matches the rows that ignore bank bytes 0A and 7F.
            case Kind::bankReply: EXPECT_EQ (mode, 1); EXPECT_LT (event.value, 10); break;
            // The longest random system-exclusive message is 21 bytes, far below the 2352 a dump
            // needs.
            case Kind::setupDump: ADD_FAILURE() << "no message here has the dump's length"; break;
            case Kind::footswitchReleased: EXPECT_TRUE (mode >= 1 && mode <= 3); break;
            case Kind::footswitchPressed:
            case Kind::pedalMoved: EXPECT_TRUE (mode >= 1 && mode <= 4); break;
        }
    }
}
