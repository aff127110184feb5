#include "framework/CQuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The signals that end a program from outside reach the message thread as a call.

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

/** The signal that ended a copy of this process which took the two signals given, one after
    the other or, when together, both at once (as two senders' kills that reach a busy
    process); 0 when it lived on. The copy has the handlers of this one, and its handler
    writes into the same pipe. */
int endOfAProcessThatTakes (int first, int second, bool together)
{
    const auto child = ::fork();

    if (child == 0)
    {
        sigset_t both;
        sigemptyset (&both);
        sigaddset (&both, first);
        sigaddset (&both, second);

        if (together)
            ::sigprocmask (SIG_BLOCK, &both, nullptr);

        ::raise (first);
        ::raise (second);
        ::sigprocmask (SIG_UNBLOCK, &both, nullptr);
        ::_exit (0);
    }

    int status = 0;
    if (child < 0 || ::waitpid (child, &status, 0) != child)
        return -1;

    return WIFSIGNALED (status) ? WTERMSIG (status) : WEXITSTATUS (status) == 0 ? 0 : -1;
}
} // namespace

TEST (QuitSignals, EachSignalThatEndsAProgramBecomesACallOnTheMessageThread)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
    {
        struct sigaction before {};
        ::sigaction (signal, nullptr, &before);

        std::vector<int> received;
        bool onMessageThread = false;

        {
            CQuitSignals signals ([&] (int s) {
                received.push_back (s);
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });

            ASSERT_EQ (0, ::raise (signal));
            ASSERT_TRUE (runUntil ([&] { return ! received.empty(); })) << "signal " << signal << " went unheard";
            EXPECT_EQ (received, std::vector<int> { signal });
            EXPECT_TRUE (onMessageThread);
        }

        // The handler found before is back.
        struct sigaction after {};
        ::sigaction (signal, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before.sa_handler) << signal;
    }
}

TEST (QuitSignals, ASecondTermOrIntEndsTheProgramAtOnceAHangUpNeverDoes)
{
    // Whether the program quits in order (the callback heard the first signal and the process
    // lived on) or ends at once, killed by the second. A logout sends SIGTERM and SIGHUP
    // together; signals that come together are one request.
    struct Case
    {
        int first, second;
        bool together;
        int endedBy; // 0: lived on, to quit in order
    };

    const Case cases[] = {
        { SIGTERM, SIGHUP, false, 0 },
        { SIGINT, SIGHUP, false, 0 },
        { SIGHUP, SIGHUP, false, 0 },
        { SIGTERM, SIGTERM, false, SIGTERM },
        { SIGTERM, SIGINT, false, SIGINT },
        { SIGINT, SIGINT, false, SIGINT },
        { SIGHUP, SIGTERM, false, SIGTERM },
        { SIGHUP, SIGINT, false, SIGINT },
        { SIGTERM, SIGHUP, true, 0 },
        { SIGHUP, SIGTERM, true, 0 },
        { SIGINT, SIGTERM, true, 0 },
    };

    for (const auto& c : cases)
    {
        const auto name = std::to_string (c.first) + (c.together ? " with " : " then ") + std::to_string (c.second);
        std::vector<int> received;
        CQuitSignals signals ([&] (int s) { received.push_back (s); });

        EXPECT_EQ (endOfAProcessThatTakes (c.first, c.second, c.together), c.endedBy) << name;

        // The copy's handler heard the first one it was handed, and that one only: a second
        // call would be a second request. The copy has ended, so whatever it wrote is in the
        // pipe already, and one read takes it all.
        ASSERT_TRUE (runUntil ([&] { return ! received.empty(); })) << name << ": the first went unheard";
        EXPECT_EQ (received.size(), 1u) << name;
        EXPECT_EQ (received.front(), c.together ? juce::jmin (c.first, c.second) : c.first) << name;
    }
}
