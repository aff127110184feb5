/*
 * Tests for CDirectoryMidiPorts, a MIDI port backend in which the entries of the "in" and "out"
 * sub-folders of a root folder act as input and output devices, and for its ByteParser, which cuts
 * raw bytes into MIDI messages. Each test gets a fresh root and makes FIFOs or plain files as
 * entries. It then opens them directly or through CMidiDevices, and checks what the
 * RecordingMidiCallback receives or what bytes land in the entry. Tests that use CMidiDevices
 * install the ports with CMidiPorts::setCurrent before building it. They clear the ports only
 * after the inner block has destroyed the devices object.
 */
#include "engine/CDirectoryMidiPorts.h"
#include "engine/CMidiDevices.h"
#include "support/MidiTestUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using miditest::RecordingMidiCallback;
using Bytes = std::vector<juce::uint8>;

namespace
{
// Members are initialised in declaration order, before the constructor body runs. So ports is
// built on root before the folders exist, and it only finds entries when a test later asks for its
// device lists.
class DirectoryMidiPortsTest : public ::testing::Test
{
protected:
    DirectoryMidiPortsTest()
    {
        root.createDirectory();
        inFolder.createDirectory();
        outFolder.createDirectory();
    }

    // Removes every entry a test made, FIFOs included, with the folders.
    ~DirectoryMidiPortsTest() override { root.deleteRecursively(); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
    // returning void. The FIFO is readable and writable by its owner only.
    juce::File makeFifo (const juce::File& folder, const char* name) const
    {
        const auto entry = folder.getChildFile (name);
        EXPECT_EQ (::mkfifo (entry.getFullPathName().toRawUTF8(), 0600), 0);
        return entry;
    }

    // O_NONBLOCK makes opening a FIFO with no reader fail at once instead of waiting for one, and
    // O_APPEND adds to the end of a plain file. A failed open returns from this function through
    // ASSERT_GE, skipping the write.
    static void writeTo (const juce::File& entry, const Bytes& bytes, int flags)
    {
        const int fd = ::open (entry.getFullPathName().toRawUTF8(), O_WRONLY | flags);
        ASSERT_GE (fd, 0);
        EXPECT_EQ (::write (fd, bytes.data(), bytes.size()), (ssize_t) bytes.size());
        ::close (fd);
    }

    // The whole file as bytes; the load's result is not checked, so a failed read shows up as a
    // mismatch in the caller's comparison.
    static Bytes contentsOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        return { data, data + block.getSize() };
    }

    const juce::File root = testsupport::freshTempFolder ("solewise-midi-dir");
    const juce::File inFolder = root.getChildFile ("in");
    const juce::File outFolder = root.getChildFile ("out");
    CDirectoryMidiPorts ports { root };
    RecordingMidiCallback callback;
};

// Gives one "name=identifier" string per device in listed order, so a single EXPECT_EQ checks
// names, identifiers and order together.
juce::StringArray describe (const juce::Array<CMidiPortInfo>& devices)
{
    juce::StringArray result;
    for (const auto& d : devices)
        result.add (d.name + "=" + d.identifier);
    return result;
}
} // namespace

TEST_F (DirectoryMidiPortsTest, EntriesAreDevicesWhileTheyExist)
{
    makeFifo (inFolder, "FCB1010");
    // A plain file counts as an input like a FIFO; the sub-folder made next must not be listed.
    inFolder.getChildFile ("Recorded").create();
    inFolder.getChildFile ("sub").createDirectory();
    outFolder.getChildFile ("Synth").create();

    // An identifier is the entry's path followed by the entry's identity.
    const auto fcb = CDirectoryMidiPorts::getIdentifierOf (inFolder.getChildFile ("FCB1010"));
    const auto recorded = CDirectoryMidiPorts::getIdentifierOf (inFolder.getChildFile ("Recorded"));
    const auto synth = CDirectoryMidiPorts::getIdentifierOf (outFolder.getChildFile ("Synth"));
    EXPECT_TRUE (fcb.startsWith (inFolder.getChildFile ("FCB1010").getFullPathName() + "#"));
    EXPECT_EQ (describe (ports.getInputDevices()), (juce::StringArray { "FCB1010=" + fcb, "Recorded=" + recorded }));
    EXPECT_EQ (describe (ports.getOutputDevices()), juce::StringArray ("Synth=" + synth));

    // Deleted while open, as the device manager keeps it, and made again, the entry is another
    // device: the old identifier opens nothing.
    auto open = ports.openInput (fcb, &callback);
    ASSERT_NE (open, nullptr);
    // Deleting the entry while its port is open removes it from the listing and makes its
    // identifier open nothing.
    inFolder.getChildFile ("FCB1010").deleteFile();
    EXPECT_EQ (describe (ports.getInputDevices()), juce::StringArray ("Recorded=" + recorded));
    EXPECT_EQ (ports.openInput (fcb, &callback), nullptr);

    makeFifo (inFolder, "FCB1010");
    // The new FIFO has the same path, but its identifier differs because its identity does.
    EXPECT_NE (CDirectoryMidiPorts::getIdentifierOf (inFolder.getChildFile ("FCB1010")), fcb);
    EXPECT_EQ (ports.openInput (fcb, &callback), nullptr);
    EXPECT_NE (ports.openInput (CDirectoryMidiPorts::getIdentifierOf (inFolder.getChildFile ("FCB1010")), &callback), nullptr);

    // Paths outside the sub-folders, of the other kind, or without their identity are no devices.
    EXPECT_EQ (ports.openInput (synth, &callback), nullptr);
    // Each case breaks one rule: an output used as an input, an input as an output, a bare name, a
    // path with no identity, and a directory.
    EXPECT_EQ (ports.openOutput (recorded), nullptr);
    EXPECT_EQ (ports.openInput ("Recorded", &callback), nullptr);
    EXPECT_EQ (ports.openInput (inFolder.getChildFile ("Recorded").getFullPathName(), &callback), nullptr);
    EXPECT_EQ (ports.openInput (CDirectoryMidiPorts::getIdentifierOf (inFolder.getChildFile ("sub")), &callback), nullptr);
}

TEST_F (DirectoryMidiPortsTest, EntriesWhoseNamesAreNoUtf8AreNoDevices)
{
    // Overlong forms of "A" (which overran the name's memory), a sequence cut short, a
    // surrogate and a name in Latin-1; beside them one plain name outside ASCII.
    std::string overlong;
    // Forty copies of a two-byte overlong form, so the name is 80 bytes.
    for (int i = 0; i < 40; ++i)
        overlong += "\xc1\x81";

    // Removed before the folder is, since JUCE's own listing of a folder overruns on such names.
    struct Entries
    {
        // Locals of the test body are destroyed before the fixture's destructor, so these entries
        // are unlinked before deleteRecursively lists the folder.
        ~Entries()
        {
            for (const auto& path : paths)
                ::unlink (path.c_str());
        }

        std::vector<std::string> paths;
    } entries;

    for (const std::string& name : { overlong, std::string ("Cut\xf0\x9f"), std::string ("\xed\xa0\x80"), std::string ("Caf\xe9") })
    {
        entries.paths.push_back (inFolder.getFullPathName().toStdString() + "/" + name);
        // Made with open() on the raw bytes, because these names cannot pass through a
        // juce::String intact.
        const int fd = ::open (entries.paths.back().c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE (fd, 0) << entries.paths.back();
        ::close (fd);
    }

    // The same word as the Latin-1 name, but encoded as valid UTF-8.
    const auto plain = juce::String::fromUTF8 ("Caf\xc3\xa9");
    inFolder.getChildFile (plain).create();

    const auto devices = ports.getInputDevices();
    // Of the five entries, only the valid UTF-8 one is listed, and it can be opened.
    ASSERT_EQ (devices.size(), 1);
    EXPECT_EQ (devices[0].name, plain);
    EXPECT_NE (ports.openInput (devices[0].identifier, &callback), nullptr);
}

TEST_F (DirectoryMidiPortsTest, MissingFoldersListNothing)
{
    // A root that was never created gives empty lists rather than an error.
    CDirectoryMidiPorts empty (root.getChildFile ("nowhere"));
    EXPECT_TRUE (empty.getInputDevices().isEmpty());
    EXPECT_TRUE (empty.getOutputDevices().isEmpty());
}

TEST_F (DirectoryMidiPortsTest, NoteWrittenIntoAFifoReachesTheEngineCallback)
{
    makeFifo (inFolder, "FCB1010");
    // Installed before CMidiDevices is built, so the device names it looks up come from the
    // folder.
    CMidiPorts::setCurrent (std::make_shared<CDirectoryMidiPorts> (root));
    {
        CMidiDevices devices (&callback);
        devices.addWantedInput ("FCB1010");
        // Opens the wanted input. The writes below with O_NONBLOCK succeed only because this open
        // port holds the FIFO for reading.
        devices.updateInputs();
        ASSERT_NE (devices.getOpenInput ("FCB1010"), nullptr);

        // Two writers one after the other: the end of the first must not end the input.
        writeTo (inFolder.getChildFile ("FCB1010"), { 0x90, 0x01, 0x7F }, O_NONBLOCK);
        ASSERT_TRUE (callback.waitForCount (1));
        writeTo (inFolder.getChildFile ("FCB1010"), { 0x80, 0x01, 0x00 }, O_NONBLOCK);
        ASSERT_TRUE (callback.waitForCount (2));
    }
    // Runs after the block has destroyed the devices object.
    CMidiPorts::setCurrent (nullptr);

    const auto received = callback.getMessages();
    EXPECT_EQ (miditest::bytesOf (received[0]), (Bytes { 0x90, 0x01, 0x7F }));
    EXPECT_EQ (miditest::bytesOf (received[1]), (Bytes { 0x80, 0x01, 0x00 }));
    EXPECT_EQ (callback.getNonNullSources(), 0);
}

TEST_F (DirectoryMidiPortsTest, FileIsReadFromItsStartThenFollowed)
{
    const auto entry = inFolder.getChildFile ("Recorded");
    // An 11-byte file: a 3-byte note-on followed by an 8-byte system exclusive, which gives the
    // first two messages.
    entry.replaceWithData ("\x90\x01\x7f\xf0\x00\x20\x32\x01\x0c\x45\xf7", 11);

    auto port = ports.openInput (CDirectoryMidiPorts::getIdentifierOf (entry), &callback);
    ASSERT_NE (port, nullptr);
    port->start();
    ASSERT_TRUE (callback.waitForCount (2));

    // Bytes appended after the port has read the file are read as they arrive.
    writeTo (entry, { 0xB0, 0x07, 0x40 }, O_APPEND);
    ASSERT_TRUE (callback.waitForCount (3));

    // A last message marks the end: anything read twice would come before it.
    writeTo (entry, { 0xB0, 0x07, 0x41 }, O_APPEND);
    ASSERT_TRUE (callback.waitForCount (4));
    port->stop();

    const auto received = callback.getMessages();
    // Exactly four messages, so nothing from the original content was delivered again.
    ASSERT_EQ (received.size(), 4u);
    EXPECT_EQ (miditest::bytesOf (received[1]), (Bytes { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x45, 0xF7 }));
    EXPECT_EQ (miditest::bytesOf (received[2]), (Bytes { 0xB0, 0x07, 0x40 }));
    EXPECT_EQ (miditest::bytesOf (received[3]), (Bytes { 0xB0, 0x07, 0x41 }));
}

// Nothing ever writes to this FIFO. Stop and the port's destruction together must return within a
// second.
TEST_F (DirectoryMidiPortsTest, StopReturnsWhileAFifoHasNoWriter)
{
    const auto entry = makeFifo (inFolder, "Silent");
    auto port = ports.openInput (CDirectoryMidiPorts::getIdentifierOf (entry), &callback);
    ASSERT_NE (port, nullptr);
    port->start();

    const auto started = juce::Time::getMillisecondCounterHiRes();
    port->stop();
    port.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, 1000.0);
}

TEST_F (DirectoryMidiPortsTest, SentMessagesAreAppendedToTheOutputFile)
{
    const auto entry = outFolder.getChildFile ("Synth");
    // The file is pre-filled with "x", so the expected bytes show that sending appends rather than
    // truncating.
    entry.replaceWithText ("x");

    auto port = ports.openOutput (CDirectoryMidiPorts::getIdentifierOf (entry));
    ASSERT_NE (port, nullptr);
    EXPECT_EQ (port->getName(), "Synth");
    // Channel 2 gives status byte 0x91. createSysExMessage adds the F0 and F7 around the two data
    // bytes.
    port->sendMessageNow (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100));
    port->sendMessageNow (juce::MidiMessage::createSysExMessage ("\x01\x02", 2));

    EXPECT_EQ (contentsOf (entry), (Bytes { 'x', 0x91, 60, 100, 0xF0, 0x01, 0x02, 0xF7 }));
}

TEST_F (DirectoryMidiPortsTest, OutputFifoWithoutReaderNeitherBlocksNorKills)
{
    const auto entry = makeFifo (outFolder, "Pipe");
    const auto identifier = CDirectoryMidiPorts::getIdentifierOf (entry);
    // With no reader, opening the FIFO for output gives no port and does not wait.
    EXPECT_EQ (ports.openOutput (identifier), nullptr);

    const int reader = ::open (entry.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (reader, 0);
    auto port = ports.openOutput (identifier);
    ASSERT_NE (port, nullptr);
    port->sendMessageNow (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
    EXPECT_FALSE (port->hasFailed());
    ::close (reader);

    // The reader is gone: the message is lost, the program carries on, the port is dead.
    port->sendMessageNow (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
    EXPECT_TRUE (port->hasFailed());
}

TEST_F (DirectoryMidiPortsTest, EntriesMadeAnewBetweenTwoRescansAreReopened)
{
    const auto synth = outFolder.getChildFile ("Synth");
    const auto fcb = inFolder.getChildFile ("FCB1010");
    synth.create();
    makeFifo (inFolder, "FCB1010");

    CMidiPorts::setCurrent (std::make_shared<CDirectoryMidiPorts> (root));
    {
        CMidiDevices devices (&callback);
        devices.addWantedInput ("FCB1010");
        devices.addWantedOutput ("Synth");
        // Rescans and opens both the wanted input and the wanted output.
        devices.timerCallback();
        ASSERT_NE (devices.getOpenInput ("FCB1010"), nullptr);
        ASSERT_NE (devices.getOpenOutput ("Synth"), nullptr);

        writeTo (fcb, { 0x90, 0x01, 0x7F }, O_NONBLOCK);
        ASSERT_TRUE (callback.waitForCount (1));
        devices.getOpenOutput ("Synth")->sendMessageNow (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1));
        // The file was empty, so it holds exactly the one note-on sent.
        EXPECT_EQ (contentsOf (synth), (Bytes { 0x90, 60, 1 }));

        // Unplugged and plugged in again before the next rescan, under the same names.
        ASSERT_TRUE (synth.deleteFile());
        ASSERT_TRUE (synth.create());
        ASSERT_TRUE (fcb.deleteFile());
        makeFifo (inFolder, "FCB1010");
        // Both entries have been replaced under the same names, and this rescan must open the new
        // ones.
        devices.timerCallback();

        ASSERT_NE (devices.getOpenOutput ("Synth"), nullptr);
        devices.getOpenOutput ("Synth")->sendMessageNow (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 2));
        // The new file is empty at creation, so only this note is in it.
        EXPECT_EQ (contentsOf (synth), (Bytes { 0x90, 62, 2 })) << "the new file receives what is sent";

        // A FIFO without a reader refuses a writer: the new one must be open for reading.
        writeTo (fcb, { 0x80, 0x01, 0x00 }, O_NONBLOCK);
        ASSERT_TRUE (callback.waitForCount (2));
    }
    CMidiPorts::setCurrent (nullptr);

    EXPECT_EQ (miditest::bytesOf (callback.getMessages()[1]), (Bytes { 0x80, 0x01, 0x00 }));
}

TEST_F (DirectoryMidiPortsTest, OutputWhoseReaderWentAwayIsClosedAndOpenedAgain)
{
    // A FIFO keeps its identity when its reader goes and comes back: only the failed write
    // tells the device manager that the handle is dead.
    const auto entry = makeFifo (outFolder, "Pipe");
    const int reader = ::open (entry.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE (reader, 0);

    CMidiPorts::setCurrent (std::make_shared<CDirectoryMidiPorts> (root));
    {
        CMidiDevices devices (&callback);
        devices.addWantedOutput ("Pipe");
        // Opens the wanted output, which succeeds because a reader is present.
        devices.updateOutputs();
        ASSERT_NE (devices.getOpenOutput ("Pipe"), nullptr);
        ::close (reader);

        devices.getOpenOutput ("Pipe")->sendMessageNow (juce::MidiMessage::noteOn (1, 1, (juce::uint8) 1));
        // The failed send above marked the port dead, so this update closes it. With no reader it
        // cannot reopen, so no port is returned.
        devices.updateOutputs();
        EXPECT_EQ (devices.getOpenOutput ("Pipe"), nullptr) << "closed, and waiting for a reader";

        const int newReader = ::open (entry.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE (newReader, 0);
        // A reader exists again, so the update opens a new handle.
        devices.updateOutputs();
        ASSERT_NE (devices.getOpenOutput ("Pipe"), nullptr);
        devices.getOpenOutput ("Pipe")->sendMessageNow (juce::MidiMessage::noteOn (1, 2, (juce::uint8) 3));

        juce::uint8 received[8] {};
        // Exactly three bytes arrive: only the new note, not the one lost while there was no
        // reader.
        EXPECT_EQ (::read (newReader, received, sizeof (received)), 3);
        EXPECT_EQ (Bytes (received, received + 3), (Bytes { 0x90, 2, 3 }));
        ::close (newReader);
    }
    CMidiPorts::setCurrent (nullptr);
}

namespace
{
// One parser case: a label for the trace, the input bytes, and the complete messages expected from
// them in order.
struct ParseCase
{
    const char* what;
    Bytes input;
    std::vector<Bytes> expected;
};

// The expected results encode the parser's rules. Real-time bytes come out at once, even inside
// another message. A status byte drops an unfinished message or system exclusive. System exclusive
// and system common messages end running status, so the data bytes after them are dropped.
// Undefined bytes and 0xFF are skipped. Incomplete input yields nothing yet.
const std::vector<ParseCase> parseCases = {
    { "note-on", { 0x90, 0x01, 0x7F }, { { 0x90, 0x01, 0x7F } } },
    { "running status", { 0x90, 0x01, 0x7F, 0x02, 0x00 }, { { 0x90, 0x01, 0x7F }, { 0x90, 0x02, 0x00 } } },
    { "two-byte messages with running status", { 0xC5, 0x03, 0x04 }, { { 0xC5, 0x03 }, { 0xC5, 0x04 } } },
    { "stray data before any status", { 0x01, 0x02, 0x90, 0x3C, 0x40 }, { { 0x90, 0x3C, 0x40 } } },
    { "whole system exclusive", { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x45, 0xF7 },
      { { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x45, 0xF7 } } },
    { "real-time inside a note", { 0x90, 0xF8, 0x3C, 0xFE, 0x40 }, { { 0xF8 }, { 0xFE }, { 0x90, 0x3C, 0x40 } } },
    { "real-time inside system exclusive", { 0xF0, 0x01, 0xF8, 0x02, 0xF7 }, { { 0xF8 }, { 0xF0, 0x01, 0x02, 0xF7 } } },
    { "status cuts system exclusive short", { 0xF0, 0x01, 0x02, 0x90, 0x3C, 0x40 }, { { 0x90, 0x3C, 0x40 } } },
    { "stray end of exclusive", { 0xF7, 0x90, 0x3C, 0x40 }, { { 0x90, 0x3C, 0x40 } } },
    { "system exclusive ends running status", { 0x90, 0x3C, 0x40, 0xF0, 0xF7, 0x3C, 0x40 },
      { { 0x90, 0x3C, 0x40 }, { 0xF0, 0xF7 } } },
    { "system common ends running status", { 0x90, 0x3C, 0x40, 0xF2, 0x01, 0x02, 0x3C, 0x40 },
      { { 0x90, 0x3C, 0x40 }, { 0xF2, 0x01, 0x02 } } },
    { "undefined and reset bytes", { 0xF4, 0xF9, 0xFD, 0xFF, 0xF5, 0x90, 0x3C, 0x40 }, { { 0x90, 0x3C, 0x40 } } },
    { "tune request", { 0xF6, 0xF1, 0x10 }, { { 0xF6 }, { 0xF1, 0x10 } } },
    { "new status drops an unfinished message", { 0x90, 0x3C, 0xB0, 0x07, 0x64 }, { { 0xB0, 0x07, 0x64 } } },
    { "unfinished message waits", { 0x90, 0x3C }, {} },
};

// Feeds the input in pieces of chunk bytes, the last one possibly shorter, and collects every
// message each call returns. The parser keeps its state between calls, so a 5-byte input with
// chunk 1 takes five calls and must give the same messages as one call.
std::vector<Bytes> parseAll (CDirectoryMidiPorts::ByteParser& parser, const Bytes& input, size_t chunk)
{
    std::vector<Bytes> result;
    for (size_t i = 0; i < input.size(); i += chunk)
        for (const auto& m : parser.parse (input.data() + i, std::min (chunk, input.size() - i)))
            result.push_back (miditest::bytesOf (m));
    return result;
}
} // namespace

TEST (DirectoryMidiParser, CutsTheByteStreamIntoMessages)
{
    for (const auto& c : parseCases)
    {
        // However the bytes arrive from the file, the messages are the same.
        for (size_t chunk : { c.input.size(), size_t (1) })
        {
            SCOPED_TRACE (testing::Message() << c.what << ", " << chunk << " byte(s) at a time");
            CDirectoryMidiPorts::ByteParser parser;
            EXPECT_EQ (parseAll (parser, c.input, chunk), c.expected);
        }
    }
}

TEST (DirectoryMidiParser, OverlongSystemExclusiveIsDroppedAndTheStreamGoesOn)
{
    Bytes input { 0xF0 };
    // The total length becomes maxSysExSize + 10: the F0 and then maxSysExSize + 9 data bytes,
    // which is longer than the parser keeps.
    input.resize (CDirectoryMidiPorts::ByteParser::maxSysExSize + 10, 0x11);
    input.insert (input.end(), { 0xF7, 0x90, 0x3C, 0x40 });

    CDirectoryMidiPorts::ByteParser parser;
    // The oversized system exclusive gives no message, but the note-on after its F7 still comes
    // through.
    EXPECT_EQ (parseAll (parser, input, 4096), (std::vector<Bytes> { { 0x90, 0x3C, 0x40 } }));
}
