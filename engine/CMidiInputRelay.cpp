#include "engine/CMidiInputRelay.h"

CMidiInputRelay::CMidiInputRelay (const juce::String& nameOfThread, juce::MidiInputCallback* callbackToUse,
                                  std::function<void()> onDone)
    : juce::Thread (nameOfThread), callback (callbackToUse), onMessageDone (std::move (onDone))
{
}

CMidiInputRelay::~CMidiInputRelay()
{
    // Deleting the relay from inside its own callback cannot wait for that callback to end.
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

    // A previous stop() made from inside the callback may have left the thread finishing.
    if (juce::Thread::getCurrentThread() != this)
        waitForThreadToExit (-1);

    startThread();
}

void CMidiInputRelay::stop()
{
    std::deque<juce::MidiMessage> dropped;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        started = false;
        dropped.swap (queue);
    }

    // The exit signal comes before any waiting: it is what releases a callback blocked on a
    // MessageManagerLock while the message thread sits here.
    signalThreadShouldExit();
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    wake.notify_all();

    if (juce::Thread::getCurrentThread() != this)
        waitForThreadToExit (-1);

    if (onMessageDone)
        for (size_t i = 0; i < dropped.size(); ++i)
            onMessageDone();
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

        if (callback != nullptr)
            callback->handleIncomingMidiMessage (nullptr, message);

        if (onMessageDone)
            onMessageDone();
    }
}
