/*
 * Helpers for MIDI tests. A scope swaps in an in-process set of virtual ports. A receiver records
 * arrivals under a mutex, so any thread may deliver to it while a test reads it. Two functions
 * convert between messages and byte vectors.
 */
#pragma once

#include "engine/CVirtualMidiPorts.h"
#include "support/MessageLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace miditest
{
/** Installs a fresh in-process MIDI back end for its lifetime, then goes back to the default. */
class ScopedVirtualMidiPorts
{
public:
    ScopedVirtualMidiPorts() { CMidiPorts::setCurrent (ports); }
    // Passes nullptr rather than restoring whatever was current before, so nested scopes do not
    // restore the outer one's ports.
    ~ScopedVirtualMidiPorts() { CMidiPorts::setCurrent (nullptr); }

    CVirtualMidiPorts& operator*() const { return *ports; }
    CVirtualMidiPorts* operator->() const { return ports.get(); }

    const std::shared_ptr<CVirtualMidiPorts> ports = std::make_shared<CVirtualMidiPorts>();
};

/** A MIDI receiver that records, from any thread, what arrives and how. */
class RecordingMidiCallback : public juce::MidiInputCallback
{
public:
    // Each call records the message and also counts whether a source was given and whether it ran
    // on the message thread, so a test can check how delivery happened.
    void handleIncomingMidiMessage (juce::MidiInput* source, const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        messages.push_back (message);
        if (source != nullptr)
            ++nonNullSources;
        if (juce::MessageManager::existsAndIsCurrentThread())
            ++onMessageThread;
    }

    std::vector<juce::MidiMessage> getMessages() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return messages;
    }

    size_t count() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return messages.size();
    }

    int getNonNullSources() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return nonNullSources;
    }

    int getCallsOnMessageThread() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return onMessageThread;
    }

    /** Pumps the message loop until at least that many messages arrived. */
    bool waitForCount (size_t wanted, int timeoutMs = 5000) const
    {
        // pumpUntil must run on the message thread. Each poll takes the lock through count(), and
        // the call returns false if the count is still short when the timeout ends.
        return testsupport::pumpUntil ([&] { return count() >= wanted; }, timeoutMs);
    }

private:
    // Declared mutable so that the const getters can lock it.
    mutable std::mutex mutex;
    std::vector<juce::MidiMessage> messages;
    int nonNullSources = 0;
    int onMessageThread = 0;
};

inline std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return { data, data + message.getRawDataSize() };
}

inline juce::MidiMessage messageOf (const std::vector<juce::uint8>& bytes)
{
    // Builds a message from raw bytes, the inverse of bytesOf.
    return juce::MidiMessage (bytes.data(), (int) bytes.size());
}
} // namespace miditest
