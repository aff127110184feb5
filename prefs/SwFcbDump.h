#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>

/** The FCB1010's set-up dump: the 2352-byte system-exclusive message in which the board
    sends and accepts its whole set-up, and the settings held from it.

    The message is F0, the FCB1010 header 00 20 32 01 0C, the command 0F, 293 groups of 8
    packed bytes and F7. Each group carries 7 unpacked bytes with their top bit cleared,
    followed by one byte whose bit i is the top bit of the group's byte i. The 2051 unpacked
    bytes are:

        0     1600  100 presets of 16 bytes; preset = bank * 10 + switch
        1600   416  not read by the program
        2016    10  global bytes; 7, 8, 9 = channels (0 = channel 1) of pedal A, pedal B, notes
        2026     6  not read by the program
        2032    19  trailer

    The held settings are those unpacked bytes, as read. Only the bits the program
    interprets are ever changed: the low 7 bits of preset and global bytes, and the top bit
    of a preset byte that enables a message (set = that message is disabled). Everything
    else (the unread ranges, the trailer, and the top bits of the other bytes, which for the
    two controller values hold the board's relay settings) goes back to the board exactly as
    it came, so correcting and sending a dump changes nothing the program does not know.

    A dump with nothing read holds every preset value and channel byte 0, every message
    disabled, the unread ranges FF and the trailer 0.

    The MIDI input page holds one of these and stays thin around it:
      - parseDump:       read(), then applyLearntCodes() and getChannel() for the engine,
                         then check() for the page's checkFlags;
      - checkBank / checkAllBanks: checkBank() / checkAllBanks();
      - correctBank / correctSettings: correctBank() / correct(), which also re-checks;
      - buildDump / transmitDump: createMessage();
      - saveDump:        save() with the chosen file; a failure's message is shown under
                         saveFailedTitle;
      - loadDump:        readFile(), then parseDump with the bytes it gives.
    Nothing here shows a window or touches the engine; it may be used on any one thread. */
class SwFcbDump
{
public:
    /** Bits of the check result (0 = the set-up suits the program). */
    enum CheckBit : juce::uint16
    {
        /** Global bytes 7, 8 and 9 are not one MIDI channel: not all equal, or above 15. */
        channelsBit = 1,
        /** A preset of the bank has pedal A, pedal B or the note disabled. */
        disabledBit = 2,
        /** A preset of the bank has a pedal range other than 0 to 127. */
        pedalRangeBit = 4,
        /** Pedal A's controller differs between the presets of a bank. */
        pedalAControllerBit = 8,
        /** Pedal B's controller differs between the presets of a bank. */
        pedalBControllerBit = 16,
        /** The ten note numbers of a bank (enabled or not) are not all different. */
        notesBit = 32,
        /** All banks only: for some switch a bank differs from bank 0 in pedal A or pedal B
            (enable, controller, minimum, maximum) or in the note (enable, number). */
        banksDifferBit = 64
    };

    /** The 16 bytes of a preset. A byte with an enable carries its message's value in the
        low 7 bits and the message's disabled flag in the top bit. */
    enum PresetByte
    {
        programChange1 = 0, // to programChange5 = 4, each with an enable
        programChange5 = 4,
        controller1Number = 5, // enable
        controller1Value = 6,
        controller2Number = 7, // enable
        controller2Value = 8,
        pedalAController = 9, // enable
        pedalAMinimum = 10,
        pedalAMaximum = 11,
        pedalBController = 12, // enable
        pedalBMinimum = 13,
        pedalBMaximum = 14,
        noteNumber = 15 // enable
    };

    /** The global bytes that hold MIDI channels (0 = channel 1). */
    enum GlobalByte
    {
        pedalAChannel = 7,
        pedalBChannel = 8,
        notesChannel = 9
    };

    static constexpr int numBanks = 10;
    static constexpr int numSwitches = 10;
    static constexpr int numPresets = numBanks * numSwitches;
    static constexpr int presetSize = 16;
    static constexpr int numGlobals = 10;
    static constexpr int trailerSize = 19;

    static constexpr int groupSize = 7; // unpacked bytes per group
    static constexpr int numGroups = 293;
    static constexpr int unpackedSize = numGroups * groupSize; // 2051
    static constexpr int packedSize = numGroups * (groupSize + 1); // 2344
    /** F0, the FCB1010 header and the command: where the groups start in the message. */
    static constexpr int groupsOffset = 7;

    static constexpr int globalsOffset = 2016;
    static constexpr int trailerOffset = 2032;
    /** The unpacked ranges the program does not read: [begin, end). */
    static constexpr int firstUnreadBegin = numPresets * presetSize; // 1600
    static constexpr int firstUnreadEnd = globalsOffset;
    static constexpr int secondUnreadBegin = globalsOffset + numGlobals; // 2026
    static constexpr int secondUnreadEnd = trailerOffset;

    /** The range a corrected pedal is given, and the codes correction sets. */
    static constexpr int pedalMinimumValue = 0;
    static constexpr int pedalMaximumValue = 127;
    static constexpr int correctedPedalAController = 1;
    static constexpr int correctedPedalBController = 7;
    static constexpr int correctedFirstNote = 48; // switch s gets note 48 + s

    static constexpr int numControls = 12; // footswitches 1 to 10, pedals 11 and 12
    static constexpr int numChannels = 16;  // channel bytes 0 to 15

    using Unpacked = std::array<juce::uint8, unpackedSize>;
    using Packed = std::array<juce::uint8, packedSize>;

    /** What readFile found. */
    enum class FileResult
    {
        loaded,    // the bytes are a dump, ready for read()
        notADump,  // not exactly 2352 bytes, or not the FCB1010's header
        unreadable // missing, a folder, or could not be read
    };

    static const char* const saveFailedTitle; // "Unable to save the FCB 1010 SysEx dump"

    SwFcbDump();

    // ---- the message --------------------------------------------------------------------

    /** Takes in a whole dump message (F0 first, 2352 bytes). Refused (false, the held
        settings unchanged) unless it has exactly 2352 bytes and bytes 1 to 5 are the FCB1010
        header; bytes 0, 6 and 2351 are not examined, as the board's own files vary there. */
    bool read (const juce::uint8* data, int size);

    /** The held settings as the 2352-byte dump, ready to send or save. */
    juce::MidiMessage createMessage() const;

    /** Packs 2051 unpacked bytes into 293 groups, and back. Packed bytes are 7-bit; top bits
        found in packed bytes (a damaged file) are ignored. */
    static void pack (const Unpacked& unpacked, Packed& packed);
    static void unpack (const juce::uint8* packed, Unpacked& unpacked);

    // ---- what the engine takes from it ----------------------------------------------------

    /** The pedalboard channel 1..16 (notes channel byte + 1), or 0 when that byte is above
        15: the engine's channel is then left as it is. */
    int getChannel() const;

    /** The value each control 1..12 (index id - 1) learns for the reference bank, as
        SwEngine::setMidiCode takes it: the note number for footswitch n (from the note of
        preset bank * 10 + n - 1, none when disabled), the controller number for pedal 11
        (pedal A) and pedal 12 (pedal B) of the bank's first preset, enabled or not. A code
        already given to an earlier control is none for the later one, as the engine would
        refuse it. A reference bank outside 0..9 (all banks) reads bank 0.
        None is SwEngine::noMidiCode. */
    std::array<int, numControls> getLearntCodes (int referenceBank) const;

    /** Gives the learnt codes to the engine through its setMidiCode: every control 1..12 is
        first cleared, so that no old code can keep a control from its new one; then each
        gets its code. True when every code was accepted. */
    bool applyLearntCodes (int referenceBank, const std::function<bool (int id, int value)>& setMidiCode) const;

    // ---- checks and corrections ----------------------------------------------------------

    /** The check bits of one bank 0..9: channelsBit, then disabledBit to notesBit over the
        bank's presets; 0 for a bank out of range. */
    juce::uint16 checkBank (int bank) const;

    /** Every bank checked, then banks 1..9 compared with bank 0 (banksDifferBit). */
    juce::uint16 checkAllBanks() const;

    /** checkBank of the reference bank, or checkAllBanks for all banks (any value outside
        0..9, SwEngine::allBanks being 10). */
    juce::uint16 check (int referenceBank) const;

    /** Corrects the bank 0..9 for the given check bits: with channelsBit the three channel
        bytes become 0 (channel 1); in every preset of the bank pedal A, pedal B and the
        note are enabled and both pedal ranges become 0..127; with pedalAControllerBit or
        banksDifferBit pedal A gets controller 1, with pedalBControllerBit or banksDifferBit
        pedal B controller 7, with notesBit or banksDifferBit switch s gets note 48 + s. */
    void correctBank (int bank, juce::uint16 flags);

    /** Corrects the reference bank, or banks 0..9 for all banks, for the given check bits,
        and returns the check made afterwards. */
    juce::uint16 correct (int referenceBank, juce::uint16 flags);

    // ---- files ----------------------------------------------------------------------------

    /** Writes createMessage() as CSafeFileWriter writes a file (through a link, keeping the
        file's permissions, replacing it only once the new one is on the disk). On failure the
        old file is left untouched and the result carries the message for the user, which says
        why. */
    juce::Result save (const juce::File& file) const;

    /** Reads a dump file (the message as it travels). Only a regular file is read, and its
        size is checked first: a file larger than 2352 bytes is not read at all. On loaded,
        bytes holds the 2352 bytes. */
    static FileResult readFile (const juce::File& file, juce::MemoryBlock& bytes);

    // ---- the held settings ----------------------------------------------------------------

    static int presetIndex (int bank, int switchIndex) { return bank * numSwitches + switchIndex; }

    /** True for the preset bytes whose top bit disables a message. */
    static bool hasEnable (int byte);

    /** A preset byte's value (low 7 bits); setting it keeps the byte's top bit. */
    int getValue (int preset, int byte) const;
    void setValue (int preset, int byte, int value);

    /** Whether the message of an enable byte is enabled. */
    bool isEnabled (int preset, int byte) const;
    void setEnabled (int preset, int byte, bool enabled);

    /** A global byte's value (low 7 bits); setting it keeps the byte's top bit. */
    int getGlobal (int index) const;
    void setGlobal (int index, int value);

    /** The unpacked bytes exactly as they will be packed. */
    const Unpacked& getUnpacked() const { return bytes; }

private:
    juce::uint8& presetByte (int preset, int byte) { return bytes[(size_t) (preset * presetSize + byte)]; }
    juce::uint8 presetByte (int preset, int byte) const { return bytes[(size_t) (preset * presetSize + byte)]; }

    /** A bank's presets agree with bank 0's on the fields banksDifferBit compares. */
    bool matchesBankZero (int bank) const;

    Unpacked bytes;
};
