/*
 * Holds the FCB1010's 2051 unpacked set-up bytes and converts them to and from the 2352-byte SysEx
 * dump, whose 293 groups pack seven bytes plus one byte that holds their top bits. read() and
 * readFile() check the header and the size before anything is unpacked, and createMessage() and
 * save() pack the held bytes back behind the same header and command. Accessors change only the
 * low 7 bits of a value or the top bit of an enable byte, so the other bits go back unchanged. The
 * checks return CheckBit flags, which correct() takes to repair banks before it checks again, and
 * getLearntCodes() turns a bank into the engine's per-control MIDI codes.
 */
#include "prefs/SwFcbDump.h"

#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "engine/SwFcb1010.h"
#include "framework/CSafeFileReader.h"
#include "framework/CSafeFileWriter.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace
{
// A MIDI data byte never has this bit set; in a preset's enable byte, a set bit means the message
// is disabled.
constexpr juce::uint8 topBit = 0x80;
constexpr juce::uint8 lowBits = 0x7F;
constexpr juce::uint8 unreadFill = 0xFF;

/** The offset of the command byte in the message: F0 and the header come before it. */
constexpr int commandOffset = 1 + (int) std::size (SwFcb1010::sysExHeader);

// These tie the layout to SwFcb1010: with a 5-byte header the command sits at 6 and the groups at
// 7, and 7 + 2344 + F7 = 2352.
static_assert (SwFcbDump::groupsOffset == commandOffset + 1, "the groups follow the command");
static_assert (SwFcbDump::groupsOffset + SwFcbDump::packedSize + 1 == SwFcb1010::dumpSize, "a dump ends with F7");
static_assert (SwFcbDump::numBanks == SwFcb1010::numBanks, "one preset per bank and switch");

// The header is compared with the bytes after F0, so the caller must first make sure the buffer is
// long enough; both callers check the full dump size before calling.
bool hasDumpHeader (const juce::uint8* data)
{
    return std::equal (std::begin (SwFcb1010::sysExHeader), std::end (SwFcb1010::sysExHeader), data + 1);
}

bool isBank (int bank) { return bank >= 0 && bank < SwFcbDump::numBanks; }
} // namespace

const char* const SwFcbDump::saveFailedTitle = "Unable to save the FCB 1010 SysEx dump";

SwFcbDump::SwFcbDump()
{
    // What the board would be sent with nothing read: the unread ranges FF, every value 0
    // and every message disabled, the trailer 0.
    bytes.fill (0);
    // The two ranges the program never reads start as FF, and everything else starts at 0.
    std::fill (bytes.begin() + firstUnreadBegin, bytes.begin() + firstUnreadEnd, unreadFill);
    std::fill (bytes.begin() + secondUnreadBegin, bytes.begin() + secondUnreadEnd, unreadFill);

    // Setting the top bit of every enable byte makes every message of every preset start disabled.
    for (int preset = 0; preset < numPresets; ++preset)
        for (int byte = 0; byte < presetSize; ++byte)
            if (hasEnable (byte))
                presetByte (preset, byte) = topBit;
}

//==============================================================================
bool SwFcbDump::read (const juce::uint8* data, int size)
{
    // Because || stops at the first failure, the header is only read once the size is known to be
    // 2352.
    if (data == nullptr || size != SwFcb1010::dumpSize || ! hasDumpHeader (data))
        return false;

    // Every held byte is replaced; the bytes at 0, 6 and 2351 are not examined.
    unpack (data + groupsOffset, bytes);
    return true;
}

juce::MidiMessage SwFcbDump::createMessage() const
{
    // The message without its F0 and F7, which createSysExMessage adds.
    std::array<juce::uint8, SwFcb1010::dumpSize - 2> body;
    auto* out = std::copy (std::begin (SwFcb1010::sysExHeader), std::end (SwFcb1010::sysExHeader), body.data());
    *out++ = SwFcb1010::dumpCommand;

    Packed packed;
    pack (bytes, packed);
    std::copy (packed.begin(), packed.end(), out);

    return juce::MidiMessage::createSysExMessage (body.data(), (int) body.size());
}

void SwFcbDump::pack (const Unpacked& unpacked, Packed& packed)
{
    // For example, an unpacked byte 0x85 at position 2 of its group becomes 0x05, and the group's
    // eighth byte gains bit 2 (0x04).
    for (int group = 0; group < numGroups; ++group)
    {
        const auto* in = unpacked.data() + group * groupSize;
        auto* out = packed.data() + group * (groupSize + 1);
        juce::uint8 topBits = 0;

        for (int i = 0; i < groupSize; ++i)
        {
            out[i] = (juce::uint8) (in[i] & lowBits);
            topBits = (juce::uint8) (topBits | ((in[i] >> 7) << i));
        }

        out[groupSize] = topBits;
    }
}

void SwFcbDump::unpack (const juce::uint8* packed, Unpacked& unpacked)
{
    for (int group = 0; group < numGroups; ++group)
    {
        const auto* in = packed + group * (groupSize + 1);
        auto* out = unpacked.data() + group * groupSize;
        const juce::uint8 topBits = in[groupSize];

        // Masking drops any top bit on a packed byte, and bit i of the eighth byte restores byte
        // i's top bit, so 0x05 with bit 2 set gives back 0x85.
        for (int i = 0; i < groupSize; ++i)
            out[i] = (juce::uint8) ((in[i] & lowBits) | (((topBits >> i) & 1) << 7));
    }
}

//==============================================================================
int SwFcbDump::getChannel() const
{
    // A channel byte above 15 names no MIDI channel: taking it would leave the pedalboard
    // unheard.
    const int channel = getGlobal (notesChannel);
    // A byte of 9 gives channel 10; a byte of 16 or more gives 0.
    return channel < numChannels ? channel + 1 : 0;
}

std::array<int, SwFcbDump::numControls> SwFcbDump::getLearntCodes (int referenceBank) const
{
    // Any bank outside 0..9, including the all-banks value, reads bank 0.
    const int bank = isBank (referenceBank) ? referenceBank : 0;
    const int first = presetIndex (bank, 0);
    std::array<int, numControls> values;

    for (int s = 0; s < numSwitches; ++s)
        values[(size_t) s] = isEnabled (first + s, noteNumber) ? getValue (first + s, noteNumber) : SwEngine::noMidiCode;

    // The pedals take the first preset's controller numbers whether or not they are enabled.
    values[(size_t) (SwPatch::firstPedalId - 1)] = getValue (first, pedalAController);
    values[(size_t) (SwPatch::lastPedalId - 1)] = getValue (first, pedalBController);

    // Each code belongs to one control: a later control repeating one keeps none. Notes
    // and controllers never clash with each other.
    std::set<int> notes, controllers;

    // For example, if switches 1 and 3 both hold note 60, switch 3 gets none, but a pedal on
    // controller 60 keeps its code because controllers are tracked in a set of their own.
    for (int id = 1; id <= numControls; ++id)
    {
        auto& value = values[(size_t) (id - 1)];
        auto& taken = SwPatch::isPedalId (id) ? controllers : notes;

        if (value != SwEngine::noMidiCode && ! taken.insert (value).second)
            value = SwEngine::noMidiCode;
    }

    return values;
}

bool SwFcbDump::applyLearntCodes (int referenceBank, const std::function<bool (int id, int value)>& setMidiCode) const
{
    const auto values = getLearntCodes (referenceBank);

    // Clearing every control first means an old code held by a later control cannot make an
    // earlier control's new code be refused.
    for (int id = 1; id <= numControls; ++id)
        setMidiCode (id, SwEngine::noMidiCode);

    bool accepted = true;

    for (int id = 1; id <= numControls; ++id)
        accepted = setMidiCode (id, values[(size_t) (id - 1)]) && accepted;

    return accepted;
}

//==============================================================================
juce::uint16 SwFcbDump::checkBank (int bank) const
{
    if (! isBank (bank))
        return 0;

    juce::uint16 flags = 0;

    const int a = getGlobal (pedalAChannel);
    // All three bytes must be equal and below 16; for example, 3, 3 and 3 pass, while 3, 3 and 4
    // set the bit.
    if (a != getGlobal (pedalBChannel) || a != getGlobal (notesChannel) || a >= numChannels)
        flags |= channelsBit;

    const int first = presetIndex (bank, 0);
    std::set<int> notes;

    for (int preset = first; preset < first + numSwitches; ++preset)
    {
        if (! isEnabled (preset, pedalAController) || ! isEnabled (preset, pedalBController) || ! isEnabled (preset, noteNumber))
            flags |= disabledBit;

        if (getValue (preset, pedalAMinimum) != pedalMinimumValue || getValue (preset, pedalAMaximum) != pedalMaximumValue
            || getValue (preset, pedalBMinimum) != pedalMinimumValue || getValue (preset, pedalBMaximum) != pedalMaximumValue)
            flags |= pedalRangeBit;

        // Each preset is compared with the bank's first preset, so a single stray value sets the
        // bit.
        if (getValue (preset, pedalAController) != getValue (first, pedalAController))
            flags |= pedalAControllerBit;

        if (getValue (preset, pedalBController) != getValue (first, pedalBController))
            flags |= pedalBControllerBit;

        // Notes go into the set whether enabled or not, so a repeat leaves fewer than ten entries;
        // two switches on note 60 leave nine.
        notes.insert (getValue (preset, noteNumber));
    }

    if ((int) notes.size() < numSwitches)
        flags |= notesBit;

    return flags;
}

bool SwFcbDump::matchesBankZero (int bank) const
{
    static constexpr int compared[] = { pedalAController, pedalAMinimum, pedalAMaximum,
                                        pedalBController, pedalBMinimum, pedalBMaximum, noteNumber };

    for (int s = 0; s < numSwitches; ++s)
    {
        const int preset = presetIndex (bank, s);

        // Preset s is bank 0's switch s; only the controllers and the note have an enable bit, so
        // minima and maxima are compared by value only.
        for (int byte : compared)
            if (getValue (preset, byte) != getValue (s, byte) || (hasEnable (byte) && isEnabled (preset, byte) != isEnabled (s, byte)))
                return false;
    }

    return true;
}

juce::uint16 SwFcbDump::checkAllBanks() const
{
    juce::uint16 flags = 0;

    // The channel check is global, so every bank reports the same channelsBit.
    for (int bank = 0; bank < numBanks; ++bank)
        flags |= checkBank (bank);

    for (int bank = 1; bank < numBanks; ++bank)
        if (! matchesBankZero (bank))
            flags |= banksDifferBit;

    return flags;
}

juce::uint16 SwFcbDump::check (int referenceBank) const
{
    return isBank (referenceBank) ? checkBank (referenceBank) : checkAllBanks();
}

void SwFcbDump::correctBank (int bank, juce::uint16 flags)
{
    if (! isBank (bank))
        return;

    if ((flags & channelsBit) != 0)
        for (int channel : { pedalAChannel, pedalBChannel, notesChannel })
            setGlobal (channel, 0);

    const bool banksDiffer = (flags & banksDifferBit) != 0;

    // Enables and pedal ranges are set for every switch whatever the flags, so disabledBit and
    // pedalRangeBit need no test here.
    for (int s = 0; s < numSwitches; ++s)
    {
        const int preset = presetIndex (bank, s);

        for (int byte : { pedalAController, pedalBController, noteNumber })
            setEnabled (preset, byte, true);

        setValue (preset, pedalAMinimum, pedalMinimumValue);
        setValue (preset, pedalAMaximum, pedalMaximumValue);
        setValue (preset, pedalBMinimum, pedalMinimumValue);
        setValue (preset, pedalBMaximum, pedalMaximumValue);

        if (banksDiffer || (flags & pedalAControllerBit) != 0)
            setValue (preset, pedalAController, correctedPedalAController);

        if (banksDiffer || (flags & pedalBControllerBit) != 0)
            setValue (preset, pedalBController, correctedPedalBController);

        // Switch 0 gets note 48 and switch 9 gets note 57, which makes the notes distinct.
        if (banksDiffer || (flags & notesBit) != 0)
            setValue (preset, noteNumber, correctedFirstNote + s);
    }
}

juce::uint16 SwFcbDump::correct (int referenceBank, juce::uint16 flags)
{
    if (isBank (referenceBank))
    {
        correctBank (referenceBank, flags);
    }
    else
    {
        // Every bank gets the same flags; with banksDifferBit each bank gets the same controllers
        // and notes, so it then matches bank 0.
        for (int bank = 0; bank < numBanks; ++bank)
            correctBank (bank, flags);
    }

    // A result of 0 means the corrected set-up suits the program.
    return check (referenceBank);
}

//==============================================================================
juce::Result SwFcbDump::save (const juce::File& file) const
{
    const auto message = createMessage();

    // The raw data includes F0 and F7, so the file holds the message as it is sent.
    const auto written = CSafeFileWriter::write (file, message.getRawData(), (size_t) message.getRawDataSize());

    if (written.failed())
        return juce::Result::fail (SwDocumentFile::getUnableToWriteText (file, written.getErrorMessage()));

    return juce::Result::ok();
}

SwFcbDump::FileResult SwFcbDump::readFile (const juce::File& file, juce::MemoryBlock& result)
{
    // A file of another size is no dump, however large, and is not read; nor is a pipe or a
    // device, which could block the reader or never end.
    juce::MemoryBlock data;

    // The reader is given 2352 as its size limit, so a larger file is not read.
    switch (CSafeFileReader::read (file, SwFcb1010::dumpSize, data))
    {
        case CSafeFileReader::Status::ok:
            break;

        case CSafeFileReader::Status::tooLarge:
            return FileResult::notADump;

        case CSafeFileReader::Status::notRegular:
            // A folder counts as unreadable, while any other non-regular file, such as a pipe or
            // device, is reported as not a dump.
            return file.isDirectory() ? FileResult::unreadable : FileResult::notADump;

        case CSafeFileReader::Status::missing:
        case CSafeFileReader::Status::unreadable:
            return FileResult::unreadable;
    }

    // A shorter file still reads as ok, so its size is checked here, before the header.
    if (data.getSize() != (size_t) SwFcb1010::dumpSize || ! hasDumpHeader (static_cast<const juce::uint8*> (data.getData())))
        return FileResult::notADump;

    // The result is assigned only on success and is left as it was on every other outcome.
    result = std::move (data);
    return FileResult::loaded;
}

//==============================================================================
bool SwFcbDump::hasEnable (int byte)
{
    // True for bytes 0 to 5, 7, 9, 12 and 15.
    return (byte >= programChange1 && byte <= controller1Number) || byte == controller2Number
        || byte == pedalAController || byte == pedalBController || byte == noteNumber;
}

int SwFcbDump::getValue (int preset, int byte) const
{
    jassert (preset >= 0 && preset < numPresets && byte >= 0 && byte < presetSize);
    return presetByte (preset, byte) & lowBits;
}

void SwFcbDump::setValue (int preset, int byte, int value)
{
    jassert (preset >= 0 && preset < numPresets && byte >= 0 && byte < presetSize);
    auto& stored = presetByte (preset, byte);
    // The value is cut to 7 bits, so 200 is stored as 72, and the top bit (an enable or relay
    // setting) is kept.
    stored = (juce::uint8) ((stored & topBit) | (value & lowBits));
}

bool SwFcbDump::isEnabled (int preset, int byte) const
{
    jassert (preset >= 0 && preset < numPresets && hasEnable (byte));
    // A clear top bit means the message is enabled.
    return (presetByte (preset, byte) & topBit) == 0;
}

void SwFcbDump::setEnabled (int preset, int byte, bool enabled)
{
    jassert (preset >= 0 && preset < numPresets && hasEnable (byte));
    auto& stored = presetByte (preset, byte);
    stored = (juce::uint8) (enabled ? (stored & lowBits) : (stored | topBit));
}

int SwFcbDump::getGlobal (int index) const
{
    jassert (index >= 0 && index < numGlobals);
    return bytes[(size_t) (globalsOffset + index)] & lowBits;
}

void SwFcbDump::setGlobal (int index, int value)
{
    jassert (index >= 0 && index < numGlobals);
    auto& stored = bytes[(size_t) (globalsOffset + index)];
    // The top bit is kept, as with setValue.
    stored = (juce::uint8) ((stored & topBit) | (value & lowBits));
}
