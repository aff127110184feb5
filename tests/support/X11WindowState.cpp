/*
 * Answers questions about native windows by asking the X server directly, each function on an
 * X11Connection of its own that it gives up on when that connection has no display. Geometry comes
 * from XGetGeometry, XTranslateCoordinates and XGetWindowAttributes, and state from window
 * properties such as _NET_WM_STATE, WM_STATE, _NET_SUPPORTED and the size hints. getX11ClientArea
 * combines the position, size, top-level lookup and window area to tell whether a frame holds its
 * client whole. waitForX11WindowManager stands apart: it waits for the answer to a move of a
 * hidden window of its own.
 */
#include "support/X11WindowState.h"

#include "support/X11Connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

bool getX11WindowSize (void* nativeWindowHandle, int& width, int& height)
{
    X11Connection connection;
    Window root;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;

    // XGetGeometry reports the inside size, without the border; on any failure width and height
    // are left untouched.
    if (connection.display == nullptr || nativeWindowHandle == nullptr
        || XGetGeometry (connection.display, asX11Window (nativeWindowHandle), &root, &x, &y, &w, &h, &border, &depth) == 0)
        return false;

    width = (int) w;
    height = (int) h;
    return true;
}

bool getX11WindowPosition (void* nativeWindowHandle, int& x, int& y)
{
    X11Connection connection;
    Window child;

    // Translating the point (0, 0) of the window to the root gives its inside top-left corner in
    // root coordinates.
    return connection.display != nullptr && nativeWindowHandle != nullptr
        && XTranslateCoordinates (connection.display, asX11Window (nativeWindowHandle), DefaultRootWindow (connection.display),
                                  0, 0, &x, &y, &child)
               != 0;
}

namespace
{
bool windowMatches (Display* display, Window window, Atom pidAtom, long processId, const char* title)
{
    // The process id is compared first, so a window of another process fails before its name is
    // fetched.
    if (readX11ProcessId (display, window, pidAtom) != processId)
        return false;

    XTextProperty name {};
    if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
        return false;

    // An exact byte comparison; the name is freed here, before the attributes check, so no return
    // below leaks it.
    const bool sameTitle = std::strcmp (reinterpret_cast<const char*> (name.value), title) == 0;
    XFree (name.value);

    XWindowAttributes attributes {};
    // IsViewable holds only when the window and all its ancestors are mapped, so an unmapped frame
    // hides a matching client.
    return sameTitle && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}
} // namespace

bool isX11WindowShowing (long processId, const char* title)
{
    X11Connection connection;
    auto* display = connection.display;

    if (display == nullptr)
        return false;

    // Window managers put each client window into a frame of theirs: a few levels below the
    // root are enough.
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", True);
    // With only_if_exists True, XInternAtom gives None when no client ever interned _NET_WM_PID;
    // then no window can carry it, and the search is skipped.
    return pidAtom != None
        && findX11Window (display, DefaultRootWindow (display), 4, [&] (Window window) {
               return windowMatches (display, window, pidAtom, processId, title);
           }) != 0;
}

unsigned long getX11TopLevelWindow (void* nativeWindowHandle)
{
    X11Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return 0;

    // Up the tree to the child of the root window.
    auto window = asX11Window (nativeWindowHandle);

    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // A window destroyed during the walk makes XQueryTree fail, and the answer is then 0.
        if (XQueryTree (connection.display, window, &root, &parent, &children, &count) == 0)
            return 0;

        // Only the parent is used, so each level's list of children is freed at once.
        if (children != nullptr)
            XFree (children);

        // Parent 0 covers a handle that is the root itself, which is returned as it is.
        if (parent == root || parent == 0)
            return window;

        window = parent;
    }
}

juce::Rectangle<int> getX11WindowArea (unsigned long window)
{
    X11Connection connection;
    XWindowAttributes attributes {};

    if (connection.display == nullptr || window == 0
        || XGetWindowAttributes (connection.display, (Window) window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child;
    // The attributes' position is relative to the parent, so the outer corner is found by
    // translating (-border, -border) to the root; with a border of 2 and a width of 100, the area
    // starts 2 pixels up and left of the inside and is 104 wide.
    XTranslateCoordinates (connection.display, (Window) window, attributes.root, -attributes.border_width,
                           -attributes.border_width, &x, &y, &child);
    return { x, y, attributes.width + 2 * attributes.border_width, attributes.height + 2 * attributes.border_width };
}

juce::Rectangle<int> getX11ClientArea (void* nativeWindowHandle, bool& heldByFrame)
{
    heldByFrame = false;
    int x = 0, y = 0, width = 0, height = 0;

    if (! getX11WindowPosition (nativeWindowHandle, x, y) || ! getX11WindowSize (nativeWindowHandle, width, height))
        return {};

    const juce::Rectangle<int> client (x, y, width, height);
    // Frame at (100, 50), 820 × 430, and client at (110, 80), 800 × 400: contained, so true;
    // shrunk to 400 × 215 during an effect, it is false. A window without a frame is its own top
    // level and holds itself; a failed lookup gives an empty area and false.
    heldByFrame = getX11WindowArea (getX11TopLevelWindow (nativeWindowHandle)).contains (client);
    return client;
}

bool isX11WindowViewable (unsigned long window)
{
    X11Connection connection;
    XWindowAttributes attributes {};
    return connection.display != nullptr && window != 0
        && XGetWindowAttributes (connection.display, (Window) window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

namespace
{
/** The window's size hints; false when it has none. */
bool readSizeHints (void* nativeWindowHandle, XSizeHints& hints)
{
    X11Connection connection;
    long supplied = 0;

    // XGetWMNormalHints fails when the window has no WM_NORMAL_HINTS at all.
    return connection.display != nullptr && nativeWindowHandle != nullptr
        && XGetWMNormalHints (connection.display, asX11Window (nativeWindowHandle), &hints, &supplied) != 0;
}
} // namespace

bool getX11MinimumSize (void* nativeWindowHandle, int& width, int& height)
{
    XSizeHints hints {};

    // The minimum fields mean nothing unless PMinSize is set.
    if (! readSizeHints (nativeWindowHandle, hints) || (hints.flags & PMinSize) == 0)
        return false;

    width = hints.min_width;
    height = hints.min_height;
    return true;
}

bool asksX11ForAUserPlace (void* nativeWindowHandle)
{
    XSizeHints hints {};
    // Only USPosition counts; a program-chosen PPosition does not.
    return readSizeHints (nativeWindowHandle, hints) && (hints.flags & USPosition) != 0;
}

namespace
{
/** Whether the window's list of atoms (_NET_WM_STATE, _NET_SUPPORTED) holds the named one. */
bool listHolds (Display* display, Window window, const char* list, const char* atomName)
{
    // XInternAtom with False creates a missing atom rather than returning None, so an unknown name
    // simply is not found in the list.
    const auto atoms = readX11Property (display, window, XInternAtom (display, list, False), XA_ATOM, 4096);
    return std::find (atoms.begin(), atoms.end(), XInternAtom (display, atomName, False)) != atoms.end();
}
} // namespace

bool hasX11WindowState (void* nativeWindowHandle, const char* state)
{
    X11Connection connection;

    return connection.display != nullptr && nativeWindowHandle != nullptr
        && listHolds (connection.display, asX11Window (nativeWindowHandle), "_NET_WM_STATE", state);
}

bool isX11WindowMaximised (void* nativeWindowHandle)
{
    // Maximised one way only counts as not maximised.
    return hasX11WindowState (nativeWindowHandle, "_NET_WM_STATE_MAXIMIZED_VERT")
        && hasX11WindowState (nativeWindowHandle, "_NET_WM_STATE_MAXIMIZED_HORZ");
}

bool isX11WindowIconic (void* nativeWindowHandle)
{
    X11Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return false;

    // WM_STATE is a type of its own: the state first, then the icon's window.
    const auto wmState = XInternAtom (connection.display, "WM_STATE", False);
    const auto state = readX11Property (connection.display, asX11Window (nativeWindowHandle), wmState, wmState, 2);
    // Only the first item matters; an absent property (a withdrawn window) reads as empty and
    // gives false.
    return ! state.empty() && state.front() == IconicState;
}

int getX11CurrentDesktop()
{
    X11Connection connection;

    if (connection.display == nullptr)
        return -1;

    const auto desktop = readX11Property (connection.display, DefaultRootWindow (connection.display),
                                          XInternAtom (connection.display, "_NET_CURRENT_DESKTOP", False), XA_CARDINAL, 1);
    // Anything but exactly one cardinal reads as no desktop.
    return desktop.size() == 1 ? (int) desktop.front() : -1;
}

bool x11WindowManagerSupports (const char* atomName)
{
    X11Connection connection;

    return connection.display != nullptr
        && listHolds (connection.display, DefaultRootWindow (connection.display), "_NET_SUPPORTED", atomName);
}

bool waitForX11WindowManager()
{
    X11Connection connection;
    auto* display = connection.display;

    if (display == nullptr)
        return false;

    // A window of the test's own that is never shown, so that it takes neither the focus nor
    // a place above another: the window manager grants a window it does not manage the move
    // it asks for, and the window hears that it moved. A move to where it is would tell nothing.
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    // StructureNotifyMask is what makes the server report the move as ConfigureNotify.
    XSelectInput (display, window, StructureNotifyMask);
    // Created at (0, 0), so a move to (1, 1) is a real change.
    XMoveWindow (display, window, 1, 1);
    XFlush (display);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    bool answered = false;

    while (! answered && std::chrono::steady_clock::now() < deadline)
    {
        XEvent event;

        if (XCheckTypedWindowEvent (display, window, ConfigureNotify, &event))
        {
            // A ConfigureNotify for another position keeps waiting; continue drains queued events
            // before sleeping again.
            answered = event.xconfigure.x == 1 && event.xconfigure.y == 1;
            continue;
        }

        // Sleeps until the server sends something or 50 ms pass, then checks again, up to the
        // 20-second deadline.
        pollfd fd { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&fd, 1, 50);
    }

    XDestroyWindow (display, window);
    // XSync makes the server handle the destroy before the answer is returned.
    XSync (display, False);
    return answered;
}
