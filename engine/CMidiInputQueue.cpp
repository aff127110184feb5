#include "engine/CMidiInputQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

struct CMidiInputQueue::State
{
    explicit State (juce::MidiInputCallback* receiverToUse) : receiver (receiverToUse) {}

    bool fits (size_t size) const
    {
        return messages.empty() || (messages.size() < maxMessages && bytes + size <= maxBytes);
    }

    juce::MidiInputCallback* const receiver;

    std::mutex mutex;
    std::condition_variable room;
    std::deque<juce::MidiMessage> messages;
    size_t bytes = 0;
    bool accepting = false;
    // Counts the stops, so that a post waiting for room across a stop and a new start is
    // refused rather than slipped in among the new input's messages.
    juce::uint64 stops = 0;
    int waitingPosts = 0;

    // Message thread only.
    bool delivering = false;
};

CMidiInputQueue::CMidiInputQueue (juce::MidiInputCallback* receiver) : state (std::make_shared<State> (receiver)) {}

CMidiInputQueue::~CMidiInputQueue()
{
    stop();
}

void CMidiInputQueue::start()
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    state->accepting = true;
}

int CMidiInputQueue::stop()
{
    auto& s = *state;
    int dropped = 0;
    {
        const std::lock_guard<std::mutex> lock (s.mutex);
        s.accepting = false;
        ++s.stops;
        dropped = (int) s.messages.size();
        s.messages.clear();
        s.bytes = 0;
    }
    s.room.notify_all();
    cancelPendingUpdate();
    return dropped;
}

bool CMidiInputQueue::post (const juce::MidiMessage& message, int timeoutMs)
{
    auto& s = *state;
    const auto size = (size_t) message.getRawDataSize();
    bool wasEmpty = false;
    {
        std::unique_lock<std::mutex> lock (s.mutex);
        if (! s.accepting)
            return false;

        if (! s.fits (size))
        {
            const auto stopsBefore = s.stops;
            const auto ready = [&] { return s.stops != stopsBefore || s.fits (size); };

            ++s.waitingPosts;
            bool gotRoom = true;
            if (timeoutMs < 0)
                s.room.wait (lock, ready);
            else
                gotRoom = s.room.wait_for (lock, std::chrono::milliseconds (timeoutMs), ready);
            --s.waitingPosts;

            if (! gotRoom || s.stops != stopsBefore)
                return false;
        }

        wasEmpty = s.messages.empty();
        s.messages.push_back (message);
        s.bytes += size;
    }

    // A queue that held messages already has its wake on the way, or is being emptied by a
    // delivery that looks again before it ends.
    if (wasEmpty)
        triggerAsyncUpdate();
    return true;
}

bool CMidiInputQueue::isHoldingBack() const
{
    const std::lock_guard<std::mutex> lock (state->mutex);
    return state->waitingPosts > 0;
}

void CMidiInputQueue::handleAsyncUpdate()
{
    const auto keep = state;
    auto& s = *keep;

    // Called again from a loop that the receiver runs: the delivery below it goes on in order.
    if (s.delivering)
        return;
    s.delivering = true;

    std::unique_lock<std::mutex> lock (s.mutex);

    // One batch: what has arrived by now. Messages that come meanwhile wait for the next wake,
    // so that a flood leaves the message thread its other work (painting, timers, closing).
    for (auto left = s.messages.size(); left > 0 && ! s.messages.empty(); --left)
    {
        const auto message = std::move (s.messages.front());
        s.messages.pop_front();
        s.bytes -= (size_t) message.getRawDataSize();
        if (s.waitingPosts > 0)
            s.room.notify_all();

        lock.unlock();
        if (s.receiver != nullptr)
            s.receiver->handleIncomingMidiMessage (nullptr, message);
        lock.lock();
    }

    // Messages are left only while the queue still accepts them, and so still exists.
    const bool more = ! s.messages.empty();
    s.delivering = false;
    lock.unlock();

    if (more)
        triggerAsyncUpdate();
}
