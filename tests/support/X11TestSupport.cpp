#include "support/X11TestSupport.h"

#include <cstdint>

#include <X11/Xlib.h>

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
