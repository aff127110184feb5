#include "framework/CQuitSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

const int CQuitSignals::watchedSignals[3] = { SIGTERM, SIGINT, SIGHUP };

/** Where the taking thread sends the first signal: the function lives on the message thread,
    and a call posted before the object went finds it gone. */
struct CQuitSignals::Receiver
{
    std::function<void (int)> callback;
};

namespace
{
/** The watched signals that the program found unblocked, which a child gets back. */
sigset_t blockedByUs;

std::atomic<bool> watching { false };

sigset_t watchedSet()
{
    sigset_t set;
    sigemptyset (&set);
    for (int watched : CQuitSignals::watchedSignals)
        sigaddset (&set, watched);
    return set;
}

/** In a child just forked (JUCE starts the browser, the file chooser and the desktop's
    settings readers with fork and exec): a program started from here must end at logout as
    any other does. */
void unblockInChild()
{
    ::pthread_sigmask (SIG_UNBLOCK, &blockedByUs, nullptr);
}

/** Ends the process as the signal would have without this object, so that its parent sees it
    killed by the signal. */
[[noreturn]] void endAtOnceBy (int signal)
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset (&byDefault.sa_mask);
    ::sigaction (signal, &byDefault, nullptr);

    sigset_t one;
    sigemptyset (&one);
    sigaddset (&one, signal);
    ::pthread_sigmask (SIG_UNBLOCK, &one, nullptr);
    ::raise (signal);

    ::_exit (128 + signal); // not reached: the default action of every watched signal ends the process
}

/** When the signals cannot be taken: says so, then lets them through in the calling thread,
    which must live on, so that they act as in a program without this object. Said first, as a
    signal waiting already ends the program the moment it is let through. */
void letThroughInThisThread (const char* failed, int error)
{
    const auto line = std::string ("Quit signals are not watched (") + failed + ": " + std::strerror (error)
                      + "): SIGTERM, SIGINT and SIGHUP will end the program at once.\n";
    std::fputs (line.c_str(), stderr);

    const auto set = watchedSet();
    ::pthread_sigmask (SIG_UNBLOCK, &set, nullptr);
}
} // namespace

void CQuitSignals::blockBeforeAnyThreadStarts()
{
    const auto set = watchedSet();
    sigset_t before;
    ::pthread_sigmask (SIG_BLOCK, &set, &before);

    static bool childrenUnblocked = false;
    if (! childrenUnblocked)
    {
        sigemptyset (&blockedByUs);
        for (int watched : watchedSignals)
            if (sigismember (&before, watched) == 0)
                sigaddset (&blockedByUs, watched);

        ::pthread_atfork (nullptr, nullptr, unblockInChild);
        childrenUnblocked = true;
    }
}

CQuitSignals::CQuitSignals (std::function<void (int)> onSignal)
    : receiver (std::make_shared<Receiver>())
{
    receiver->callback = std::move (onSignal);

    [[maybe_unused]] const bool another = watching.exchange (true);
    jassert (! another); // one object at a time

    // The taking thread inherits the mask from here. Without it, any thread could meet a
    // signal with the default action, and the program would end at once.
    [[maybe_unused]] sigset_t mask;
    jassert (::pthread_sigmask (SIG_BLOCK, nullptr, &mask) == 0 && sigismember (&mask, SIGTERM) == 1);

    const auto set = watchedSet();

    signalFd = ::signalfd (-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    const int signalFdError = errno;
    stopFd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int stopFdError = errno;

    if (signalFd >= 0 && stopFd >= 0)
    {
        taker = std::thread ([this] { takeSignals(); });
        return;
    }

    // The message thread lives as long as the program: a signal sent to the process goes to
    // it, or to a thread it starts meanwhile, which takes its mask.
    letThroughInThisThread (signalFd < 0 ? "signalfd" : "eventfd", signalFd < 0 ? signalFdError : stopFdError);
    letThrough = true;
}

CQuitSignals::~CQuitSignals()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // The signals stay blocked, or are blocked again where they were let through: a SIGHUP or
    // a SIGTERM during the program's last moments waits, and goes with the process. Threads
    // the message thread started while it let them through keep them unblocked (see the header).
    if (taker.joinable())
    {
        {
            const std::lock_guard<std::mutex> lock (stopping);
            stopAsked = true;
        }
        stopped.notify_one();
        (void) ::eventfd_write (stopFd, 1);
        taker.join();
    }

    if (letThrough)
    {
        const auto set = watchedSet();
        ::pthread_sigmask (SIG_BLOCK, &set, nullptr);
    }

    receiver->callback = nullptr;

    if (signalFd >= 0)
        ::close (signalFd);
    if (stopFd >= 0)
        ::close (stopFd);

    watching = false;
}

void CQuitSignals::takeSignals()
{
    ::pthread_setname_np (::pthread_self(), "Quit signals");

    bool quitting = false;
    bool terminationTaken = false; // a SIGTERM or SIGINT, which a second one follows at once

    for (;;)
    {
        pollfd fds[2] = { { signalFd, POLLIN, 0 }, { stopFd, POLLIN, 0 } };

        if (::poll (fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;

            // Every other thread blocks them, so this one stays until the object goes: while
            // it lives, a signal sent to the process has a thread that takes its action.
            letThroughInThisThread ("poll", errno);
            std::unique_lock<std::mutex> lock (stopping);
            stopped.wait (lock, [this] { return stopAsked; });
            return;
        }

        if (fds[1].revents != 0)
            return;

        // Every watched signal waiting now, in one read: the system keeps one of each.
        signalfd_siginfo taken[std::size (watchedSignals)] {};
        const auto bytes = ::read (signalFd, taken, sizeof (taken));

        if (bytes <= 0)
            continue;

        const auto count = (size_t) bytes / sizeof (signalfd_siginfo);
        int termination = 0;

        for (size_t i = 0; i < count; ++i)
            if (taken[i].ssi_signo != SIGHUP && termination == 0)
                termination = (int) taken[i].ssi_signo;

        if (termination != 0 && terminationTaken)
            endAtOnceBy (termination);

        terminationTaken = terminationTaken || termination != 0;

        if (quitting)
            continue;

        quitting = true;
        const auto first = (int) taken[0].ssi_signo;
        juce::MessageManager::callAsync ([target = receiver, first] {
            if (target->callback != nullptr)
                target->callback (first);
        });
    }
}
