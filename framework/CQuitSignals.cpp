#include "framework/CQuitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

const int CQuitSignals::watchedSignals[3] = { SIGTERM, SIGINT, SIGHUP };

namespace
{
/** The pipe's writing end, which the handler uses: a handler can reach nothing else. */
volatile int signalPipeWrite = -1;

struct sigaction previousActions[3];

void setAction (int signal, void (*handler) (int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset (&action.sa_mask);
    ::sigaction (signal, &action, nullptr);
}

void handleSignal (int signal)
{
    const int savedErrno = errno;
    const auto byte = (unsigned char) signal;

    // Signals that arrived together with this one are one request to quit: a login manager
    // sends SIGTERM and SIGHUP at once, and the system hands the lower number over first.
    // Ignoring a pending signal drops it.
    sigset_t pending;
    sigemptyset (&pending);
    ::sigpending (&pending);

    for (int watched : CQuitSignals::watchedSignals)
        if (sigismember (&pending, watched) == 1)
            setAction (watched, SIG_IGN);

    // From now on SIGTERM and SIGINT end the program at once, in case the orderly quit hangs:
    // the user who sends another means it. SIGHUP only says that the terminal or the session
    // is going, which the quit under way already answers.
    setAction (SIGTERM, SIG_DFL);
    setAction (SIGINT, SIG_DFL);
    setAction (SIGHUP, SIG_IGN);

    if (signalPipeWrite >= 0)
        (void) ::write (signalPipeWrite, &byte, 1);

    errno = savedErrno;
}
} // namespace

CQuitSignals::CQuitSignals (std::function<void (int)> onSignal)
    : callback (std::move (onSignal))
{
    jassert (signalPipeWrite < 0); // one object at a time

    int fds[2];

    if (::pipe2 (fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    pipeRead = fds[0];
    signalPipeWrite = fds[1];

    juce::LinuxEventLoop::registerFdCallback (pipeRead, [this] (int fd) { readPipe (fd); });

    struct sigaction action {};
    action.sa_handler = handleSignal;
    // Restarted system calls keep the rest of the program unaware of the signal. The others
    // wait while the handler runs, which sets what a second signal does.
    sigemptyset (&action.sa_mask);
    for (int watched : watchedSignals)
        sigaddset (&action.sa_mask, watched);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &action, &previousActions[i]);

    watching = true;
}

CQuitSignals::~CQuitSignals()
{
    if (! watching)
        return;

    for (size_t i = 0; i < std::size (watchedSignals); ++i)
        ::sigaction (watchedSignals[i], &previousActions[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (pipeRead);

    const int write = signalPipeWrite;
    signalPipeWrite = -1;
    ::close (write);
    ::close (pipeRead);
}

void CQuitSignals::readPipe (int fd)
{
    unsigned char signals[16];
    const auto got = ::read (fd, signals, sizeof (signals));

    for (ssize_t i = 0; i < got; ++i)
        callback ((int) signals[i]);
}
