#include "app/AppTestSupport.h"
#include "support/ProcessSignals.h"
#include "support/TempFolder.h"
#include "support/X11TestSupport.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The whole program as a user starts it: its own process, a preferences file in the user's
// folder, a document on the command line, and MIDI through the directory back end.

using namespace apptest;

namespace
{
/** The program running in a child process of its own, killed at the end whatever happens. */
class ChildProgram
{
public:
    ChildProgram (const juce::StringArray& arguments, const juce::StringPairArray& environment, const juce::File& log)
    {
        std::vector<std::string> args, env;
        for (auto& a : arguments)
            args.push_back (a.toStdString());

        const auto& overridden = environment.getAllKeys();
        for (char** e = environ; *e != nullptr; ++e)
            if (! overridden.contains (juce::String (*e).upToFirstOccurrenceOf ("=", false, false)))
                env.push_back (*e);
        for (auto& key : overridden)
            env.push_back ((key + "=" + environment[key]).toStdString());

        std::vector<char*> argv, envp;
        for (auto& a : args)
            argv.push_back (a.data());
        argv.push_back (nullptr);
        for (auto& e : env)
            envp.push_back (e.data());
        envp.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        const auto logPath = log.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen (&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        testsupport::startAsFromAShell (attributes);

        if (posix_spawn (&pid, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0)
            pid = -1;

        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }

    ~ChildProgram()
    {
        if (pid > 0 && ! exited)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
    }

    bool started() const { return pid > 0; }

    void sendSignal (int signal)
    {
        if (pid > 0 && ! exited)
            kill (pid, signal);
    }

    /** Waits for the program to end, at most the time given; false when it runs on. */
    bool waitForEnd (int timeoutMs)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (isRunning() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (50);
        return exited;
    }

    long getId() const { return (long) pid; }

    /** False once the program has ended on its own (it should keep running). */
    bool isRunning()
    {
        if (pid <= 0 || exited)
            return false;
        exited = waitpid (pid, &status, WNOHANG) == pid;
        return ! exited;
    }

    int getStatus() const { return status; }

private:
    pid_t pid = -1;
    bool exited = false;
    int status = 0;
};
} // namespace

TEST (Startup, TheProgramOpensTheDocumentOnItsCommandLineThePedalboardPlaysItAndNoThreadTakesAQuitSignal)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    const auto root = testsupport::freshTempFolder ("solewise-startup-test");
    struct Cleanup { juce::File folder; ~Cleanup() { folder.deleteRecursively(); } } cleanup { root };

    // The user's folder: preferences that name the pedalboard's input, its channel and a learnt
    // note that no new engine has, so the test sees that the file was read.
    const auto home = root.getChildFile ("home");
    const auto preferences = home.getChildFile (".config/Solewise/preferences.xml");
    ASSERT_TRUE (preferences.getParentDirectory().createDirectory());
    ASSERT_TRUE (preferences.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<preferences version=\"2.0.1\">"
                                              "<midi_in device=\"FCB1010\" channel=\"3\" fs1=\"60\"/></preferences>"));

    // The MIDI devices: the pedalboard's input, and the synthesiser the document plays.
    const auto midi = root.getChildFile ("midi");
    const auto pedalboard = midi.getChildFile ("in/FCB1010");
    const auto synth = midi.getChildFile ("out/Synth");
    ASSERT_TRUE (pedalboard.create().wasOk());
    ASSERT_TRUE (synth.create().wasOk());

    // Footswitch 1 sends program 7 to the synthesiser.
    const auto document = root.getChildFile ("live set.slw");
    ASSERT_TRUE (document.replaceWithText (documentXml (
        patchXml ("Live", footswitchXml (1, programChangeXml ("Synth", 7))))));

    juce::StringPairArray environment;
    environment.set ("HOME", home.getFullPathName());
    environment.set (CMidiPorts::directoryVariable, midi.getFullPathName());

    const auto log = root.getChildFile ("program.log");
    ChildProgram program ({ SOLEWISE_PROGRAM_PATH, document.getFullPathName() }, environment, log);
    ASSERT_TRUE (program.started());

    // The program opens the document once it runs and opens the input once its device scan
    // finds it; until then presses go nowhere. So the footswitch is pressed again and again
    // until the synthesiser hears the program change.
    const juce::uint8 pressAndRelease[] = { 0x92, 60, 127, 0x82, 60, 0 };
    const juce::uint8 programChange[] = { 0xC0, 7 };
    const auto deadline = juce::Time::getMillisecondCounter() + 90000;
    bool heard = false;

    while (! heard && juce::Time::getMillisecondCounter() < deadline)
    {
        ASSERT_TRUE (program.isRunning()) << "the program ended with status " << program.getStatus() << ":\n"
                                          << log.loadFileAsString();
        pedalboard.appendData (pressAndRelease, sizeof (pressAndRelease));
        juce::Thread::sleep (200);

        juce::MemoryBlock received;
        synth.loadFileAsData (received);
        heard = received.getSize() >= sizeof (programChange)
                && std::memcmp (received.getData(), programChange, sizeof (programChange)) == 0;
    }

    EXPECT_TRUE (heard) << "the synthesiser received nothing:\n" << log.loadFileAsString();

    // Every thread blocks the signals that end the program, the input's reading thread too:
    // its main blocks them before JUCE or a library starts a thread. A thread that let them
    // through would meet a logout's SIGTERM with the default action, and the program would end
    // at once, its preferences unwritten.
    EXPECT_NE (testsupport::threadNamed ((pid_t) program.getId(), "MIDI in FCB1010"), 0);
    EXPECT_EQ (testsupport::threadsNotBlocking ((pid_t) program.getId(), { SIGTERM, SIGINT, SIGHUP }).joinIntoString (", "), "");
}

namespace
{
/** Starts the program with a box open, sends it the signals as the function given does, and
    checks that it ended in order: with 0, its preferences written. */
void expectAnOrderlyEndAfter (const std::function<void (ChildProgram&)>& sendSignals)
{
    const auto root = testsupport::freshTempFolder ("solewise-signal-test");
    struct Cleanup { juce::File folder; ~Cleanup() { folder.deleteRecursively(); } } cleanup { root };

    // A damaged preferences file: start-up keeps it aside and says so in a box, which stays
    // open, as it would on a stage computer nobody looks at.
    const auto home = root.getChildFile ("home");
    const auto preferences = home.getChildFile (".config/Solewise/preferences.xml");
    const auto damaged = preferences.getSiblingFile ("preferences.xml.bad");
    const juce::String damagedText ("<preferences><midi_in fs1=\"60\"");
    ASSERT_TRUE (preferences.getParentDirectory().createDirectory());
    ASSERT_TRUE (preferences.replaceWithText (damagedText));

    const auto midi = root.getChildFile ("midi");
    ASSERT_TRUE (midi.getChildFile ("in").createDirectory());
    ASSERT_TRUE (midi.getChildFile ("out").createDirectory());

    juce::StringPairArray environment;
    environment.set ("HOME", home.getFullPathName());
    environment.set (CMidiPorts::directoryVariable, midi.getFullPathName());

    const auto log = root.getChildFile ("program.log");
    ChildProgram program ({ SOLEWISE_PROGRAM_PATH }, environment, log);
    ASSERT_TRUE (program.started());

    // Seen once is enough: JUCE may make the box's native window anew right after.
    const auto deadline = juce::Time::getMillisecondCounter() + 90000;
    bool shown = false;
    while (! (shown = isX11WindowShowing (program.getId(), "Preferences")) && juce::Time::getMillisecondCounter() < deadline)
    {
        ASSERT_TRUE (program.isRunning()) << "the program ended with status " << program.getStatus() << ":\n"
                                          << log.loadFileAsString();
        juce::Thread::sleep (100);
    }
    ASSERT_TRUE (shown) << "the box never showed:\n" << log.loadFileAsString();

    sendSignals (program);
    ASSERT_TRUE (program.waitForEnd (30000)) << "the program ran on after the signals:\n" << log.loadFileAsString();

    EXPECT_TRUE (WIFEXITED (program.getStatus()) && WEXITSTATUS (program.getStatus()) == 0)
        << "the program did not end in order (status " << program.getStatus() << "):\n" << log.loadFileAsString();
    EXPECT_EQ (damaged.loadFileAsString(), damagedText);

    const auto written = juce::parseXML (preferences);
    ASSERT_NE (written, nullptr) << "no preferences were written:\n" << preferences.loadFileAsString();
    EXPECT_NE (written->getChildByName ("midi_in"), nullptr) << preferences.loadFileAsString();
}

bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}
} // namespace

TEST (Startup, ALogoutEndsTheProgramInOrderWithABoxOpenAndItsPreferencesWritten)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    // As a login manager ends a session: SIGTERM, and SIGHUP right after it.
    expectAnOrderlyEndAfter ([] (ChildProgram& program) {
        program.sendSignal (SIGTERM);
        program.sendSignal (SIGHUP);
    });
}

TEST (Startup, TheSignalsOfALogoutInEitherOrderAreOneQuitWhicheverThreadTheyReach)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs a display (run under xvfb-run)";

    using testsupport::sendFromAnotherProcess;

    // Every thread of the running program blocks them, its MIDI, timer and X threads too, so
    // that the system hands them to no handler of its choice: the program's own taker waits
    // for them.
    const auto onlyTheTakerTakesThem = [] (ChildProgram& program) {
        EXPECT_EQ (testsupport::threadsNotBlocking ((pid_t) program.getId(), { SIGTERM, SIGINT, SIGHUP }).joinIntoString (", "), "");
    };

    // SIGHUP first, as when the terminal goes before the session: the SIGTERM that follows is
    // part of the same end, whether it comes once the SIGHUP was taken or right with it.
    expectAnOrderlyEndAfter ([&] (ChildProgram& program) {
        onlyTheTakerTakesThem (program);
        const auto pid = (pid_t) program.getId();
        sendFromAnotherProcess (pid, SIGHUP);
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! testsupport::noneWaitingIn (pid, { SIGHUP }) && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        sendFromAnotherProcess (pid, SIGTERM);
    });

    expectAnOrderlyEndAfter ([&] (ChildProgram& program) {
        sendFromAnotherProcess ((pid_t) program.getId(), SIGHUP);
        sendFromAnotherProcess ((pid_t) program.getId(), SIGTERM);
    });
}
