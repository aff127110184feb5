#pragma once

#include <juce_graphics/juce_graphics.h>

// What the X server and the window manager have made of the windows, as the test asks them on
// a connection of its own, for checks that must not trust JUCE's own idea of a window.

/** The size of a native window as the X server has it. False when the server cannot tell. */
bool getX11WindowSize (void* nativeWindowHandle, int& width, int& height);

/** Where the X server has put the top-left corner of a native window's client area, in root
    window coordinates. False when the server cannot tell. */
bool getX11WindowPosition (void* nativeWindowHandle, int& x, int& y);

/** True while a window of the process with this title is mapped on the screen: how a test
    sees that a program it started shows a box. */
bool isX11WindowShowing (long processId, const char* title);

/** The window that holds a native window on the screen: the window manager's frame around
    it, or the window itself when it has none. 0 when the server cannot tell. */
unsigned long getX11TopLevelWindow (void* nativeWindowHandle);

/** Where a window (a top-level one, its frame included) is on the screen, in root window
    coordinates; empty when the server cannot tell. */
juce::Rectangle<int> getX11WindowArea (unsigned long window);

/** The window's client area on the screen, in root window coordinates, and whether the
    window manager's frame around it holds it whole (it does not while the window manager
    slides or shrinks the frame for an effect). Empty when the server cannot tell. */
juce::Rectangle<int> getX11ClientArea (void* nativeWindowHandle, bool& heldByFrame);

/** True while the window exists and is mapped (with the ones above it). */
bool isX11WindowViewable (unsigned long window);

/** The smallest client size a window asks the window manager for (its size hints). False when
    it asks for none. */
bool getX11MinimumSize (void* nativeWindowHandle, int& width, int& height);

/** Whether a window's size hints say that the place it asks for is the user's (USPosition),
    which a window manager keeps to when it takes the window. */
bool asksX11ForAUserPlace (void* nativeWindowHandle);

/** True while the window's _NET_WM_STATE holds the state (_NET_WM_STATE_SHADED, say). */
bool hasX11WindowState (void* nativeWindowHandle, const char* state);

/** True while the window manager keeps the window maximised both ways (its _NET_WM_STATE). */
bool isX11WindowMaximised (void* nativeWindowHandle);

/** True while the window manager keeps the window iconified (its WM_STATE). */
bool isX11WindowIconic (void* nativeWindowHandle);

/** The desktop shown (_NET_CURRENT_DESKTOP); -1 when the window manager keeps none. */
int getX11CurrentDesktop();

/** Whether the window manager says it keeps the state or answers the message (_NET_SUPPORTED). */
bool x11WindowManagerSupports (const char* atomName);

/** Returns once the window manager has handled every request that reached it before the
    call, so that everything it was going to do about them has been sent: it answers a request
    of the test's own, as it handles requests in order (a move of a window that is never shown,
    which leaves the screen and the focus as they were). False when no window manager answered
    within a generous time. */
bool waitForX11WindowManager();
