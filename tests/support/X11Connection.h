#pragma once

// The pieces the sources of the tests' X11 support share. For those sources alone: Xlib's
// macros (None, Bool, Status...) clash with JUCE and GoogleTest in a test file.

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

/** A connection of the test's own, for one request or a few; closed when it goes. JUCE's is
    private to its windowing layer. */
struct X11Connection
{
    X11Connection() : display (XOpenDisplay (nullptr)) {}
    ~X11Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    X11Connection (const X11Connection&) = delete;
    X11Connection& operator= (const X11Connection&) = delete;

    Display* const display;
};

/** The X window of a native window handle as JUCE gives it. */
inline Window asX11Window (void* nativeWindowHandle)
{
    return (Window) (uintptr_t) nativeWindowHandle;
}

/** The items of a window's property of the type, at most `length` 32-bit units of it, each
    widened to an unsigned long whatever its size (8-bit items are the bytes of a string).
    Empty when the window has no such property or the server cannot tell; `present`, when
    given, tells those apart from a property of the type that holds nothing. */
std::vector<unsigned long> readX11Property (Display* display, Window window, Atom property, Atom type, long length,
                                            bool* present = nullptr);

/** A client message about the window to the window manager, sent to the root window as
    pagers, taskbars and the window's own client send it; returns once the server has it. */
void sendToX11WindowManager (Display* display, Window window, const char* messageType, std::initializer_list<long> data);

/** The first window, the one given first and then down the tree depth first to `levels`
    levels below it, that matches; 0 when none does. */
Window findX11Window (Display* display, Window top, int levels, const std::function<bool (Window)>& matches);

/** The process that made the window (its _NET_WM_PID); 0 when it does not tell. */
long readX11ProcessId (Display* display, Window window, Atom pidAtom);

/** An error handler that makes any X protocol error harmless. */
int ignoreX11Error (Display*, XErrorEvent*);
