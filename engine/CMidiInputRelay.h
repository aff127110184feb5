#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

/** Hands MIDI messages posted from any thread to a callback on a thread of its own, in order,
    between start() and stop(). Delivering from our own thread lets stop() ask that thread to
    exit first, so a callback waiting for the message manager with a
    juce::MessageManagerLock tied to its thread gives up instead of hanging. */
class CMidiInputRelay : private juce::Thread
{
public:
    /** The callback receives a null source. onMessageDone, when given, runs once for every
        message that post() accepted, after it was delivered or dropped. */
    CMidiInputRelay (const juce::String& nameOfThread, juce::MidiInputCallback* callback,
                     std::function<void()> onMessageDone = {});
    ~CMidiInputRelay() override;

    void start();

    /** Drops what is still queued and waits for the thread to finish its current callback.
        Called from inside the callback it only ends delivery after that callback. */
    void stop();

    bool isStarted() const;

    /** Queues a message; false (message dropped) while not started. */
    bool post (const juce::MidiMessage& message);

private:
    void run() override;

    juce::MidiInputCallback* const callback;
    const std::function<void()> onMessageDone;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<juce::MidiMessage> queue;
    bool started = false;
};
