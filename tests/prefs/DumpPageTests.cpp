/*
 * The tests drive the MIDI input page through the MidiPageTest fixture. Its rig plays messages to
 * the page and records what is sent, and its scripted questions answer each dialog and file
 * chooser in turn. A dump reaches the page through auto-learning plus rig.play, through parse or
 * parseDump, or through loadDump. The tests then check the check flags, the engine's channel,
 * codes and mode, the buttons, and the titles of the questions asked. settle() comes after an
 * action whenever a message's title is checked, since the flags and engine change at once but the
 * message shows only once settled. Tests that move the reference bank set it back to 0 at their
 * end.
 */
#include "prefs/PrefsTestSupport.h"

// The FCB1010's set-up dump on the MIDI input page: taken in, judged, corrected, sent, saved
// and loaded, with the page's messages.

using prefstest::bytesOf;
using prefstest::settle;
using prefstest::titles;
using Dump = SwFcbDump;

namespace
{
using DumpPage = prefstest::MidiPageTest;

/** A dump as the board might send it: the header and 2344 random 7-bit bytes. */
std::vector<juce::uint8> randomDumpBytes (juce::Random& random)
{
    // Opening F0, the fixed header, Dump::packedSize random bytes below 128 so that none reads as
    // a status byte, then the closing F7: packedSize + 8 bytes in all, the size the save test
    // expects.
    std::vector<juce::uint8> bytes { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x0F };
    for (int i = 0; i < Dump::packedSize; ++i)
        bytes.push_back ((juce::uint8) random.nextInt (128));
    bytes.push_back (0xF7);
    return bytes;
}

// Wraps the raw bytes in a MidiMessage; the size is cast to int for its constructor.
juce::MidiMessage messageOf (const std::vector<juce::uint8>& bytes) { return { bytes.data(), (int) bytes.size() }; }

/** A file of these bytes in a folder that goes with the object. */
class DumpFiles
{
public:
    // The folder is made before each write, so the first file written also creates it. A failed
    // write is counted as a test failure, and the file is returned anyway.
    juce::File write (const juce::String& name, const void* data, size_t size)
    {
        auto file = folder.getFile().getChildFile (name);
        folder.getFile().createDirectory();
        // JUCE deletes the file when asked to replace it with nothing.
        EXPECT_TRUE (size == 0 ? file.create().wasOk() : file.replaceWithData (data, size));
        return file;
    }

    juce::File write (const juce::String& name, const juce::MidiMessage& message)
    {
        return write (name, message.getRawData(), (size_t) message.getRawDataSize());
    }

    // Only names a path inside the folder and creates nothing, so it serves for files that must
    // not exist yet and for save targets.
    juce::File child (const juce::String& name) const { return folder.getFile().getChildFile (name); }

private:
    juce::TemporaryFile folder;
};
} // namespace

// The received bytes are random beyond the header, so the check shows the page sends back every
// byte, including those no check reads.
TEST_F (DumpPage, AReceivedDumpGoesBackByteForByte)
{
    juce::Random random (15);
    const auto received = randomDumpBytes (random);

    questions.answer (true);
    page->startAutoLearning();
    rig.play (messageOf (received));
    ASSERT_TRUE (settle());
    ASSERT_TRUE (page->isDumpHeld());
    ASSERT_TRUE (page->getSendButton().isEnabled());
    // Clears what auto-learning sent so that only the dump's own send is counted below.
    rig.clearSent();

    questions.answer (true);
    page->sendDump();

    const auto sent = sentToBoard();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (bytesOf (sent[0]), received);

    // Mode 6 until the result is served, then back with its message.
    EXPECT_EQ (engine.mode, SwEngine::fcbProgrammingMode);
    EXPECT_TRUE (page->getSendButton().getToggleState());
    ASSERT_TRUE (settle());
    EXPECT_EQ (questions.asked.back().title, JPref_MidiInput::sentTitle);
    EXPECT_TRUE (questions.asked.back().message.contains ("press the 'receive' button in the 'fcb 1010 sysex dump' panel"));
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_FALSE (page->getSendButton().getToggleState());
}

// With a device name the rig does not offer, the send must fail and be reported, with the mode
// left in MIDI set-up.
TEST_F (DumpPage, NothingIsReportedSentWhenTheBoardsOutputIsNotOpen)
{
    parse (prefstest::suitableDump().createMessage());
    ASSERT_TRUE (settle());
    engine.fcbOutputDevice = "FCB1010 Unplugged";
    engine.updateWantedOutputs();
    rig.clearSent();

    questions.answer (true);
    page->sendDump();
    ASSERT_TRUE (settle());

    EXPECT_TRUE (sentToBoard().empty());
    EXPECT_EQ (questions.asked.back().title, JPref_MidiInput::notSentTitle);
    EXPECT_FALSE (titles (questions).contains (JPref_MidiInput::sentTitle));
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_FALSE (page->getSendButton().getToggleState());

    // Cancelling the question sends nothing either.
    engine.fcbOutputDevice = "FCB1010 Out";
    engine.updateWantedOutputs();
    // Refusing the confirmation stops the send before anything goes out, so no settle is needed
    // for the checks that follow.
    questions.answer (false);
    page->sendDump();
    EXPECT_TRUE (sentToBoard().empty());
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_FALSE (page->getSendButton().getToggleState());
}

//==============================================================================
namespace
{
/** A set-up fault put into one bank of a suitable dump. */
struct Fault
{
    // Label for the trace, how the fault is put into a given bank, and the check flag it must
    // raise.
    const char* what;
    std::function<void (Dump&, int bank)> apply;
    juce::uint16 bits;
};

// Every entry changes one setting in one preset of the bank. "a note twice" gives switch 8 note
// 48, which switch 0 already has in a suitable dump (notes 48 to 57).
const Fault faults[] = {
    { "channels differ", [] (Dump& d, int) { d.setGlobal (Dump::pedalBChannel, 3); }, Dump::channelsBit },
    { "pedal B disabled", [] (Dump& d, int b) { d.setEnabled (Dump::presetIndex (b, 4), Dump::pedalBController, false); }, Dump::disabledBit },
    { "pedal A range", [] (Dump& d, int b) { d.setValue (Dump::presetIndex (b, 2), Dump::pedalAMinimum, 5); }, Dump::pedalRangeBit },
    { "pedal A controller", [] (Dump& d, int b) { d.setValue (Dump::presetIndex (b, 6), Dump::pedalAController, 11); }, Dump::pedalAControllerBit },
    { "pedal B controller", [] (Dump& d, int b) { d.setValue (Dump::presetIndex (b, 9), Dump::pedalBController, 4); }, Dump::pedalBControllerBit },
    { "a note twice", [] (Dump& d, int b) { d.setValue (Dump::presetIndex (b, 8), Dump::noteNumber, 48); }, Dump::notesBit },
};
} // namespace

// The fault goes into bank 3 when bank 3 is the reference. With all banks in use it goes into bank
// 7, a bank that only counts in that mode.
TEST_F (DumpPage, EachFaultIsFoundInTheReferenceBankAndInAllBanks)
{
    for (const int referenceBank : { 3, (int) SwEngine::allBanks })
    {
        engine.setReferenceBank (referenceBank);
        const int faultyBank = referenceBank == 3 ? 3 : 7;

        for (const auto& fault : faults)
        {
            SCOPED_TRACE (juce::String (fault.what) + " at reference bank " + juce::String (referenceBank));
            auto dump = prefstest::suitableDump();
            fault.apply (dump, faultyBank);
            questions.asked.clear();

            // In all banks a faulty preset also differs from bank 0, but for the channels.
            const bool differs = referenceBank == SwEngine::allBanks && fault.bits != Dump::channelsBit;
            parse (dump.createMessage());
            // The flags are read straight after parse, before settle, since they are set at once.
            // The incompatibility message is served only once settled.
            EXPECT_EQ (page->getCheckFlags(), fault.bits | (differs ? Dump::banksDifferBit : 0));
            ASSERT_TRUE (settle());
            EXPECT_EQ (titles (questions).joinIntoString ("|"), JPref_MidiInput::incompatibleTitle);
            EXPECT_TRUE (page->getCorrectButton().isEnabled());
        }

        // Another bank's fault counts only when every bank is used.
        auto dump = prefstest::suitableDump();
        // Bank 5 gets the pedal A controller fault and notes 70 to 79, each distinct within the
        // bank. Its notes therefore differ from bank 0 only, and the expected flags show this adds
        // no notesBit.
        faults[3].apply (dump, 5);
        for (int s = 0; s < Dump::numSwitches; ++s)
            dump.setValue (Dump::presetIndex (5, s), Dump::noteNumber, 70 + s);
        parse (dump.createMessage());
        // With reference bank 3, bank 5 is not checked, so nothing is flagged.
        EXPECT_EQ (page->getCheckFlags(), referenceBank == 3 ? 0
                                                             : Dump::pedalAControllerBit | Dump::banksDifferBit);
        ASSERT_TRUE (settle());
    }
    engine.setReferenceBank (0);
}

// Switch codes are the reference bank's note numbers: id 1 gets 80, so id n gets 79 + n. Ids 11
// and 12 give 128 plus a controller number, so pedal B's controller 9 in bank 3 gives 137.
TEST_F (DumpPage, CodesComeFromTheReferenceBank)
{
    engine.setReferenceBank (3);
    auto dump = prefstest::suitableDump();
    for (int s = 0; s < Dump::numSwitches; ++s)
        dump.setValue (Dump::presetIndex (3, s), Dump::noteNumber, 80 + s);
    dump.setValue (Dump::presetIndex (3, 0), Dump::pedalBController, 9);

    parse (dump.createMessage());
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ (engine.getMidiCode (id), 79 + id);
    EXPECT_EQ (engine.getMidiCode (11), 129);
    EXPECT_EQ (engine.getMidiCode (12), 128 + 9);
    engine.setReferenceBank (0);
}

// Banks 2 and 9 carry notes 100 to 109. Within each bank these are distinct, so the only flag is
// banksDifferBit.
TEST_F (DumpPage, CorrectingBanksThatDifferGivesNotes48To57InEveryBank)
{
    engine.setReferenceBank (SwEngine::allBanks);
    auto dump = prefstest::suitableDump();
    for (int bank : { 2, 9 })
        for (int s = 0; s < Dump::numSwitches; ++s)
            dump.setValue (Dump::presetIndex (bank, s), Dump::noteNumber, 100 + s);
    parse (dump.createMessage());
    ASSERT_TRUE (settle());
    ASSERT_EQ (page->getCheckFlags(), Dump::banksDifferBit);
    const auto codesBefore = engine.learnedCodes;
    const auto askedBefore = questions.asked.size();

    // Correction rewrites only the held dump: every bank's switch s gets note 48 + s, and the
    // flags are checked again.
    page->correctSettings();

    EXPECT_EQ (page->getCheckFlags(), 0);
    EXPECT_FALSE (page->getCorrectButton().isEnabled());
    for (int bank = 0; bank < Dump::numBanks; ++bank)
        for (int s = 0; s < Dump::numSwitches; ++s)
            EXPECT_EQ (page->getHeldDump().getValue (Dump::presetIndex (bank, s), Dump::noteNumber), 48 + s);

    // Only the held settings change, and nothing is said.
    EXPECT_EQ (engine.learnedCodes, codesBefore);
    ASSERT_TRUE (settle());
    EXPECT_EQ (questions.asked.size(), askedBefore);
    engine.setReferenceBank (0);
}

// The channel byte 0x7F is out of range. The engine and the combo keep channel 3, and only
// channelsBit is raised.
TEST_F (DumpPage, AChannelByteAbove15LeavesTheChannelAlone)
{
    engine.midiChannel = 3;
    page->getChannelCombo().setSelectedId (3, juce::dontSendNotification);

    parse (prefstest::suitableDump (0x7F).createMessage());
    EXPECT_EQ (engine.midiChannel, 3);
    EXPECT_EQ (page->getChannelCombo().getText(), "3");
    EXPECT_EQ (page->getCheckFlags(), Dump::channelsBit);

    // Correction gives channel 1.
    page->correctSettings();
    EXPECT_EQ (page->getCheckFlags(), 0);
    EXPECT_EQ (page->getHeldDump().getChannel(), 1);
}

//==============================================================================
TEST_F (DumpPage, FilesThatAreNoDumpAreRefusedWithoutChangingAnything)
{
    // The good dump carries channel byte 6, so a wrongly accepted file would show as the engine's
    // channel leaving 1. The learned codes would change too.
    DumpFiles files;
    const auto good = prefstest::suitableDump (6).createMessage();
    const auto goodBytes = bytesOf (good);
    auto badHeader = goodBytes;
    badHeader[2] = 0x21;
    // 1 << 20 bytes, 1048576, all F0.
    const std::vector<juce::uint8> large ((size_t) 1 << 20, 0xF0);

    struct Case
    {
        const char* name;
        std::vector<juce::uint8> bytes;
    };
    // Each case is one way of not being a dump: an empty file, one byte short, one extra F7, a
    // megabyte of F0, or a changed header byte.
    const Case cases[] = {
        { "empty.syx", {} },
        { "short.syx", std::vector<juce::uint8> (goodBytes.begin(), goodBytes.end() - 1) },
        { "long.syx", [&] { auto b = goodBytes; b.push_back (0xF7); return b; }() },
        { "large.syx", large },
        { "header.syx", badHeader },
    };

    const auto codesBefore = engine.learnedCodes;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        questions.asked.clear();
        // Scripts the chooser to return this file when loadDump asks for one.
        questions.answerFile (files.write (c.name, c.bytes.data(), c.bytes.size()));

        page->loadDump();
        ASSERT_TRUE (settle());
        EXPECT_EQ (titles (questions).joinIntoString ("|"),
                   juce::String (JPref_MidiInput::loadChooserTitle) + "|" + JPref_MidiInput::invalidDumpTitle);
        EXPECT_FALSE (page->isDumpHeld());
        EXPECT_FALSE (page->getLoadButton().getToggleState());
        EXPECT_EQ (engine.learnedCodes, codesBefore);
        EXPECT_EQ (engine.midiChannel, 1);
    }
}

// Each path is made a folder before it is chosen, so reading it as a file fails and is reported as
// unreadable.
TEST_F (DumpPage, AFileThatCannotBeReadIsReported)
{
    DumpFiles files;
    for (const auto& file : { files.child ("missing.syx"), files.child ("folder.syx") })
    {
        file.createDirectory();
        questions.asked.clear();
        questions.answerFile (file);
        page->loadDump();
        ASSERT_TRUE (settle());
        EXPECT_EQ (titles (questions).joinIntoString ("|"),
                   juce::String (JPref_MidiInput::loadChooserTitle) + "|" + JPref_MidiInput::unreadableTitle);
        EXPECT_FALSE (page->isDumpHeld());
    }
}

TEST_F (DumpPage, ALoadedDumpIsTakenInAndASavedOneIsTheMessageAsItTravels)
{
    DumpFiles files;
    auto bytes = bytesOf (prefstest::suitableDump (6).createMessage());
    bytes[0] = 0x00; // the board's own files vary where nothing is read
    questions.answerFile (files.write ("board.syx", bytes.data(), bytes.size()));

    page->loadDump();
    ASSERT_TRUE (settle());
    EXPECT_EQ (questions.asked.back().title, JPref_MidiInput::receivedTitle);
    EXPECT_TRUE (page->isDumpHeld());
    // Channel byte 6 gives channel 7, and code 10 comes from switch 9's note: 48 + 9 = 57.
    EXPECT_EQ (engine.midiChannel, 7);
    EXPECT_EQ (engine.getMidiCode (10), 57);

    const auto saved = files.child ("saved.syx");
    questions.answerFile (saved);
    page->saveDump();
    EXPECT_FALSE (page->getSaveButton().getToggleState());

    juce::MemoryBlock written;
    ASSERT_TRUE (saved.loadFileAsData (written));
    const auto built = page->buildDump();
    // The saved file is compared with buildDump, not with the loaded bytes, whose first byte was
    // changed.
    ASSERT_EQ (written.getSize(), (size_t) Dump::packedSize + 8);
    EXPECT_EQ (written, juce::MemoryBlock (built.getRawData(), (size_t) built.getRawDataSize()));

    // A file that cannot be written is reported, under the dump's own title, with the reason.
    const auto unwritable = files.child ("no such folder").getChildFile ("saved.syx");
    questions.answerFile (unwritable);
    page->saveDump();
    EXPECT_EQ (questions.asked.back().title, Dump::saveFailedTitle);
    EXPECT_EQ (questions.asked.back().message,
               "Unable to write " + unwritable.getFullPathName().quoted() + ": its folder does not exist.");
    EXPECT_FALSE (page->getSaveButton().getToggleState());
}

// Saving to "board" must write "board.syx" and leave no "board". The load chooser's patterns,
// taken after the last '|', must match the saved name.
TEST_F (DumpPage, ASetUpSavedWithoutAnExtensionGetsItSoThatLoadListsIt)
{
    DumpFiles files;
    const auto dump = prefstest::suitableDump().createMessage();
    page->parseDump (dump.getRawData(), dump.getRawDataSize());
    ASSERT_TRUE (settle());

    // Making the parent folder creates the temporary folder itself, since nothing was written into
    // it yet.
    ASSERT_TRUE (files.child ("board").getParentDirectory().createDirectory());
    questions.answerFile (files.child ("board"));
    page->saveDump();
    const auto saved = files.child ("board.syx");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_FALSE (files.child ("board").exists());

    // "load" offers it among the set-ups it lists.
    questions.answerFile ({});
    page->loadDump();
    const auto patterns = questions.asked.back().dependents.fromLastOccurrenceOf ("|", false, false);
    EXPECT_TRUE (saved.getFileName().matchesWildcard (patterns, true)) << patterns;

    // The name chosen stood for that file: it is replaced only when the user agrees.
    const juce::MemoryBlock before ("other", 5);
    ASSERT_TRUE (saved.replaceWithData (before.getData(), before.getSize()));
    // Refusing keeps the five bytes; agreeing writes the full dump of packedSize + 8 bytes. The
    // save button is released either way.
    for (bool agree : { false, true })
    {
        questions.answerFile (files.child ("board"));
        questions.answer (agree);
        page->saveDump();
        EXPECT_EQ (questions.asked.back().title, CUserQuestions::overwriteTitle);
        EXPECT_TRUE (questions.asked.back().message.contains (saved.getFullPathName()));

        juce::MemoryBlock written;
        ASSERT_TRUE (saved.loadFileAsData (written));
        EXPECT_EQ (written.getSize(), agree ? (size_t) Dump::packedSize + 8 : before.getSize()) << agree;
        EXPECT_FALSE (page->getSaveButton().getToggleState());
    }
}
