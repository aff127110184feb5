#include "support/X11Listeners.h"

#include "support/X11WindowState.h"

// After the headers that bring in JUCE, whose names Xlib's macros would clash with.
#include "support/X11Connection.h"

#include <algorithm>
#include <chrono>

#include <poll.h>

X11WindowNotices::X11WindowNotices (void* nativeWindowHandle)
    : display (XOpenDisplay (nullptr)),
      window ((unsigned long) asX11Window (nativeWindowHandle))
{
    if (display != nullptr)
    {
        // Another client may listen to a window's structure too.
        XSelectInput (static_cast<Display*> (display), (Window) window, StructureNotifyMask);
        XSync (static_cast<Display*> (display), False);
    }
}

X11WindowNotices::~X11WindowNotices()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

bool X11WindowNotices::sawUnmapped()
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr)
        return false;

    XEvent event;

    while (XCheckTypedWindowEvent (connection, (Window) window, UnmapNotify, &event))
        unmapped = true;

    return unmapped;
}

X11WindowManagerRequests::X11WindowManagerRequests (void* nativeWindowHandle)
    : display (XOpenDisplay (nullptr)),
      window ((unsigned long) asX11Window (nativeWindowHandle))
{
    if (auto* connection = static_cast<Display*> (display))
    {
        // A request goes to whoever hears the root's substructure, the window manager and us.
        XSelectInput (connection, DefaultRootWindow (connection), SubstructureNotifyMask);
        XSync (connection, False);
    }
}

X11WindowManagerRequests::~X11WindowManagerRequests()
{
    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

int X11WindowManagerRequests::count (const char* messageType)
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr)
        return 0;

    // The server delivers in order: after the round trip, what was sent before is here.
    XSync (connection, False);
    XEvent event;

    while (XCheckTypedEvent (connection, ClientMessage, &event))
        if (event.xclient.window == (Window) window)
            heard.push_back ((unsigned long) event.xclient.message_type);

    const auto type = (unsigned long) XInternAtom (connection, messageType, False);
    return (int) std::count (heard.begin(), heard.end(), type);
}

bool waitForX11WindowEffect (void* nativeWindowHandle, int timeoutMs)
{
    // One connection of the test's own, which hears the frames' moves as the window manager
    // makes them (the root's substructure) and sleeps in between.
    X11Connection connection;
    auto* display = connection.display;
    const auto frame = (Window) getX11TopLevelWindow (nativeWindowHandle);

    if (display == nullptr || frame == 0 || frame == asX11Window (nativeWindowHandle))
        return false;

    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);

    // Already under way when the notices began.
    bool held = true;

    if (! getX11ClientArea (nativeWindowHandle, held).isEmpty() && ! held)
        return true;

    // The window's corner in its frame and its size stay as they are during an effect; the
    // frame does not hold it while the frame's own area, as the notice gives it, is too small
    // for it there.
    int x = 0, y = 0, width = 0, height = 0;
    Window child = 0;

    if (! getX11WindowSize (nativeWindowHandle, width, height)
        || ! XTranslateCoordinates (display, asX11Window (nativeWindowHandle), frame, 0, 0, &x, &y, &child))
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);

            if (event.type != ConfigureNotify || event.xconfigure.window != frame)
                continue;

            const auto& moved = event.xconfigure;

            if (! juce::Rectangle<int> (0, 0, moved.width + 2 * moved.border_width, moved.height + 2 * moved.border_width)
                      .contains (juce::Rectangle<int> (x, y, width, height)))
                return true;
        }

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

        if (left.count() <= 0)
            return false;

        pollfd fd { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&fd, 1, (int) left.count());
    }
}
