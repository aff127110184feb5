#pragma once

#include "support/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

/** Drives a modal run from inside it: each step's action runs, in order, on a timer once
    the step's condition holds. A run that does not get through its steps within the time
    limit is ended with timedOutResult, so that a test fails instead of hanging. The limit is
    generous: a sanitizer build on a loaded machine takes many times longer than usual. */
class ModalDriver : private juce::Timer
{
public:
    static constexpr int timedOutResult = -999;

    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    ~ModalDriver() override { stopTimer(); }

    ModalDriver& when (Condition condition, Action action)
    {
        steps.push_back ({ std::move (condition), std::move (action) });
        return *this;
    }

    ModalDriver& then (Action action)
    {
        return when ([] { return true; }, std::move (action));
    }

    /** Starts polling; the run being driven is entered afterwards. */
    void start (int limitMs = 60000)
    {
        deadline = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
        startTimer (10);
    }

    bool timedOut = false;

private:
    struct Step
    {
        Condition ready;
        Action act;
    };

    void timerCallback() override
    {
        if (next < steps.size() && steps[next].ready())
        {
            // The run being driven is the one on top when the first step acts.
            if (next == 0)
                driven = juce::ModalComponentManager::getInstance()->getModalComponent (0);

            // The action may start a nested run: the step counts as done before it starts.
            auto action = steps[next++].act;
            action();
            return;
        }

        // After the last step the run should end by itself; if it does not, it is ended too.
        if (juce::Time::getMillisecondCounter() > deadline)
        {
            stopTimer();

            if (next == 0)
                driven = juce::ModalComponentManager::getInstance()->getModalComponent (0);

            if (driven != nullptr && driven->isCurrentlyModal (false))
            {
                timedOut = true;
                driven->exitModalState (timedOutResult);
            }
        }
    }

    std::vector<Step> steps;
    size_t next = 0;
    juce::Component::SafePointer<juce::Component> driven;
    juce::uint32 deadline = 0;
};
