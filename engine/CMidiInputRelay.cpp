/*
 * Runs one worker thread that takes messages off a mutex-guarded deque and calls the handler with
 * each one outside the lock, so post() never waits for a handler to finish. The started flag and
 * the deque share that mutex. stop() clears both, signals the thread, and waits for it to exit,
 * unless it is called from that thread; in that case the thread ends once the running handler
 * returns.
 */
#include "engine/CMidiInputRelay.h"

CMidiInputRelay::CMidiInputRelay (const juce::String& nameOfThread, Handler handlerToUse)
    : juce::Thread (nameOfThread), handler (std::move (handlerToUse))
{
}

CMidiInputRelay::~CMidiInputRelay()
{
    // Deleting the relay from inside its own handler cannot wait for that handler to end.
    jassert (juce::Thread::getCurrentThread() != this);
    stop();
}

void CMidiInputRelay::start()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (started)
            return;
        started = true;
    }

    // A previous stop() made from inside the handler may have left the thread finishing.
    if (juce::Thread::getCurrentThread() != this)
        waitForThreadToExit (-1);

    startThread();
}

int CMidiInputRelay::stop()
{
    // The queued messages are swapped out under the lock and destroyed when stop() returns,
    // outside it; their count is the return value.
    std::deque<juce::MidiMessage> dropped;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        started = false;
        dropped.swap (queue);
    }

    signalThreadShouldExit();
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    wake.notify_all();

    if (juce::Thread::getCurrentThread() != this)
        waitForThreadToExit (-1);

    return (int) dropped.size();
}

bool CMidiInputRelay::isStarted() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return started;
}

bool CMidiInputRelay::post (const juce::MidiMessage& message)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (! started)
            return false;
        queue.push_back (message);
    }
    wake.notify_one();
    return true;
}

void CMidiInputRelay::run()
{
    for (;;)
    {
        juce::MidiMessage message;
        {
            std::unique_lock<std::mutex> lock (mutex);
            wake.wait (lock, [this] { return threadShouldExit() || ! queue.empty(); });

            if (threadShouldExit())
                return;

            message = std::move (queue.front());
            queue.pop_front();
        }

        // The handler runs without the lock, so post() and stop() can proceed meanwhile, also from
        // inside the handler.
        if (handler)
            handler (message);
    }
}
