#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Hearing what the X server tells about the program's windows, on a connection of the test's
// own, beside the program's connection and the window manager's.

/** Hears, on a connection of the test's own, what the server tells about a window while it
    lives: whether the window was unmapped (as the window manager does when it iconifies it). */
class X11WindowNotices
{
public:
    explicit X11WindowNotices (void* nativeWindowHandle);
    ~X11WindowNotices();

    /** True once the window has been unmapped since the notices began. */
    bool sawUnmapped();

private:
    void* display;
    unsigned long window;
    bool unmapped = false;

    JUCE_DECLARE_NON_COPYABLE (X11WindowNotices)
};

/** Hears, on a connection of the test's own, what is asked of the window manager about a
    window while it lives: the client messages sent to the root window for it, as the window
    manager gets them. */
class X11WindowManagerRequests
{
public:
    explicit X11WindowManagerRequests (void* nativeWindowHandle);
    ~X11WindowManagerRequests();

    /** How many requests of the type (its atom's name) the server has delivered since the
        hearing began, counting every one sent before the call. */
    int count (const char* messageType);

private:
    void* display;
    unsigned long window;
    std::vector<unsigned long> heard; // the requests' types, in order

    JUCE_DECLARE_NON_COPYABLE (X11WindowManagerRequests)
};

/** Waits, without running the program's message loop, until the window manager is in the
    middle of an effect on the window (its frame does not hold the client area whole, as
    while openbox slides a restored window's frame up from below the screen), so that its
    notices wait unread on the program's connection. It hears the frame's moves on a
    connection of its own and sleeps in between. False when none is seen in time. */
bool waitForX11WindowEffect (void* nativeWindowHandle, int timeoutMs);
