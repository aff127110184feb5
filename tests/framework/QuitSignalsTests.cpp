#include "framework/CQuitSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// The signals that end a program from outside reach the message thread as a call.

namespace
{
bool isDefaultAction (int signal)
{
    struct sigaction current {};
    ::sigaction (signal, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

/** The signal that ended a copy of this process which was sent the signal given; 0 when it
    lived on. The copy has the handlers of this one. */
int endOfAProcessThatTakes (int signal)
{
    const auto child = ::fork();

    if (child == 0)
    {
        ::raise (signal);
        ::_exit (0);
    }

    int status = 0;
    if (child < 0 || ::waitpid (child, &status, 0) != child)
        return -1;

    return WIFSIGNALED (status) ? WTERMSIG (status) : 0;
}

/** Runs the message loop until the condition holds, for at most ten seconds. */
template <typename Condition>
bool runUntil (Condition condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (! condition() && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    return condition();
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

            // A second one, of any kind, would end the program at once, as if nothing handled it.
            for (int second : CQuitSignals::watchedSignals)
            {
                EXPECT_TRUE (isDefaultAction (second)) << signal << " then " << second;
                EXPECT_EQ (endOfAProcessThatTakes (second), second) << signal << " then " << second;
            }
        }

        // The handler found before is back.
        struct sigaction after {};
        ::sigaction (signal, nullptr, &after);
        EXPECT_EQ (after.sa_handler, before.sa_handler) << signal;
    }
}
