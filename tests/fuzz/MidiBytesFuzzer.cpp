#include "FuzzSupport.h"

#include "engine/CDirectoryMidiPorts.h"

#include <cstring>
#include <vector>

// The directory back end's byte parser: a raw MIDI byte stream gives the same messages however
// it is cut into reads (whole, one byte at a time, pieces of varying size), and every message
// is one a MIDI device could carry. The input also reads as a list of messages, which are
// written out as a device would send them (running status, real-time bytes inside other
// messages) and must come back exactly.

namespace
{
using Messages = std::vector<juce::MidiMessage>;

bool sameMessages (const Messages& a, const Messages& b)
{
    if (a.size() != b.size())
        return false;

    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].getRawDataSize() != b[i].getRawDataSize()
            || std::memcmp (a[i].getRawData(), b[i].getRawData(), (size_t) a[i].getRawDataSize()) != 0)
            return false;

    return true;
}

juce::String describe (const Messages& messages)
{
    juce::StringArray texts;
    for (const auto& m : messages)
        texts.add (fuzz::hexOf (m.getRawData(), m.getRawDataSize(), 24));
    return juce::String ((int) messages.size()) + " messages: " + texts.joinIntoString (", ").substring (0, 2000);
}

/** Reads the stream in pieces whose sizes come from the given sizes in turn (0 taken as 1). */
Messages parseInPieces (const juce::uint8* data, size_t size, const std::vector<size_t>& pieces)
{
    CDirectoryMidiPorts::ByteParser parser;
    Messages all;
    size_t done = 0;

    for (size_t i = 0; done < size; ++i)
    {
        const auto piece = juce::jmin (size - done, juce::jmax ((size_t) 1, pieces[i % pieces.size()]));
        for (auto& m : parser.parse (data + done, piece))
            all.push_back (std::move (m));
        done += piece;
    }

    return all;
}
/** The input read as messages to send: each byte pair chooses a message; the stream is what a
    device would send for them, the list what must come back. */
void buildStream (const juce::uint8* data, size_t size, std::vector<juce::uint8>& stream, Messages& expected)
{
    juce::uint8 runningStatus = 0;
    size_t i = 0;
    const auto next = [&] { return i < size ? data[i++] : (juce::uint8) 0; };

    while (i < size)
    {
        const auto choice = next();
        std::vector<juce::uint8> message;

        switch (choice % 4)
        {
            case 0:
            case 1:
            {
                const auto status = (juce::uint8) (0x80 + next() % 0x70);
                message.push_back (status);
                const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
                for (int k = 1; k < length; ++k)
                    message.push_back (next() & 0x7F);
                break;
            }

            case 2:
            {
                const int length = next() % 40;
                message.push_back (0xF0);
                for (int k = 0; k < length; ++k)
                    message.push_back (next() & 0x7F);
                message.push_back (0xF7);
                break;
            }

            default:
            {
                const juce::uint8 statuses[] = { 0xF1, 0xF2, 0xF3, 0xF6 };
                const auto status = statuses[next() % 4];
                message.push_back (status);
                const int length = juce::MidiMessage::getMessageLengthFromFirstByte (status);
                for (int k = 1; k < length; ++k)
                    message.push_back (next() & 0x7F);
                break;
            }
        }

        // A real-time byte may come anywhere, even inside the message; it arrives first.
        const auto realTime = (choice >> 2) % 8;
        const juce::uint8 realTimeBytes[] = { 0xF8, 0xFA, 0xFB, 0xFC, 0xFE };
        const size_t realTimeAt = (size_t) (choice >> 5) % message.size();

        if (realTime < 5)
            expected.emplace_back (&realTimeBytes[realTime], 1);

        expected.emplace_back (message.data(), (int) message.size());

        // A channel message with the status of the one before leaves its status out.
        const bool running = message[0] < 0xF0 && message[0] == runningStatus && (choice & 0x80) != 0;
        runningStatus = message[0] < 0xF0 ? message[0] : 0;

        for (size_t k = running ? 1 : 0; k < message.size(); ++k)
        {
            if (realTime < 5 && k == juce::jmax (realTimeAt, running ? (size_t) 1 : (size_t) 0))
                stream.push_back (realTimeBytes[realTime]);
            stream.push_back (message[k]);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz::environment();
    const juce::uint8 sample[] = { 0x90, 0x01, 0x7F, 0x01, 0x00, 0xF0, 0x01, 0xF8, 0x02, 0xF7, 0xB0, 0x07, 0x40 };
    LLVMFuzzerTestOneInput (sample, sizeof (sample));
    fuzz::deleteEnvironmentAtExit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    const fuzz::InputScope scope;

    CDirectoryMidiPorts::ByteParser parser;
    const auto whole = parser.parse (data, size);

    for (const auto& m : whole)
    {
        juce::String why;
        FUZZ_CHECK (fuzz::isWellFormedMessage (m.getRawData(), m.getRawDataSize(), why), "the parser made a malformed message",
                     why + ": " + fuzz::hexOf (m.getRawData(), m.getRawDataSize()));
        FUZZ_CHECK (m.getRawDataSize() <= (int) CDirectoryMidiPorts::ByteParser::maxSysExSize + 1,
                     "system exclusive longer than the parser keeps");
    }

    // Pieces of sizes taken from the stream itself, so that the fuzzer chooses the cuts too.
    std::vector<size_t> varying;
    for (size_t i = 0; i < juce::jmin (size, (size_t) 16); ++i)
        varying.push_back (data[i] % 7);
    if (varying.empty())
        varying.push_back (1);

    for (const auto& pieces : { std::vector<size_t> { 1 }, std::vector<size_t> { 2 }, std::vector<size_t> { 3, 1, 4096 }, varying })
    {
        const auto cut = parseInPieces (data, size, pieces);
        FUZZ_CHECK (sameMessages (whole, cut), "the messages depend on how the stream is cut",
                     "whole: " + describe (whole) + "\ncut: " + describe (cut));
    }

    std::vector<juce::uint8> stream;
    Messages expected;
    buildStream (data, size, stream, expected);

    CDirectoryMidiPorts::ByteParser sent;
    const auto received = sent.parse (stream.data(), stream.size());
    FUZZ_CHECK (sameMessages (expected, received), "messages sent as a device sends them do not come back",
                 "stream: " + fuzz::hexOf (stream.data(), (int) stream.size(), 200) + "\nexpected: " + describe (expected)
                     + "\nreceived: " + describe (received));

    return 0;
}
