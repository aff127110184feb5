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

void handleSignal (int signal)
{
    const int savedErrno = errno;
    const auto byte = (unsigned char) signal;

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
    sigemptyset (&action.sa_mask);
    // Restarted system calls keep the rest of the program unaware of the signal; the handler
    // falls back to the default after its first signal, so a second one ends the program.
    action.sa_flags = SA_RESTART | SA_RESETHAND;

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
