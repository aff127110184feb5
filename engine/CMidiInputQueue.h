#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

/** Hands the messages of one MIDI input from the input's own thread to the message thread.
    The input's thread posts each message; the message thread, woken once for every batch
    rather than for every message, hands them to the receiver in the order they came. Nothing
    waits for the message thread: the queue is bounded, and when it is full the input's thread
    waits for room, as a pipe holds back its writer, but stop() releases it at once. After
    stop() returns no message reaches the receiver, not even one already queued. */
class CMidiInputQueue : private juce::AsyncUpdater
{
public:
    /** The receiver is called on the message thread with a null source. */
    explicit CMidiInputQueue (juce::MidiInputCallback* receiver);

    /** Stops first. Whatever thread posts must have finished posting. */
    ~CMidiInputQueue() override;

    /** Accepts messages from now on. */
    void start();

    /** Refuses messages from now on, drops those still queued and releases a post() that
        waits for room; returns how many messages it dropped. On the message thread (also from
        inside the receiver), or where no delivery can be running. */
    int stop();

    /** From the input's thread: queues the message and wakes the message thread. While the
        queue is full it waits for room, at most timeoutMs when that is not negative. False
        when the message was not queued: the queue is stopped, was stopped meanwhile, or the
        time ran out. */
    bool post (const juce::MidiMessage& message, int timeoutMs = -1);

    /** A post() waits for room now: the input is held back. */
    bool isHoldingBack() const;

    /** What the queue holds at most at once, in messages and in bytes of MIDI; a message of
        any size fits into an empty queue. */
    static constexpr size_t maxMessages = 4096;
    static constexpr size_t maxBytes = 1 << 20;

private:
    void handleAsyncUpdate() override;

    // Shared with a delivery in progress, which may outlive the queue: the receiver may close
    // the input and delete its port, and this queue with it.
    struct State;
    const std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (CMidiInputQueue)
};
