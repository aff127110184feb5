#include "engine/CMidiInputQueue.h"
#include "support/MidiTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using miditest::RecordingMidiCallback;

// The hand-over of an input's messages to the message thread: order, bounds, stopping.

namespace
{
juce::MidiMessage note (int i) { return juce::MidiMessage::noteOn (1, i % 128, (juce::uint8) (1 + i / 128 % 127)); }

/** The number a message of note() stands for. */
int numberOf (const juce::MidiMessage& m) { return m.getNoteNumber() + 128 * (m.getVelocity() - 1); }

/** Posts from a thread of its own, as an input's thread does, until a post is refused or
    the count is reached; tells how many were accepted. */
class Poster
{
public:
    Poster (CMidiInputQueue& queue, int count, std::function<juce::MidiMessage (int)> make = note)
        : result (std::async (std::launch::async, [&queue, count, make]
          {
              int accepted = 0;
              while (accepted < count && queue.post (make (accepted)))
                  ++accepted;
              return accepted;
          }))
    {
    }

    /** The accepted count once the thread has ended; -1 when it does not end in time. */
    int finish (int timeoutMs = 5000)
    {
        if (result.wait_for (std::chrono::milliseconds (timeoutMs)) != std::future_status::ready)
            return -1;
        return result.get();
    }

private:
    std::future<int> result;
};

/** Waits, without running the message loop, until the queue holds its input back. */
bool waitUntilHoldingBack (const CMidiInputQueue& queue)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 5000;
    while (! queue.isHoldingBack())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return false;
        juce::Thread::yield();
    }
    return true;
}
} // namespace

TEST (MidiInputQueue, DeliversOnTheMessageThreadInOrder)
{
    RecordingMidiCallback receiver;
    CMidiInputQueue queue (&receiver);

    EXPECT_FALSE (queue.post (note (0))) << "not started";
    queue.start();

    const int count = 3000;
    ASSERT_EQ (Poster (queue, count).finish(), count);
    EXPECT_EQ (receiver.count(), 0u) << "nothing before the message thread runs";

    // The wake was posted before this mark: everything is delivered before it.
    ASSERT_TRUE (testsupport::flushMessages());
    const auto received = receiver.getMessages();
    ASSERT_EQ ((int) received.size(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ (numberOf (received[(size_t) i]), i) << i;
    EXPECT_EQ (receiver.getCallsOnMessageThread(), count);
    EXPECT_EQ (receiver.getNonNullSources(), 0);
}

TEST (MidiInputQueue, AFloodIsHeldBackAndStoppingReleasesItAtOnce)
{
    struct Case
    {
        const char* what;
        std::function<juce::MidiMessage (int)> make;
        int expectedHeld;
    };

    const std::vector<juce::uint8> bigSysEx (65536, 0x01);
    const Case cases[] = {
        { "a stuck controller", note, (int) CMidiInputQueue::maxMessages },
        { "large system exclusive", [&] (int) { return juce::MidiMessage::createSysExMessage (bigSysEx.data(), (int) bigSysEx.size()); },
          (int) (CMidiInputQueue::maxBytes / (bigSysEx.size() + 2)) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        RecordingMidiCallback receiver;
        CMidiInputQueue queue (&receiver);
        queue.start();

        // A million messages while the message thread does not run: the poster waits once the
        // queue is full, and the queue holds no more than its bound.
        Poster poster (queue, 1000000, c.make);
        ASSERT_TRUE (waitUntilHoldingBack (queue));

        // Stopping does not wait for the message thread: the waiting post is refused.
        EXPECT_EQ (queue.stop(), c.expectedHeld);
        EXPECT_EQ (poster.finish(), c.expectedHeld);
        EXPECT_FALSE (queue.isHoldingBack());

        ASSERT_TRUE (testsupport::flushMessages());
        EXPECT_EQ (receiver.count(), 0u) << "nothing of a stopped input is delivered";
    }
}

TEST (MidiInputQueue, AHeldBackInputGoesOnOnceTheMessageThreadTakesItsMessages)
{
    RecordingMidiCallback receiver;
    CMidiInputQueue queue (&receiver);
    queue.start();

    const int count = 3 * (int) CMidiInputQueue::maxMessages;
    Poster poster (queue, count);
    ASSERT_TRUE (waitUntilHoldingBack (queue));

    ASSERT_TRUE (receiver.waitForCount ((size_t) count));
    EXPECT_EQ (poster.finish(), count);

    const auto received = receiver.getMessages();
    ASSERT_EQ ((int) received.size(), count);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ (numberOf (received[(size_t) i]), i) << i;
}

TEST (MidiInputQueue, AFloodLeavesTheMessageThreadItsOtherWork)
{
    // The first message posts a mark behind the wake being served: with a flood behind it,
    // the mark must still come before the flood is over.
    struct Receiver : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            if (received++ == 0)
                juce::MessageManager::callAsync ([this] { atMark = received; });
        }
        int received = 0;
        int atMark = -1;
    } receiver;

    CMidiInputQueue queue (&receiver);
    queue.start();

    const int count = 5 * (int) CMidiInputQueue::maxMessages;
    Poster poster (queue, count);
    ASSERT_TRUE (waitUntilHoldingBack (queue));
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return receiver.received == count; }));
    EXPECT_EQ (poster.finish(), count);

    EXPECT_GT (receiver.atMark, 0);
    EXPECT_LE (receiver.atMark, (int) CMidiInputQueue::maxMessages);
}

TEST (MidiInputQueue, AStoppedQueueDropsWhatItHeldAndStartsAfresh)
{
    RecordingMidiCallback receiver;
    CMidiInputQueue queue (&receiver);
    queue.start();

    ASSERT_EQ (Poster (queue, 10).finish(), 10);
    EXPECT_EQ (queue.stop(), 10);
    EXPECT_FALSE (queue.post (note (99)));
    EXPECT_EQ (queue.stop(), 0) << "twice is harmless";

    queue.start();
    ASSERT_TRUE (queue.post (note (42)));
    ASSERT_TRUE (testsupport::flushMessages());

    const auto received = receiver.getMessages();
    ASSERT_EQ (received.size(), 1u);
    EXPECT_EQ (numberOf (received[0]), 42);
}

TEST (MidiInputQueue, TheReceiverMayStopOrDeleteItsQueue)
{
    // A message closes the input, as a change of input made from inside a delivery would; the
    // rest of the batch must not reach the receiver, nor touch a deleted queue.
    struct Receiver : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage&) override
        {
            ++received;
            if (deleteQueue)
                queue.reset();
            else
                queue->stop();
        }
        std::unique_ptr<CMidiInputQueue> queue;
        bool deleteQueue = false;
        int received = 0;
    };

    for (const bool deleteQueue : { false, true })
    {
        SCOPED_TRACE (deleteQueue ? "deleted" : "stopped");
        Receiver receiver;
        receiver.deleteQueue = deleteQueue;
        receiver.queue = std::make_unique<CMidiInputQueue> (&receiver);
        receiver.queue->start();

        ASSERT_EQ (Poster (*receiver.queue, 5).finish(), 5);
        ASSERT_TRUE (testsupport::flushMessages());
        EXPECT_EQ (receiver.received, 1);
        EXPECT_EQ (receiver.queue == nullptr, deleteQueue);
    }
}

TEST (MidiInputQueue, AReceiverThatRunsTheMessageLoopGetsNoMessageOutOfTurn)
{
    // A receiver that runs a loop of its own (as a modal box would) while later messages
    // arrive: they come after it returns, in order, never inside it.
    struct Receiver : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& m) override
        {
            if (depth > 0)
                ++nested;
            order.push_back (numberOf (m));

            if (order.size() == 1)
            {
                ++depth;
                queue->post (note (100));
                queue->post (note (101));
                testsupport::flushMessages();
                --depth;
            }
        }
        CMidiInputQueue* queue = nullptr;
        std::vector<int> order;
        int depth = 0, nested = 0;
    } receiver;

    CMidiInputQueue queue (&receiver);
    receiver.queue = &queue;
    queue.start();

    ASSERT_TRUE (queue.post (note (0)));
    ASSERT_TRUE (testsupport::flushMessages());
    ASSERT_TRUE (testsupport::flushMessages());

    EXPECT_EQ (receiver.nested, 0);
    EXPECT_EQ (receiver.order, (std::vector<int> { 0, 100, 101 }));
}
