#include "app/AppTestSupport.h"
#include "framework/windows/CX11Display.h"
#include "support/ProcessSignals.h"
#include "support/TempFolder.h"
#include "support/X11WindowState.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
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
    /** The environment is the test's own, with the variables given set and those named in
        unset taken away. Its standard output and error go to the log, unless an error log is
        given for the latter. */
    ChildProgram (const juce::StringArray& arguments, const juce::StringPairArray& environment, const juce::File& log,
                  const juce::StringArray& unset = {}, const juce::File& errorLog = {})
    {
        std::vector<std::string> args, env;
        for (auto& a : arguments)
            args.push_back (a.toStdString());

        const auto& overridden = environment.getAllKeys();
        for (char** e = environ; *e != nullptr; ++e)
        {
            const auto name = juce::String (*e).upToFirstOccurrenceOf ("=", false, false);
            if (! overridden.contains (name) && ! unset.contains (name))
                env.push_back (*e);
        }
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
        const auto errorLogPath = errorLog.getFullPathName().toStdString();
        posix_spawn_file_actions_addopen (&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (errorLog == juce::File())
            posix_spawn_file_actions_adddup2 (&actions, 1, 2);
        else
            posix_spawn_file_actions_addopen (&actions, 2, errorLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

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

namespace
{
/** A display number that no X server uses, kept from the others while it lives by the lock
    file an X server makes there, with this process's id in it: xvfb-run and the X servers
    look for it before they take a number. */
class UnusedDisplay
{
public:
    UnusedDisplay()
    {
        for (number = 99; number < 1000; ++number)
        {
            if (juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists())
                continue;

            lock = "/tmp/.X" + std::to_string (number) + "-lock";
            const int file = ::open (lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
            if (file < 0)
                continue;

            char owner[16];
            std::snprintf (owner, sizeof (owner), "%10d\n", (int) ::getpid());
            [[maybe_unused]] const auto written = ::write (file, owner, std::strlen (owner));
            ::close (file);
            return;
        }
        number = -1;
    }

    ~UnusedDisplay()
    {
        if (number >= 0)
            ::unlink (lock.c_str());
    }

    int number = -1;

private:
    std::string lock;

    JUCE_DECLARE_NON_COPYABLE (UnusedDisplay)
};

/** An X server that refuses every client, as a server does a client without its cookie: it
    answers the connection's setup with "failed" and the reason given. It listens on the
    display's socket while it lives. */
class RefusingX11Server
{
public:
    RefusingX11Server (int displayNumber, std::string why)
        : reason (std::move (why))
    {
        const auto path = "/tmp/.X11-unix/X" + std::to_string (displayNumber);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, path.c_str(), sizeof (address.sun_path) - 1);

        listening = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listening < 0 || ::bind (listening, (sockaddr*) &address, sizeof (address)) != 0)
            return;

        socketPath = path;
        if (::listen (listening, 4) == 0)
            server = std::thread ([this] { serve(); });
    }

    ~RefusingX11Server()
    {
        if (listening >= 0)
            ::shutdown (listening, SHUT_RDWR); // ends the wait for the next client
        if (server.joinable())
            server.join();
        if (listening >= 0)
            ::close (listening);
        if (! socketPath.empty())
            ::unlink (socketPath.c_str());
    }

    bool isListening() const { return server.joinable(); }

private:
    void serve()
    {
        for (int client; (client = ::accept (listening, nullptr, nullptr)) >= 0; ::close (client))
        {
            // The setup's first byte gives the client's byte order, which the answer's numbers
            // follow: the protocol's version, and the reason's length in units of four bytes.
            char order = 0;
            if (::read (client, &order, 1) != 1)
                continue;

            const auto padded = (reason.size() + 3) / 4 * 4;
            std::string answer (8 + padded, '\0');
            answer[1] = (char) reason.size();
            const auto put = [&] (size_t at, unsigned value)
            {
                answer[at + (order == 'B' ? 1 : 0)] = (char) (value & 0xff);
                answer[at + (order == 'B' ? 0 : 1)] = (char) (value >> 8);
            };
            put (2, 11);
            put (6, (unsigned) padded / 4);
            answer.replace (8, reason.size(), reason);
            [[maybe_unused]] const auto written = ::write (client, answer.data(), answer.size());

            // Until the client has read it and gone.
            char rest[256];
            while (::read (client, rest, sizeof (rest)) > 0)
            {
            }
        }
    }

    const std::string reason;
    int listening = -1;
    std::string socketPath;
    std::thread server;
};
} // namespace

TEST (Startup, WithoutADisplayTheProgramSaysSoInOneLineAndEndsHavingWrittenNothing)
{
    // Over ssh without X forwarding, or with a display that has gone or lets the user in no
    // more: the user learns why the program does not come up, and the program leaves the
    // user's folder as it was.
    const UnusedDisplay unused;
    ASSERT_GE (unused.number, 0) << "no display number free";
    const auto freeDisplay = ":" + juce::String (unused.number);

    const juce::String start = juce::String (SwApplication::applicationName) + ": ";
    const juce::String notSet = start + CX11Display::notSetMessage;
    const juce::String cannotOpen = start + CX11Display::cannotOpenMessage;
    const std::string refusal = "Authorization required, but no authorization protocol specified\n";

    const struct
    {
        const char* what;
        bool set;
        juce::String display;
        bool refusingServer; // at the display named, on its socket
        juce::String said;
    } cases[] = {
        { "not set", false, {}, false, notSet },
        { "empty", true, "", false, notSet },
        { "no server there", true, freeDisplay, false, cannotOpen + "\"" + freeDisplay + "\"" },
        // The server's reason, which Xlib writes on a line of its own, goes on the same line.
        { "the server refuses", true, freeDisplay, true,
          cannotOpen + "\"" + freeDisplay + "\": Authorization required, but no authorization protocol specified" },
        { "no display name", true, "no display here", false, cannotOpen + "\"no display here\"" },
        { "a name that would break the line", true, "no\ndisplay", false, cannotOpen + "\"no?display\"" },
    };

    // A debug build of JUCE names its version first, as it starts: no user's build does.
#if JUCE_DEBUG
    const auto versionLine = juce::SystemStats::getJUCEVersion() + "\n";
#else
    const juce::String versionLine;
#endif

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        const auto root = testsupport::freshTempFolder ("solewise-no-display-test");
        struct Cleanup { juce::File folder; ~Cleanup() { folder.deleteRecursively(); } } cleanup { root };
        const auto home = root.getChildFile ("home");
        ASSERT_TRUE (home.createDirectory());

        std::unique_ptr<RefusingX11Server> server;
        if (c.refusingServer)
        {
            server = std::make_unique<RefusingX11Server> (unused.number, refusal);
            ASSERT_TRUE (server->isListening()) << "no socket for " << freeDisplay;
        }

        juce::StringPairArray environment;
        environment.set ("HOME", home.getFullPathName());
        if (c.set)
            environment.set ("DISPLAY", c.display);

        const auto output = root.getChildFile ("output.log");
        const auto errors = root.getChildFile ("errors.log");
        ChildProgram program ({ SOLEWISE_PROGRAM_PATH }, environment, output, c.set ? juce::StringArray() : juce::StringArray ("DISPLAY"), errors);
        ASSERT_TRUE (program.started());
        ASSERT_TRUE (program.waitForEnd (60000)) << "the program runs on";

        EXPECT_TRUE (WIFEXITED (program.getStatus()) && WEXITSTATUS (program.getStatus()) == 1)
            << "status " << program.getStatus() << ":\n" << errors.loadFileAsString();
        EXPECT_EQ (errors.loadFileAsString(), versionLine + c.said + "\n");
        EXPECT_EQ (output.loadFileAsString(), "");
        EXPECT_EQ (home.findChildFiles (juce::File::findFilesAndDirectories, true).size(), 0)
            << "written: " << home.findChildFiles (juce::File::findFilesAndDirectories, true)[0].getFullPathName();
    }
}
