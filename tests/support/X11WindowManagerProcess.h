#pragma once

#include <juce_core/juce_core.h>

/** The window manager of the test's display, found when made (before the effect to catch,
    as finding it takes a while), which pause() stops (SIGSTOP) at once, so that whatever it
    is in the middle of (a slide) stays as it is; it goes on when resumed, when this goes, or
    when the test's process ends without either (killed for its time), so that the tests after
    it find it running. */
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

    /** The window manager's process; 0 when not found. */
    int getProcessId() const noexcept { return process; }

private:
    int process = 0;
    bool paused = false;
    int watchdog = 0; // the process that lets it go on once the test's has gone
    int held = -1;    // the end of its pipe that the test holds

    JUCE_DECLARE_NON_COPYABLE (X11WindowManagerProcess)
};
