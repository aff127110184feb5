#include "support/X11PagerRequests.h"

#include "support/X11WindowState.h"

// After the headers that bring in JUCE, whose names Xlib's macros would clash with.
#include "support/X11Connection.h"

#include <X11/Xutil.h>

namespace
{
/** A request about the native window to the window manager, from a connection of the test's
    own, whose data may name atoms: they are interned on that connection. */
class Request
{
public:
    explicit Request (void* nativeWindowHandle) : window (asX11Window (nativeWindowHandle)) {}

    long atom (const char* name) const
    {
        return connection.display != nullptr ? (long) XInternAtom (connection.display, name, False) : 0L;
    }

    void send (const char* messageType, std::initializer_list<long> data) const
    {
        if (connection.display != nullptr && window != 0)
            sendToX11WindowManager (connection.display, window, messageType, data);
    }

private:
    X11Connection connection;
    const Window window;
};

/** _NET_MOVERESIZE_WINDOW from a pager (source 2), with the fields the flags name (x, y,
    width, height: bits 8 to 11). */
void askToMoveOrResize (void* nativeWindowHandle, long flags, int x, int y, int width, int height)
{
    Request (nativeWindowHandle).send ("_NET_MOVERESIZE_WINDOW", { flags | (2L << 12), x, y, width, height });
}
} // namespace

void sendX11CloseRequest (void* nativeWindowHandle)
{
    X11Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return;

    // To the window itself: the protocols are between the window manager and the client.
    const auto window = asX11Window (nativeWindowHandle);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (connection.display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (connection.display, window, False, NoEventMask, &event);
    XSync (connection.display, False);
}

void sendX11MoveNotice (void* nativeWindowHandle)
{
    X11Connection connection;
    int x = 0, y = 0, width = 0, height = 0;

    if (connection.display == nullptr || ! getX11WindowPosition (nativeWindowHandle, x, y)
        || ! getX11WindowSize (nativeWindowHandle, width, height))
        return;

    const auto window = asX11Window (nativeWindowHandle);
    XEvent notice {};
    notice.xconfigure.type = ConfigureNotify;
    notice.xconfigure.event = window;
    notice.xconfigure.window = window;
    notice.xconfigure.x = x;
    notice.xconfigure.y = y;
    notice.xconfigure.width = width;
    notice.xconfigure.height = height;
    XSendEvent (connection.display, window, False, StructureNotifyMask, &notice);
    XSync (connection.display, False);
}

void askX11WindowManagerToResize (void* nativeWindowHandle, int width, int height)
{
    askToMoveOrResize (nativeWindowHandle, (1L << 10) | (1L << 11), 0, 0, width, height);
}

void askX11WindowManagerToMove (void* nativeWindowHandle, int x, int y)
{
    askToMoveOrResize (nativeWindowHandle, (1L << 8) | (1L << 9), x, y, 0, 0);
}

void askX11WindowManagerToMoveAndResize (void* nativeWindowHandle, int x, int y, int width, int height)
{
    askToMoveOrResize (nativeWindowHandle, (1L << 8) | (1L << 9) | (1L << 10) | (1L << 11), x, y, width, height);
}

void askX11WindowManagerToActivate (void* nativeWindowHandle)
{
    // From a pager or taskbar (source 2), which the window manager obeys whatever the focus.
    Request (nativeWindowHandle).send ("_NET_ACTIVE_WINDOW", { 2, CurrentTime });
}

void askX11WindowManagerToIconify (void* nativeWindowHandle)
{
    Request (nativeWindowHandle).send ("WM_CHANGE_STATE", { IconicState });
}

void askX11WindowManagerToMaximise (void* nativeWindowHandle, bool maximised)
{
    const Request request (nativeWindowHandle);
    request.send ("_NET_WM_STATE", { maximised ? 1L : 0L, request.atom ("_NET_WM_STATE_MAXIMIZED_VERT"),
                                     request.atom ("_NET_WM_STATE_MAXIMIZED_HORZ"), 2 });
}

void askX11WindowManagerToChangeState (void* nativeWindowHandle, const char* state, bool add)
{
    const Request request (nativeWindowHandle);
    request.send ("_NET_WM_STATE", { add ? 1L : 0L, request.atom (state), 0, 2 });
}

void askX11WindowManagerToShowDesktop (int desktop)
{
    X11Connection connection;

    // A message about the root window, as pagers send it.
    if (connection.display != nullptr)
        sendToX11WindowManager (connection.display, DefaultRootWindow (connection.display), "_NET_CURRENT_DESKTOP",
                                { desktop, CurrentTime });
}
