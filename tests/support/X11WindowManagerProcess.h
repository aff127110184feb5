#pragma once

#include <juce_core/juce_core.h>

/** The window manager of the test's display, found when made (before the effect to catch,
    as finding it takes a while), which pause() stops (SIGSTOP) at once, so that whatever it
    is in the middle of (a slide) stays as it is; it goes on when resumed, or when this goes. */
class X11WindowManagerProcess
{
public:
    X11WindowManagerProcess();
    ~X11WindowManagerProcess();

    /** False when the window manager's process was not found. */
    bool isFound() const noexcept { return process > 0; }

    /** True once stopped, until resumed. */
    bool pause();
    void resume();

private:
    int process = 0;
    bool paused = false;

    JUCE_DECLARE_NON_COPYABLE (X11WindowManagerProcess)
};
