#include "support/X11TestSupport.h"

#include <cstdint>
#include <cstring>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

void ignoreX11Errors()
{
    XSetErrorHandler (ignoreError);
}

bool getX11WindowSize (void* nativeWindowHandle, int& width, int& height)
{
    // A connection of our own: JUCE's is private to its windowing layer.
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr || nativeWindowHandle == nullptr)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return false;
    }

    Window root;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    const auto ok = XGetGeometry (display, (Window) (uintptr_t) nativeWindowHandle, &root, &x, &y, &w, &h, &border, &depth);
    XCloseDisplay (display);

    if (ok == 0)
        return false;

    width = (int) w;
    height = (int) h;
    return true;
}

bool getX11WindowPosition (void* nativeWindowHandle, int& x, int& y)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr || nativeWindowHandle == nullptr)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return false;
    }

    Window child;
    const auto window = (Window) (uintptr_t) nativeWindowHandle;
    const auto ok = XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child);
    XCloseDisplay (display);
    return ok != 0;
}

namespace
{
bool windowMatches (Display* display, Window window, Atom pidAtom, long processId, const char* title)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success
        || data == nullptr)
        return false;

    const bool samePid = format == 32 && count == 1 && (long) *reinterpret_cast<unsigned long*> (data) == processId;
    XFree (data);

    if (! samePid)
        return false;

    XTextProperty name {};
    if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
        return false;

    const bool sameTitle = std::strcmp (reinterpret_cast<const char*> (name.value), title) == 0;
    XFree (name.value);

    XWindowAttributes attributes {};
    return sameTitle && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool findWindow (Display* display, Window window, Atom pidAtom, long processId, const char* title, int depth)
{
    if (windowMatches (display, window, pidAtom, processId, title))
        return true;

    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;

    // Window managers put each client window into a frame of theirs: two levels are enough.
    if (depth > 3 || XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return false;

    bool found = false;
    for (unsigned int i = 0; i < count && ! found; ++i)
        found = findWindow (display, children[i], pidAtom, processId, title, depth + 1);

    if (children != nullptr)
        XFree (children);

    return found;
}
} // namespace

bool isX11WindowShowing (long processId, const char* title)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);
    const bool found = pidAtom != None && findWindow (display, DefaultRootWindow (display), pidAtom, processId, title, 0);
    XCloseDisplay (display);
    return found;
}
