#pragma once

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <unistd.h>

/** Lets a reader go that waits on a FIFO: after the delay, opens the FIFO for writing and
    closes it again whenever a reader is there, until it goes. A test of code that must never
    wait on a FIFO then fails on its time instead of hanging. */
class FifoReleaser : private juce::Thread
{
public:
    FifoReleaser (const juce::File& fifo, int delayMs)
        : juce::Thread ("FIFO releaser"), path (fifo.getFullPathName()), delay (delayMs)
    {
        startThread();
    }

    ~FifoReleaser() override { stopThread (5000); }

private:
    void run() override
    {
        if (wait (delay))
            return;

        while (! threadShouldExit())
        {
            // Without a reader this fails at once; with one, the reader's open returns and its
            // read then finds the end of the FIFO.
            const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close (fd);

            wait (20);
        }
    }

    const juce::String path;
    const int delay;
};
