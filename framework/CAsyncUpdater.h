#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

/** An AsyncUpdater with one word of pending bits: a producer (on any thread) sets a bit,
    and handleAsyncUpdate later serves each set bit on the message thread. */
class CAsyncUpdater : public juce::AsyncUpdater
{
public:
    /** Sets the bit and triggers the update. */
    void triggerPendingBit (int bit)
    {
        pendingBits.fetch_or ((juce::uint64) 1 << bit);
        triggerAsyncUpdate();
    }

    bool isBitPending (int bit) const { return (pendingBits.load() & ((juce::uint64) 1 << bit)) != 0; }

protected:
    /** Clears the bit; true when it was set. */
    bool takePendingBit (int bit)
    {
        const auto mask = (juce::uint64) 1 << bit;
        return (pendingBits.fetch_and (~mask) & mask) != 0;
    }

    std::atomic<juce::uint64> pendingBits { 0 };
};
