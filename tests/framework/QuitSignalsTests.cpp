#include "framework/CQuitSignals.h"
#include "support/ProcessSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The signals that end a program from outside reach the message thread as a call, and what
// comes after the first is decided in one place, whichever thread the system would pick.

using testsupport::allWaitingIn;
using testsupport::noneWaitingIn;
using testsupport::sendFromAnotherProcess;
using testsupport::threadNamed;
using testsupport::threadsNotBlocking;

namespace
{
/** Runs the message loop until the condition holds, for at most ten seconds. */
template <typename Condition>
bool runUntil (Condition condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
}

/** Waits, at most ten seconds, for what another process brings about. */
template <typename Condition>
bool waitUntil (Condition condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::Thread::sleep (1);
    return condition();
}

std::string endOf (int status)
{
    if (WIFSIGNALED (status))
        return "killed by " + std::to_string (WTERMSIG (status));
    return "exit " + std::to_string (WEXITSTATUS (status));
}

/** The program of tests/programs/QuitSignalsSubject.cpp, which takes the signals as the
    application does, in a process of its own with threads running; spoken to through its
    standard input and output, and killed at the end whatever happens. It starts as from a
    shell: nothing blocked, nothing ignored. Started with an option, its standard error is kept
    for errors(). */
class Subject
{
public:
    explicit Subject (const char* option = nullptr)
    {
        int input[2], output[2];
        // Its input is a socket, so that a line said to a subject that has died fails instead
        // of killing this process with SIGPIPE.
        if (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0 || ::pipe2 (output, O_CLOEXEC) != 0)
            return;

        int errorOutput[2] = { -1, -1 };
        if (option != nullptr && ::pipe2 (errorOutput, O_CLOEXEC) != 0)
            return;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, input[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, output[1], 1);
        if (option != nullptr)
            posix_spawn_file_actions_adddup2 (&actions, errorOutput[1], 2);

        posix_spawnattr_t attributes;
        posix_spawnattr_init (&attributes);
        testsupport::startAsFromAShell (attributes);

        char* argv[] = { const_cast<char*> (SOLEWISE_QUIT_SIGNALS_SUBJECT), const_cast<char*> (option), nullptr };
        if (::posix_spawn (&pid, argv[0], &actions, &attributes, argv, environ) != 0)
            pid = -1;

        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
        ::close (input[0]);
        ::close (output[1]);
        toSubject = input[1];
        fromSubject = output[0];

        if (option != nullptr)
        {
            ::close (errorOutput[1]);
            errorsFromSubject = errorOutput[0];
        }
    }

    ~Subject()
    {
        if (pid > 0 && ! ended)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        ::close (toSubject);
        ::close (fromSubject);
        if (errorsFromSubject >= 0)
            ::close (errorsFromSubject);
    }

    pid_t getId() const { return pid; }

    /** The next line it wrote; empty when none came within ten seconds or it ended. */
    std::string nextLine()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        for (;;)
        {
            const auto end = received.find ('\n');
            if (end != std::string::npos)
            {
                const auto line = received.substr (0, end);
                received.erase (0, end + 1);
                return line;
            }

            const auto now = juce::Time::getMillisecondCounter();
            pollfd readable { fromSubject, POLLIN, 0 };
            if (now >= deadline || ::poll (&readable, 1, (int) (deadline - now)) <= 0)
                return {};

            char bytes[256];
            const auto got = ::read (fromSubject, bytes, sizeof (bytes));
            if (got <= 0)
                return {};
            received.append (bytes, (size_t) got);
        }
    }

    void say (const std::string& line)
    {
        const auto text = line + "\n";
        [[maybe_unused]] const auto sent = ::send (toSubject, text.data(), text.size(), MSG_NOSIGNAL);
    }

    /** Whether it has ended already; its end is kept for end(). */
    bool hasEnded()
    {
        ended = ended || ::waitpid (pid, &status, WNOHANG) == pid;
        return ended;
    }

    /** How it ended, as its parent sees it; empty when it ran on for ten seconds. */
    std::string end()
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! hasEnded() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);

        return ended ? endOf (status) : std::string();
    }

    /** All it wrote on its standard error, once it has ended (at most ten seconds' worth). */
    std::string errors()
    {
        std::string text;
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;

        for (;;)
        {
            const auto now = juce::Time::getMillisecondCounter();
            pollfd readable { errorsFromSubject, POLLIN, 0 };
            if (now >= deadline || ::poll (&readable, 1, (int) (deadline - now)) <= 0)
                return text;

            char bytes[256];
            const auto got = ::read (errorsFromSubject, bytes, sizeof (bytes));
            if (got <= 0)
                return text;
            text.append (bytes, (size_t) got);
        }
    }

private:
    pid_t pid = -1;
    int toSubject = -1, fromSubject = -1, errorsFromSubject = -1;
    std::string received;
    bool ended = false;
    int status = 0;
};

const char* const nothingLetThrough = "";
} // namespace

TEST (QuitSignals, EachSignalThatEndsAProgramBecomesACallOnTheMessageThread)
{
    // This process has blocked them from the start, as the program does, and runs JUCE's
    // threads and GoogleTest's: a signal sent to it reaches the object's own thread only.
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
    {
        std::vector<int> received;
        bool onMessageThread = false;

        {
            CQuitSignals signals ([&] (int s) {
                received.push_back (s);
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });

            ASSERT_EQ (0, ::kill (::getpid(), signal));
            ASSERT_TRUE (runUntil ([&] { return ! received.empty(); })) << "signal " << signal << " went unheard";
            EXPECT_EQ (received, std::vector<int> { signal });
            EXPECT_TRUE (onMessageThread);
        }

        // Still blocked once the object has gone: a signal in the program's last moments waits.
        sigset_t mask;
        ::pthread_sigmask (SIG_BLOCK, nullptr, &mask);
        EXPECT_EQ (sigismember (&mask, signal), 1) << signal;
    }
}

namespace
{
enum class When
{
    eachOnceTaken, // each signal sent once the one before it was taken
    together,      // all waiting already when the program starts to watch
    backToBack,    // from two processes, one right after the other, however they meet
};

struct SignalsCase
{
    std::vector<int> sent;
    When when;
    int endedBy; // 0: quits in order
};

/** Sends a subject the signals of the case while its message loop hangs in the call, and
    checks how it ends. */
void expectTheEndOf (const SignalsCase& c)
{
    Subject subject;
    const auto pid = subject.getId();
    ASSERT_GT (pid, 0);
    ASSERT_EQ (subject.nextLine(), "ready");
    EXPECT_EQ (threadsNotBlocking (pid, { SIGTERM, SIGINT, SIGHUP }).joinIntoString (", "), nothingLetThrough);

    const auto first = c.sent.front(), second = c.sent[1];
    const auto taken = [&] (std::initializer_list<int> signals) {
        return waitUntil ([&] { return noneWaitingIn (pid, signals) || subject.hasEnded(); });
    };

    if (c.when == When::together)
    {
        for (int signal : c.sent)
            sendFromAnotherProcess (pid, signal);
        ASSERT_TRUE (waitUntil ([&] { return allWaitingIn (pid, { first, second }); }));
    }

    subject.say ("watch");
    ASSERT_EQ (subject.nextLine(), "watching");

    std::string heard;

    if (c.when == When::together)
    {
        // The system hands over the lowest number first; the rest come with it, as one.
        heard = subject.nextLine();
        EXPECT_EQ (heard, "quit " + std::to_string (std::min (first, second)));
    }
    else if (c.when == When::backToBack)
    {
        sendFromAnotherProcess (pid, first);
        sendFromAnotherProcess (pid, second);
        heard = subject.nextLine();
        EXPECT_TRUE (heard == "quit " + std::to_string (first) || heard == "quit " + std::to_string (std::min (first, second)))
            << heard;
    }
    else
    {
        sendFromAnotherProcess (pid, first);
        heard = subject.nextLine();
        EXPECT_EQ (heard, "quit " + std::to_string (first));

        for (size_t i = 1; i < c.sent.size(); ++i)
        {
            sendFromAnotherProcess (pid, c.sent[i]);
            if (i + 1 < c.sent.size())
            {
                ASSERT_TRUE (taken ({ c.sent[i] }));
            }
        }
    }

    ASSERT_NE (heard, "") << "the first went unheard";

    if (c.endedBy != 0)
    {
        EXPECT_EQ (subject.end(), "killed by " + std::to_string (c.endedBy));
        return;
    }

    // Taken, and the program lives on: let the quit go on, which must come to its end.
    ASSERT_TRUE (taken ({ first, second, c.sent.back() }));
    subject.say ("go on");
    EXPECT_EQ (subject.nextLine(), "written") << "a second call, or the program ended";
    EXPECT_EQ (subject.nextLine(), "ended");
    subject.say ("0");
    EXPECT_EQ (subject.end(), "exit 0");
}
} // namespace

TEST (QuitSignals, ASecondTermOrIntEndsTheProgramAtOnceAHangUpNeverDoes)
{
    // Whether the program quits in order (the call came once, and once let go, the program
    // went on to write and end with 0) or ends at once, killed by a SIGTERM or SIGINT. The
    // call holds the message loop until the test lets it go: a quit that hangs.
    const SignalsCase cases[] = {
        { { SIGTERM, SIGHUP }, When::eachOnceTaken, 0 },
        { { SIGINT, SIGHUP }, When::eachOnceTaken, 0 },
        { { SIGHUP, SIGHUP }, When::eachOnceTaken, 0 },
        { { SIGTERM, SIGTERM }, When::eachOnceTaken, SIGTERM },
        { { SIGTERM, SIGINT }, When::eachOnceTaken, SIGINT },
        { { SIGINT, SIGINT }, When::eachOnceTaken, SIGINT },
        // A logout's SIGHUP may come first: the SIGTERM after it is the first that counts.
        { { SIGHUP, SIGTERM }, When::eachOnceTaken, 0 },
        { { SIGHUP, SIGINT }, When::eachOnceTaken, 0 },
        { { SIGHUP, SIGTERM, SIGTERM }, When::eachOnceTaken, SIGTERM },
        { { SIGHUP, SIGINT, SIGHUP, SIGTERM }, When::eachOnceTaken, SIGTERM },
        { { SIGTERM, SIGHUP, SIGHUP, SIGINT }, When::eachOnceTaken, SIGINT },
        { { SIGTERM, SIGHUP }, When::together, 0 },
        { { SIGHUP, SIGTERM }, When::together, 0 },
        { { SIGINT, SIGTERM }, When::together, 0 },
        { { SIGHUP, SIGTERM }, When::backToBack, 0 },
        { { SIGTERM, SIGHUP }, When::backToBack, 0 },
        { { SIGHUP, SIGINT }, When::backToBack, 0 },
    };

    for (const auto& c : cases)
    {
        std::string name;
        for (int signal : c.sent)
            name += std::to_string (signal) + (c.when == When::together ? "+" : c.when == When::backToBack ? ":" : ",");
        SCOPED_TRACE (name);
        expectTheEndOf (c);
    }
}

TEST (QuitSignals, ASignalThatComesOnceTheWatchingHasEndedChangesNothing)
{
    // A SIGTERM's quit has written what it writes and the object has gone, as at the end of
    // the application's shutdown; a signal then waits and goes with the process.
    for (int late : { SIGHUP, SIGTERM, SIGINT })
    {
        SCOPED_TRACE (late);

        Subject subject;
        const auto pid = subject.getId();
        ASSERT_GT (pid, 0);
        ASSERT_EQ (subject.nextLine(), "ready");
        subject.say ("watch");
        ASSERT_EQ (subject.nextLine(), "watching");

        sendFromAnotherProcess (pid, SIGTERM);
        ASSERT_EQ (subject.nextLine(), "quit " + std::to_string (SIGTERM));
        subject.say ("go on");
        ASSERT_EQ (subject.nextLine(), "written");
        ASSERT_EQ (subject.nextLine(), "ended");

        sendFromAnotherProcess (pid, late);
        subject.say (std::to_string (late)); // it ends once the signal waits there
        EXPECT_EQ (subject.end(), "exit 0");
    }
}

TEST (QuitSignals, AProgramStartedFromHereGetsTheSignalsAsTheProgramFoundThem)
{
    // The browser of the online help, a file chooser, the desktop's settings readers: JUCE
    // starts them with fork and exec, and a blocked mask goes across exec. A program started
    // from here must still end at logout.
    juce::ChildProcess child;
    ASSERT_TRUE (child.start ("cat /proc/self/status"));
    const auto status = child.readAllProcessOutput();
    const auto blockedLine = status.fromFirstOccurrenceOf ("SigBlk:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    ASSERT_TRUE (blockedLine.isNotEmpty()) << status;

    const auto blocked = (juce::uint64) std::stoull (blockedLine.toStdString(), nullptr, 16);
    for (int signal : CQuitSignals::watchedSignals)
    {
        EXPECT_EQ (blocked & testsupport::signalBits ({ signal }), 0u) << "signal " << signal << " blocked in the child";
    }
}

namespace
{
size_t occurrences (const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (auto at = text.find (piece); at != std::string::npos; at = text.find (piece, at + piece.size()))
        ++count;
    return count;
}
} // namespace

TEST (QuitSignals, WhenTheSignalsCannotBeTakenTheyEndTheProgramAtOnceWhileTheObjectLivesAndItSaysSo)
{
    // The system lets the object open no descriptor, or wait on none, for real. Ctrl+C and a
    // logout must still end the program, and the user learns why it ended without an orderly
    // quit. SIGINT is left out: the subject, as JUCE does in an application, has a handler for
    // it, which runs then as it would without the object.
    const struct
    {
        const char* option;
        const char* failed; // as said on the standard error, with errno's text
        int signal;
        bool objectGoneFirst; // sent once the object has gone: it waits, as it always does then
    } cases[] = {
        { "no descriptor left", "(signalfd: Too many open files)", SIGTERM, false },
        { "no descriptor left", "(signalfd: Too many open files)", SIGHUP, false },
        { "no descriptor left", "(signalfd: Too many open files)", SIGTERM, true },
        { "one descriptor left", "(eventfd: Too many open files)", SIGTERM, false },
        { "wait fails", "(poll: Invalid argument)", SIGTERM, false },
        { "wait fails", "(poll: Invalid argument)", SIGHUP, false },
        { "wait fails", "(poll: Invalid argument)", SIGTERM, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.option) + ", signal " + std::to_string (c.signal) + (c.objectGoneFirst ? ", the object gone" : ""));

        Subject subject (c.option);
        const auto pid = subject.getId();
        ASSERT_GT (pid, 0);
        ASSERT_EQ (subject.nextLine(), "ready");
        subject.say ("watch");
        ASSERT_EQ (subject.nextLine(), "watching");

        if (std::string (c.option) == "wait fails")
        {
            // The taking thread, waiting already or about to: woken, its next wait fails.
            pid_t taker = 0;
            ASSERT_TRUE (waitUntil ([&] { return (taker = threadNamed (pid, "Quit signals")) != 0; }));
            ASSERT_EQ (0, ::tgkill (pid, taker, SIGUSR1));
        }

        // As the system sees it: a thread lets them through now.
        ASSERT_TRUE (waitUntil ([&] { return ! threadsNotBlocking (pid, { SIGTERM, SIGINT, SIGHUP }).isEmpty(); }))
            << "the signals stay blocked everywhere";

        if (c.objectGoneFirst)
        {
            subject.say ("stop");
            ASSERT_EQ (subject.nextLine(), "ended") << "the object never went";
            EXPECT_EQ (threadsNotBlocking (pid, { SIGTERM, SIGINT, SIGHUP }).joinIntoString (", "), nothingLetThrough);
            sendFromAnotherProcess (pid, c.signal);
            subject.say (std::to_string (c.signal));
            EXPECT_EQ (subject.end(), "exit 0");
        }
        else
        {
            sendFromAnotherProcess (pid, c.signal);
            EXPECT_EQ (subject.end(), "killed by " + std::to_string (c.signal));
        }

        const auto errors = subject.errors();
        EXPECT_EQ (occurrences (errors, c.failed), 1u) << errors;
    }
}
