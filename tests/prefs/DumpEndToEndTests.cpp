#include "prefs/PrefsTestSupport.h"

#include "engine/CDirectoryMidiPorts.h"
#include "engine/CMidiPorts.h"
#include "prefs/JPref_MidiInput.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The MIDI input page receiving the FCB1010's dump through the directory back end, as in a
// headless run: the board is a FIFO the program reads and a file it writes to, played by a
// thread that answers the dump request with a dump.

namespace
{
/** A MIDI folder with the board's input FIFO and output file, in use for the object's life. */
class DirectoryBoard
{
public:
    DirectoryBoard()
    {
        folder.getFile().getChildFile (CDirectoryMidiPorts::inputFolderName).createDirectory();
        folder.getFile().getChildFile (CDirectoryMidiPorts::outputFolderName).createDirectory();
        fifoOk = ::mkfifo (input().getFullPathName().toRawUTF8(), 0600) == 0;
        outputOk = output().create().wasOk();
        CMidiPorts::setCurrent (std::make_shared<CDirectoryMidiPorts> (folder.getFile()));
    }

    ~DirectoryBoard()
    {
        CMidiPorts::setCurrent (nullptr);
        folder.getFile().deleteRecursively();
    }

    juce::File input() const { return folder.getFile().getChildFile (CDirectoryMidiPorts::inputFolderName).getChildFile (name); }
    juce::File output() const { return folder.getFile().getChildFile (CDirectoryMidiPorts::outputFolderName).getChildFile (name); }

    /** Plays the board: waits until the output file holds the dump request, then writes the
        dump into the input FIFO. False when no request came in time or the write failed. */
    bool answerDumpRequest (const juce::MidiMessage& dump, const std::atomic<bool>& stop)
    {
        const auto request = SwFcb1010::createDumpRequest();
        const auto* wanted = request.getRawData();
        const auto wantedSize = (size_t) request.getRawDataSize();
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;

        while (! stop && juce::Time::getMillisecondCounter() < deadline)
        {
            juce::MemoryBlock written;
            output().loadFileAsData (written);
            const auto* begin = static_cast<const juce::uint8*> (written.getData());
            const auto* end = begin + written.getSize();
            if (std::search (begin, end, wanted, wanted + wantedSize) != end)
            {
                const int fd = ::open (input().getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
                if (fd < 0)
                    return false;
                const auto size = (size_t) dump.getRawDataSize();
                const bool ok = ::write (fd, dump.getRawData(), size) == (ssize_t) size;
                ::close (fd);
                return ok;
            }
            juce::Thread::sleep (5);
        }
        return false;
    }

    bool fifoOk = false, outputOk = false;

    static constexpr const char* name = "FCB1010";

private:
    juce::TemporaryFile folder;
};
} // namespace

TEST (DumpEndToEnd, TheBoardAnswersTheRequestAndThePageGivesItsVerdict)
{
    DirectoryBoard board;
    ASSERT_TRUE (board.fifoOk);
    ASSERT_TRUE (board.outputOk);

    FcbLookAndFeelScope fcbLookAndFeel;
    RecordingAppView view;
    ScriptedQuestions questions;
    auto* engine = SwEngine::getInstance (true);
    engine->reset (true, true, true);
    engine->newDocument();
    engine->fcbOutputDevice = DirectoryBoard::name;
    engine->setMidiInput (DirectoryBoard::name, 1);
    engine->updateWantedOutputs();

    {
        JPref_MidiInput page;
        ASSERT_TRUE (prefstest::settle());
        ASSERT_TRUE (page.getReceiveButton().isEnabled());

        // Two footswitches of bank 0 on one note: not suitable.
        auto dump = prefstest::suitableDump (2);
        dump.setValue (SwFcbDump::presetIndex (0, 5), SwFcbDump::noteNumber, 48);

        std::atomic<bool> stop { false };
        std::atomic<bool> answered { false };
        std::thread pedalboard ([&] { answered = board.answerDumpRequest (dump.createMessage(), stop); });

        questions.answer (true);
        page.startAutoLearning();

        // The verdict, or the time-out when the board never answered.
        const bool verdict = testsupport::pumpUntil ([&]
        {
            return page.isDumpHeld() || prefstest::titles (questions).contains (JPref_MidiInput::timeOutTitle);
        }, 20000);
        stop = true;
        pedalboard.join();

        ASSERT_TRUE (answered);
        ASSERT_TRUE (verdict);
        EXPECT_EQ (prefstest::titles (questions).joinIntoString ("|"),
                   juce::String (JPref_MidiInput::autoLearningTitle) + "|" + JPref_MidiInput::incompatibleTitle);
        EXPECT_EQ (page.getCheckFlags(), SwFcbDump::notesBit);
        EXPECT_TRUE (page.getCorrectButton().isEnabled());
        EXPECT_EQ (engine->mode, SwEngine::midiSetupMode);
        EXPECT_EQ (engine->midiChannel, 3);
        EXPECT_EQ (engine->getMidiCode (1), 48);
        EXPECT_EQ (engine->getMidiCode (6), SwEngine::noMidiCode);
    }

    delete engine;
}
