#pragma once

#include "engine/CMidiPorts.h"

#include <vector>

/** MIDI devices as entries of a folder, so the program can be driven without MIDI hardware:
    every entry of its "in" sub-folder is an input (a FIFO or a file of raw MIDI bytes; a file
    is read from its start and then followed as it grows), every entry of "out" is an output
    to which sent messages are appended as raw bytes. A device exists while its entry does;
    its name is the entry's file name. Its identifier is the entry's full path with the
    entry's identity (device and inode numbers), so that an entry deleted and made again,
    like a device unplugged and plugged in again, is a new device: while a port holds the old
    entry open, its inode cannot pass to the new one. */
class CDirectoryMidiPorts : public CMidiPorts
{
public:
    explicit CDirectoryMidiPorts (const juce::File& folder);

    juce::Array<CMidiPortInfo> getInputDevices() override;
    juce::Array<CMidiPortInfo> getOutputDevices() override;
    std::unique_ptr<CMidiInputPort> openInput (const juce::String& identifier,
                                               juce::MidiInputCallback* callback) override;
    std::unique_ptr<CMidiOutputPort> openOutput (const juce::String& identifier) override;

    const juce::File& getFolder() const { return folder; }

    /** The identifier of the entry as it is now; empty when there is no such entry. */
    static juce::String getIdentifierOf (const juce::File& entry);

    static constexpr const char* inputFolderName = "in";
    static constexpr const char* outputFolderName = "out";

    /** Cuts a raw MIDI byte stream into complete messages: running status, system exclusive
        from F0 to F7, system common and real-time messages (the latter may sit anywhere, even
        inside another message, without disturbing it). Data bytes without a status are
        skipped; a status byte inside system exclusive drops the unfinished message. */
    class ByteParser
    {
    public:
        std::vector<juce::MidiMessage> parse (const juce::uint8* data, size_t size);

        /** Longer system exclusive is dropped rather than grown without end. */
        static constexpr size_t maxSysExSize = 65536;

    private:
        void parseByte (juce::uint8 byte, std::vector<juce::MidiMessage>& out);

        juce::uint8 status = 0; // 0: none; a channel status stays as running status
        int needed = 0;
        int count = 0;
        juce::uint8 bytes[3] {};
        bool inSysEx = false;
        bool sysExTooLong = false;
        std::vector<juce::uint8> sysEx;
    };

private:
    juce::Array<CMidiPortInfo> listDevices (const char* subFolderName) const;
    /** The entry's path when the identifier names an entry of that sub-folder that is not a
        folder; empty otherwise. */
    juce::String pathOfDevice (const juce::String& identifier, const char* subFolderName) const;

    const juce::File folder;
};
