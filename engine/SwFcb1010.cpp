/*
 * Builds the two system-exclusive requests sent to the FCB1010 and sorts incoming messages into
 * events. createRequest puts the five-byte header and a command into a six-byte body, which
 * createSysExMessage wraps in F0 and F7 to make eight bytes. classify handles system exclusive
 * first, then channel messages, and the engine mode decides which kinds pass.
 */
#include "engine/SwFcb1010.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr int bankReplyMinSize = 8;
constexpr int bankReplyMaxSize = 9;
// F0 sits at index 0 and the header at 1 to 5, so the reply F0 00 20 32 01 0C 03 F7 gives bank 3.
constexpr int commandIndex = 6; // the byte after F0 and the header: command or bank

juce::MidiMessage createRequest (juce::uint8 command)
{
    juce::uint8 body[6];
    std::copy (std::begin (SwFcb1010::sysExHeader), std::end (SwFcb1010::sysExHeader), body);
    body[5] = command;
    return juce::MidiMessage::createSysExMessage (body, (int) sizeof (body));
}

SwFcb1010::Event makeEvent (SwFcb1010::Kind kind, int number, int value)
{
    SwFcb1010::Event event;
    event.kind = kind;
    event.number = number;
    event.value = value;
    return event;
}
} // namespace

juce::MidiMessage SwFcb1010::createBankRequest() { return createRequest (bankRequestCommand); }

juce::MidiMessage SwFcb1010::createDumpRequest() { return createRequest (dumpRequestCommand); }

bool SwFcb1010::isFcbSysEx (const juce::uint8* data, int size)
{
    // The size is checked before the header is compared, so the five bytes read from data + 1 stay
    // inside the buffer.
    if (data == nullptr || size < requestSize || data[0] != 0xF0)
        return false;

    return std::equal (std::begin (sysExHeader), std::end (sysExHeader), data + 1);
}

SwFcb1010::Event SwFcb1010::classify (const juce::MidiMessage& message, int channel, int mode)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    if (data == nullptr || size < 1)
        return {};

    // System exclusive carries no channel, so the channel test does not apply to it.
    if (data[0] == 0xF0)
    {
        if (! isFcbSysEx (data, size))
            return {};

        // A bank reply is 8 or 9 bytes long; a bank byte of 10 or more is not a bank and the
        // message is ignored.
        if (mode == 1 && size >= bankReplyMinSize && size <= bankReplyMaxSize && data[commandIndex] < numBanks)
            return makeEvent (Kind::bankReply, 0, data[commandIndex]);

        if (mode == 5 && size == dumpSize)
            return makeEvent (Kind::setupDump, 0, 0);

        return {};
    }

    if (mode < 1 || mode > 4)
        return {};

    // Compared by hand: juce::MidiMessage::isForChannel asserts on a channel outside 1..16.
    const int kind = data[0] & 0xF0;
    // Status bytes 0x80 to 0xEF pass the kind test, and the low nibble is the channel minus one,
    // so status 0x93 matches channel 4 only. A message shorter than three bytes has no number and
    // value to read.
    if (kind < 0x80 || kind > 0xE0 || (data[0] & 0x0F) + 1 != channel || size < 3)
        return {};

    const int number = data[1];
    const int value = data[2];

    if (kind == 0xB0)
        return makeEvent (Kind::pedalMoved, number, value);

    if (kind == 0x90 && value > 0)
        return makeEvent (Kind::footswitchPressed, number, 1);

    // A note-on with velocity 0 is a release; manual learning takes presses only.
    if ((kind == 0x80 || kind == 0x90) && mode != 4)
        return makeEvent (Kind::footswitchReleased, number, 0);

    return {};
}
