#include "engine/EngineTestHelpers.h"

#include "engine/CDirectoryMidiPorts.h"
#include "support/TempFolder.h"

#include <atomic>
#include <mutex>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

// The pedalboard unplugged and plugged in again hundreds of times while its pedal streams:
// every replug closes the engine's input with messages in flight and opens a new one.

using namespace enginetest;

namespace
{
constexpr int replugs = 300;

/** A pedalboard that can be replugged, on a back end with a synthesiser. The engine plays a
    document whose pedal 11 sends controller 7 and whose footswitch 3 plays note 60. */
class Pedalboard
{
public:
    virtual ~Pedalboard() = default;

    /** On the message thread: the device goes and comes back as a new device of the same name. */
    virtual void replug() = 0;
    /** From the player's thread: a pedal move, lost when the device is away. */
    virtual void movePedal (int value) = 0;
    virtual void pressFootswitch3() = 0;
    /** What the synthesiser has received, as hexadecimal bytes. */
    virtual juce::String heard() const = 0;

    static void prepare (SwEngine& engine, const juce::String& target)
    {
        auto& patch = *engine.getPatch (0);
        addCCPedal (patch, 11, target, 7);
        addNoteFootswitch (patch, 3, target, 60);
    }
};

juce::String hex (const void* data, size_t size)
{
    return juce::String::toHexString (data, (int) size, 0).toUpperCase();
}

class VirtualPedalboard : public Pedalboard
{
public:
    VirtualPedalboard() { prepare (*rig.engine, rig.addTarget()); }

    void replug() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        rig.ports->unplug (device);
        device = rig.ports->plugInput ("FCB1010");
    }

    void movePedal (int value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        rig.ports->play (device, juce::MidiMessage::controllerEvent (1, 1, value));
    }

    void pressFootswitch3() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        rig.ports->play (device, juce::MidiMessage::noteOn (1, 3, (juce::uint8) 100));
    }

    juce::String heard() const override
    {
        juce::String bytes;
        for (const auto& m : rig.sent())
            bytes += hex (m.getRawData(), (size_t) m.getRawDataSize());
        return bytes;
    }

private:
    EngineRig rig;
    std::mutex mutex;
    juce::String device = rig.fcbIn;
};

/** The directory back end, as the program runs headless: the pedalboard is a FIFO that is
    removed and made again, the synthesiser a file. */
class FifoPedalboard : public Pedalboard
{
public:
    FifoPedalboard()
    {
        root.getChildFile (CDirectoryMidiPorts::outputFolderName).createDirectory();
        root.getChildFile (CDirectoryMidiPorts::inputFolderName).createDirectory();
        EXPECT_TRUE (synth.create().wasOk());
        makeFifo();

        CMidiPorts::setCurrent (std::make_shared<CDirectoryMidiPorts> (root));
        engine = SwEngine::getInstance (true);
        engine->setMidiInput ("FCB1010", 1);
        engine->newDocument();
        const int index = engine->addTarget();
        engine->getTarget (index)->output = "Synth";
        engine->updateWantedOutputs();
        prepare (*engine, engine->getTarget (index)->name);
    }

    ~FifoPedalboard() override
    {
        delete SwEngine::getInstance (false);
        CMidiPorts::setCurrent (nullptr);
        root.deleteRecursively();
    }

    void replug() override
    {
        ::unlink (pedalboard.getFullPathName().toRawUTF8());
        makeFifo();
    }

    void movePedal (int value) override { write ({ 0xB0, 0x01, (juce::uint8) value }); }
    void pressFootswitch3() override { write ({ 0x90, 0x03, 0x64 }); }

    juce::String heard() const override
    {
        juce::MemoryBlock bytes;
        synth.loadFileAsData (bytes);
        return hex (bytes.getData(), bytes.getSize());
    }

private:
    void makeFifo() { EXPECT_EQ (::mkfifo (pedalboard.getFullPathName().toRawUTF8(), 0600), 0); }

    /** As a writer that does not wait: nothing reads the FIFO while the device is away. */
    void write (std::vector<juce::uint8> bytes)
    {
        const int fd = ::open (pedalboard.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        [[maybe_unused]] const auto written = ::write (fd, bytes.data(), bytes.size());
        ::close (fd);
    }

    const juce::File root = testsupport::freshTempFolder ("solewise-replug");
    const juce::File pedalboard = root.getChildFile (CDirectoryMidiPorts::inputFolderName).getChildFile ("FCB1010");
    const juce::File synth = root.getChildFile (CDirectoryMidiPorts::outputFolderName).getChildFile ("Synth");
    SwEngine* engine = nullptr;
};

/** Replugs the pedalboard again and again under a stream of pedal moves, each time letting
    the engine's rescan find the new device; then the pedalboard must still play. */
void keepsPlayingThroughReplugs (Pedalboard& board)
{
    auto& engine = *SwEngine::getInstance (false);
    ASSERT_TRUE (engine.isMidiInputOpen());

    std::atomic<bool> playing { true };
    std::thread player ([&]
    {
        // A FIFO's reader may close between this thread's open and its write, when a replug
        // closes the engine's input: the pedal move is then lost, as an unplugged pedalboard's
        // is, and the write fails (EPIPE) instead of ending the test process.
        sigset_t pipeSignal;
        sigemptyset (&pipeSignal);
        sigaddset (&pipeSignal, SIGPIPE);
        pthread_sigmask (SIG_BLOCK, &pipeSignal, nullptr);

        for (int i = 0; playing; ++i)
        {
            board.movePedal (i % 128);
            std::this_thread::sleep_for (std::chrono::microseconds (100)); // a fast sweep, not a flood
        }
    });

    int reopened = 0;
    for (int r = 0; r < replugs; ++r)
    {
        board.replug();
        engine.getMidiDevices().timerCallback();
        if (engine.isMidiInputOpen())
            ++reopened;
        testsupport::flushMessages();
    }

    playing = false;
    player.join();
    EXPECT_EQ (reopened, replugs);
    EXPECT_TRUE (board.heard().contains ("B007")) << "the pedal played during the replugs";

    const auto before = board.heard().length();
    board.pressFootswitch3();
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return board.heard().substring (before).contains ("903C64"); }));
}
} // namespace

TEST (Replug, TheEngineKeepsPlayingThroughHundredsOfReplugsOfAnInProcessInput)
{
    VirtualPedalboard board;
    keepsPlayingThroughReplugs (board);
}

TEST (Replug, TheEngineKeepsPlayingThroughHundredsOfReplugsOfAFifo)
{
    FifoPedalboard board;
    keepsPlayingThroughReplugs (board);
}
