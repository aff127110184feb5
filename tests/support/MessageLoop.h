#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

namespace testsupport
{
/** Runs the message loop in small slices until the condition holds or the time is up;
    returns the condition's last value. Use on the message thread. */
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}

/** Runs the message loop until everything posted before the call has been handled: a marker
    posted last runs last. After it, what was pending has either happened or never will; a
    test asserts "nothing happened" only then. False when the marker did not come in time. */
inline bool flushMessages (int timeoutMs = 5000)
{
    auto done = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([done] { *done = true; });
    return pumpUntil ([done] { return done->load(); }, timeoutMs);
}
} // namespace testsupport
