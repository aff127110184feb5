#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

/** Hands MIDI messages posted from any thread to a handler on a thread of its own, in order,
    between start() and stop(): the thread that an in-process input delivers from, as a
    device's input has its own. */
class CMidiInputRelay : private juce::Thread
{
public:
    using Handler = std::function<void (const juce::MidiMessage&)>;

    CMidiInputRelay (const juce::String& nameOfThread, Handler handler);
    ~CMidiInputRelay() override;

    void start();

    /** Drops what is still queued and waits for the thread to finish its current handler,
        which must not wait for the caller; returns how many messages it dropped. Called from
        inside the handler it only ends delivery after that handler. */
    int stop();

    bool isStarted() const;

    /** Queues a message; false (message dropped) while not started. */
    bool post (const juce::MidiMessage& message);

private:
    void run() override;

    const Handler handler;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<juce::MidiMessage> queue;
    bool started = false;
};
