#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The Behringer FCB1010's messages: the requests the program sends, and the meaning of
    what arrives from it on the pedalboard channel in a given engine mode. */
class SwFcb1010
{
public:
    /** Bytes 1 to 5 of every FCB1010 system-exclusive message (byte 0 is F0). */
    static constexpr juce::uint8 sysExHeader[5] = { 0x00, 0x20, 0x32, 0x01, 0x0C };
    static constexpr juce::uint8 bankRequestCommand = 0x45;
    static constexpr juce::uint8 dumpRequestCommand = 0x4F;
    static constexpr juce::uint8 dumpCommand = 0x0F;
    static constexpr int requestSize = 8;
    static constexpr int dumpSize = 2352;
    static constexpr int numBanks = 10;

    /** F0 00 20 32 01 0C 45 F7 and F0 00 20 32 01 0C 4F F7. */
    static juce::MidiMessage createBankRequest();
    static juce::MidiMessage createDumpRequest();

    /** At least 8 bytes, F0 first and bytes 1 to 5 the FCB1010 header; never reads past size. */
    static bool isFcbSysEx (const juce::uint8* data, int size);

    enum class Kind
    {
        ignored,
        footswitchPressed,  // number: note, value: 1
        footswitchReleased, // number: note, value: 0
        pedalMoved,         // number: controller, value: 0..127
        bankReply,          // value: bank 0..9
        setupDump           // the whole 2352-byte message
    };

    struct Event
    {
        Kind kind = Kind::ignored;
        int number = 0;
        int value = 0;
    };

    /** What a message means given the pedalboard channel (1..16) and the engine mode:
        modes 1 to 3 take notes and controllers on the channel, mode 1 also the bank reply;
        mode 4 (manual learning) takes controllers and note-ons above velocity 0 on the
        channel; mode 5 takes the set-up dump on any channel; other modes take nothing. */
    static Event classify (const juce::MidiMessage& message, int channel, int mode);
};
