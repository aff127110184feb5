/*
 * Queries and drives the X server for tests, most helpers opening an Xlib connection of their own
 * with XOpenDisplay, apart from JUCE's, and closing it before they return. Readers turn window
 * properties (_NET_WM_PID, _NET_WM_STATE, WM_STATE, size hints, _NET_CURRENT_DESKTOP,
 * _NET_SUPPORTED) and geometry into plain values. Senders post client messages to the root window
 * as pagers do, or synthetic events to the window itself, and sync before the connection closes.
 * The listener classes keep a connection open for their lifetime to collect structure or
 * client-message events, and X11WindowManagerProcess can stop the window manager with SIGSTOP
 * until resume or destruction.
 */
#include "support/X11TestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Swallows every protocol error, so a request about a window that has just gone yields a failure
// status rather than the default handler ending the process.
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// XSetErrorHandler is global to Xlib rather than per connection, so this covers JUCE's connection
// as well and stays until another handler replaces it.
void ignoreX11Errors()
{
    XSetErrorHandler (ignoreError);
}

// Inside size from XGetGeometry, border left out; width and height are written only on success, so
// the caller's values survive a failure.
bool getX11WindowSize (void* nativeWindowHandle, int& width, int& height)
{
    // A connection of our own: JUCE's is private to its windowing layer.
    Display* display = XOpenDisplay (nullptr);

    // A display that did open must still be closed when the handle is null.
    if (display == nullptr || nativeWindowHandle == nullptr)
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return false;
    }

    Window root;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    // The handle is the X window id stored in a pointer, so it is cast back through uintptr_t.
    const auto ok = XGetGeometry (display, (Window) (uintptr_t) nativeWindowHandle, &root, &x, &y, &w, &h, &border, &depth);
    XCloseDisplay (display);

    if (ok == 0)
        return false;

    width = (int) w;
    height = (int) h;
    return true;
}

// The window's inner top left in root coordinates, found by translating its origin (0, 0);
// XGetGeometry's x and y would be relative to the parent, which is the frame once a window manager
// reparents it.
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
// Tests one window for three things in turn: a single 32-bit _NET_WM_PID equal to processId, a
// WM_NAME equal to the title, and a viewable map state; each property's memory is freed before the
// next read.
bool windowMatches (Display* display, Window window, Atom pidAtom, long processId, const char* title)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) != Success
        || data == nullptr)
        return false;

    // Xlib hands a format-32 item as a long, hence the read as unsigned long.
    const bool samePid = format == 32 && count == 1 && (long) *reinterpret_cast<unsigned long*> (data) == processId;
    XFree (data);

    if (! samePid)
        return false;

    XTextProperty name {};
    if (XGetWMName (display, window, &name) == 0 || name.value == nullptr)
        return false;

    // strcmp compares the raw property bytes, so a title with extra text or in another encoding
    // does not match.
    const bool sameTitle = std::strcmp (reinterpret_cast<const char*> (name.value), title) == 0;
    XFree (name.value);

    XWindowAttributes attributes {};
    // Viewable means mapped with every ancestor mapped, so a window inside an unmapped frame does
    // not count.
    return sameTitle && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// Depth-first search: the window itself first, then each child in turn; depth is 0 at the starting
// window, so windows down to depth 4 are tested and the descent stops there.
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

    // Stops at the first match; the child list is freed whether or not one matched.
    bool found = false;
    for (unsigned int i = 0; i < count && ! found; ++i)
        found = findWindow (display, children[i], pidAtom, processId, title, depth + 1);

    if (children != nullptr)
        XFree (children);

    return found;
}
} // namespace

// True when any window in the tree from the root belongs to the process, carries the title and is
// viewable. The atom is interned with only_if_exists True: if no client ever made _NET_WM_PID it
// is None, no window can carry it, and the search is skipped.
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

namespace
{
/** A connection of the test's own for one request; closed when it goes. */
struct Connection
{
    // Opens the display named by DISPLAY; display stays null when that fails, which each user
    // checks first, and the destructor closes only a display that opened.
    Connection() : display (XOpenDisplay (nullptr)) {}
    ~Connection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* const display;
};
} // namespace

// WM_DELETE_WINDOW inside a WM_PROTOCOLS message, sent with an empty event mask, which delivers it
// to the client that created the window; XSync makes sure the server has it before the connection
// closes.
void sendX11CloseRequest (void* nativeWindowHandle)
{
    Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return;

    const auto window = (Window) (uintptr_t) nativeWindowHandle;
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

// Climbs the parent links until the parent is the root and returns that child of the root: the
// window itself when unreparented, otherwise the outermost frame. Example: for client C in frame F
// under root R, the first query gives parent F, the second finds F's parent is R and returns F.
// Returns 0 with no display, a null handle or a failed query.
unsigned long getX11TopLevelWindow (void* nativeWindowHandle)
{
    Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return 0;

    // Up the tree to the child of the root window.
    auto window = (Window) (uintptr_t) nativeWindowHandle;

    for (;;)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (connection.display, window, &root, &parent, &children, &count) == 0)
            return 0;

        // Only the parent is needed; the child list Xlib allocated is freed at once.
        if (children != nullptr)
            XFree (children);

        // A parent of 0 covers the root window itself, whose parent is None.
        if (parent == root || parent == 0)
            return window;

        window = parent;
    }
}

// True when WM_NORMAL_HINTS carries USPosition, the flag that marks the window's position as
// chosen by the user; false when the hints cannot be read.
bool asksX11ForAUserPlace (void* nativeWindowHandle)
{
    Connection connection;
    XSizeHints hints {};
    long supplied = 0;

    return connection.display != nullptr && nativeWindowHandle != nullptr
        && XGetWMNormalHints (connection.display, (Window) (uintptr_t) nativeWindowHandle, &hints, &supplied) != 0
        && (hints.flags & USPosition) != 0;
}

// Without PMinSize the min fields carry no meaning, so false is returned and the outputs are left
// untouched.
bool getX11MinimumSize (void* nativeWindowHandle, int& width, int& height)
{
    Connection connection;
    XSizeHints hints {};
    long supplied = 0;

    if (connection.display == nullptr || nativeWindowHandle == nullptr
        || XGetWMNormalHints (connection.display, (Window) (uintptr_t) nativeWindowHandle, &hints, &supplied) == 0
        || (hints.flags & PMinSize) == 0)
        return false;

    width = hints.min_width;
    height = hints.min_height;
    return true;
}

namespace
{
/** A client message about the window to the window manager, as pagers, taskbars and the
    window's own client send them, from the test's own connection. */
void sendToWindowManager (void* nativeWindowHandle, const char* messageType, std::initializer_list<long> data)
{
    // Builds the client message: window names the subject, the atom the request, and up to five
    // longs fill data.l in order; values past the fifth are dropped and unused fields stay zero.
    Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return;

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = (Window) (uintptr_t) nativeWindowHandle;
    request.xclient.message_type = XInternAtom (connection.display, messageType, False);
    request.xclient.format = 32;

    int field = 0;
    for (const auto value : data)
        if (field < 5)
            request.xclient.data.l[field++] = value;

    // Sent to the root with SubstructureRedirectMask | SubstructureNotifyMask, the masks selected
    // on the root by the window manager, so it reaches the manager rather than the window's own
    // client.
    XSendEvent (connection.display, DefaultRootWindow (connection.display), False,
                SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XSync (connection.display, False);
}

/** _NET_MOVERESIZE_WINDOW from a pager (source 2), with the fields the flags name (x, y,
    width, height: bits 8 to 11). */
void askToMoveOrResize (void* nativeWindowHandle, long flags, int x, int y, int width, int height)
{
    // Bits 12 and 13 hold the source indication, 2 for a pager; the low byte, the gravity, is 0,
    // meaning the window's own gravity. Example: a move sends 0x100 | 0x200 | 0x2000 = 0x2300.
    sendToWindowManager (nativeWindowHandle, "_NET_MOVERESIZE_WINDOW", { flags | (2L << 12), x, y, width, height });
}
} // namespace

void askX11WindowManagerToResize (void* nativeWindowHandle, int width, int height)
{
    // Only bits 10 and 11 are set, so the zero x and y are not flagged as a place.
    askToMoveOrResize (nativeWindowHandle, (1L << 10) | (1L << 11), 0, 0, width, height);
}

void askX11WindowManagerToMove (void* nativeWindowHandle, int x, int y)
{
    // Only bits 8 and 9 are set, so the zero width and height are not flagged as a size.
    askToMoveOrResize (nativeWindowHandle, (1L << 8) | (1L << 9), x, y, 0, 0);
}

void askX11WindowManagerToActivate (void* nativeWindowHandle)
{
    // From a pager or taskbar (source 2), which the window manager obeys whatever the focus.
    sendToWindowManager (nativeWindowHandle, "_NET_ACTIVE_WINDOW", { 2, CurrentTime });
}

// WM_CHANGE_STATE with IconicState is the ICCCM request to iconify; like the others it goes to the
// root about the window.
void askX11WindowManagerToIconify (void* nativeWindowHandle)
{
    sendToWindowManager (nativeWindowHandle, "WM_CHANGE_STATE", { IconicState });
}

// data.l[0] is the action (1 add, 0 remove), l[1] and l[2] the two maximised atoms, interned on
// this function's own connection, and l[3] the pager source; a null handle is caught inside
// sendToWindowManager.
void askX11WindowManagerToMaximise (void* nativeWindowHandle, bool maximised)
{
    Connection connection;

    if (connection.display == nullptr)
        return;

    sendToWindowManager (nativeWindowHandle, "_NET_WM_STATE",
                         { maximised ? 1L : 0L, (long) XInternAtom (connection.display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                           (long) XInternAtom (connection.display, "_NET_WM_STATE_MAXIMIZED_HORZ", False), 2 });
}

// Reads up to 32 atoms of _NET_WM_STATE; true only when both the vertical and the horizontal
// maximised atoms are present, so either one alone gives false.
bool isX11WindowMaximised (void* nativeWindowHandle)
{
    Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (connection.display, (Window) (uintptr_t) nativeWindowHandle,
                            XInternAtom (connection.display, "_NET_WM_STATE", False), 0, 32, False, XA_ATOM, &type, &format,
                            &count, &remaining, &data)
            != Success
        || data == nullptr)
        return false;

    // Format-32 items arrive as longs, the width of Atom, so the data reads as count atoms.
    const auto* atoms = reinterpret_cast<const Atom*> (data);
    const auto has = [&] (const char* name) {
        const auto wanted = XInternAtom (connection.display, name, False);
        return std::find (atoms, atoms + count, wanted) != atoms + count;
    };
    const bool maximised = has ("_NET_WM_STATE_MAXIMIZED_VERT") && has ("_NET_WM_STATE_MAXIMIZED_HORZ");
    XFree (data);
    return maximised;
}

namespace
{
// Reads an atom-list property of up to 4096 items into a vector and frees Xlib's copy; a missing
// property or a failed read gives an empty vector.
std::vector<Atom> readAtoms (Display* display, Window window, const char* property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;

    if (XGetWindowProperty (display, window, XInternAtom (display, property, False), 0, 4096, False, XA_ATOM, &type, &format,
                            &count, &remaining, &data)
            == Success
        && data != nullptr)
    {
        const auto* items = reinterpret_cast<const Atom*> (data);
        atoms.assign (items, items + count);
        XFree (data);
    }

    return atoms;
}
} // namespace

// Looks for one named atom in _NET_WM_STATE, e.g. "_NET_WM_STATE_FULLSCREEN"; the name is interned
// with only_if_exists False, so an unknown name makes a new atom that simply is not found.
bool hasX11WindowState (void* nativeWindowHandle, const char* state)
{
    Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return false;

    const auto atoms = readAtoms (connection.display, (Window) (uintptr_t) nativeWindowHandle, "_NET_WM_STATE");
    return std::find (atoms.begin(), atoms.end(), XInternAtom (connection.display, state, False)) != atoms.end();
}

// l[2] = 0 means no second property in the same request; l[3] = 2 marks the pager source.
void askX11WindowManagerToChangeState (void* nativeWindowHandle, const char* state, bool add)
{
    Connection connection;

    if (connection.display != nullptr)
        sendToWindowManager (nativeWindowHandle, "_NET_WM_STATE",
                             { add ? 1L : 0L, (long) XInternAtom (connection.display, state, False), 0, 2 });
}

// The root's own id is passed as the handle, so the message names the root as its subject and goes
// to the root.
void askX11WindowManagerToShowDesktop (int desktop)
{
    Connection connection;

    // A message about the root window, as pagers send it.
    if (connection.display != nullptr)
        sendToWindowManager ((void*) (uintptr_t) DefaultRootWindow (connection.display), "_NET_CURRENT_DESKTOP",
                             { desktop, CurrentTime });
}

// The root's _NET_CURRENT_DESKTOP as one 32-bit cardinal; -1 when there is no display, no such
// property, or an item of another shape.
int getX11CurrentDesktop()
{
    Connection connection;

    if (connection.display == nullptr)
        return -1;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    int desktop = -1;

    if (XGetWindowProperty (connection.display, DefaultRootWindow (connection.display),
                            XInternAtom (connection.display, "_NET_CURRENT_DESKTOP", False), 0, 1, False, XA_CARDINAL, &type,
                            &format, &count, &remaining, &data)
            == Success
        && data != nullptr)
    {
        if (format == 32 && count == 1)
            desktop = (int) *reinterpret_cast<unsigned long*> (data);

        XFree (data);
    }

    return desktop;
}

// Looks the name up in the root's _NET_SUPPORTED, the list of hints an EWMH window manager
// handles; false with no display or no list.
bool x11WindowManagerSupports (const char* atomName)
{
    Connection connection;

    if (connection.display == nullptr)
        return false;

    const auto atoms = readAtoms (connection.display, DefaultRootWindow (connection.display), "_NET_SUPPORTED");
    return std::find (atoms.begin(), atoms.end(), XInternAtom (connection.display, atomName, False)) != atoms.end();
}

bool isX11WindowIconic (void* nativeWindowHandle)
{
    Connection connection;

    if (connection.display == nullptr || nativeWindowHandle == nullptr)
        return false;

    // WM_STATE is both the property and its type, hence the atom passed twice.
    const auto state = XInternAtom (connection.display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (connection.display, (Window) (uintptr_t) nativeWindowHandle, state, 0, 2, False, state, &type,
                            &format, &count, &remaining, &data)
            != Success
        || data == nullptr)
        return false;

    // The first item is the state; a window the window manager never managed has no WM_STATE and
    // reads as not iconic.
    const bool iconic = format == 32 && count > 0 && *reinterpret_cast<unsigned long*> (data) == IconicState;
    XFree (data);
    return iconic;
}

// Client area in root coordinates, and whether the top-level window's area, borders included,
// encloses it. An unreparented window is its own top level, so it reads as held; heldByFrame false
// with a non-empty area means the client reaches out of its frame.
juce::Rectangle<int> getX11ClientArea (void* nativeWindowHandle, bool& heldByFrame)
{
    // Reset first, so each early return reports not held.
    heldByFrame = false;
    int x = 0, y = 0, width = 0, height = 0;

    if (! getX11WindowPosition (nativeWindowHandle, x, y) || ! getX11WindowSize (nativeWindowHandle, width, height))
        return {};

    const juce::Rectangle<int> client (x, y, width, height);
    heldByFrame = getX11WindowArea (getX11TopLevelWindow (nativeWindowHandle)).contains (client);
    return client;
}

// True as soon as the window lies outside its frame: already at the call, or when a
// ConfigureNotify for the frame shows it too small to hold the window at its offset. False on
// timeout, with no display, or when the window has no frame of its own.
bool waitForX11WindowEffect (void* nativeWindowHandle, int timeoutMs)
{
    // One connection of the test's own, which hears the frames' moves as the window manager
    // makes them (the root's substructure) and sleeps in between.
    Connection connection;
    auto* display = connection.display;
    const auto frame = (Window) getX11TopLevelWindow (nativeWindowHandle);

    if (display == nullptr || frame == 0 || frame == (Window) (uintptr_t) nativeWindowHandle)
        return false;

    // Selected and synced before the first check, so no frame notice arriving between that check
    // and the loop is lost.
    XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
    XSync (display, False);

    // Already under way when the notices began.
    bool held = true;

    // An empty area means the geometry could not be read, and the code goes on to wait.
    if (! getX11ClientArea (nativeWindowHandle, held).isEmpty() && ! held)
        return true;

    // The window's corner in its frame and its size stay as they are during an effect; the
    // frame does not hold it while the frame's own area, as the notice gives it, is too small
    // for it there.
    int x = 0, y = 0, width = 0, height = 0;
    Window child = 0;

    // The window's offset in its frame, e.g. (0, 24) under a title bar, and its size are taken
    // once, as later notices give only the frame's own size.
    if (! getX11WindowSize (nativeWindowHandle, width, height)
        || ! XTranslateCoordinates (display, (Window) (uintptr_t) nativeWindowHandle, frame, 0, 0, &x, &y, &child))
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

            // Example: with the window at (0, 24) sized 400×300, a frame notice of 400×200 with
            // border 0 cannot contain (0, 24, 400, 300), so true is returned.
            if (! juce::Rectangle<int> (0, 0, moved.width + 2 * moved.border_width, moved.height + 2 * moved.border_width)
                      .contains (juce::Rectangle<int> (x, y, width, height)))
                return true;
        }

        // The time left bounds each poll, so the loop wakes for new events and still ends by the
        // deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());

        if (left.count() <= 0)
            return false;

        // Waits on the connection's socket; events Xlib already queued are drained by XPending
        // before each wait.
        pollfd fd { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&fd, 1, (int) left.count());
    }
}

namespace
{
/** The window manager's name, as it gives it on its check window (_NET_SUPPORTING_WM_CHECK). */
std::string getWindowManagerName (Display* display)
{
    // Reads up to 256 32-bit units of a property of the given type as raw bytes; a format-32 item
    // takes sizeof (long) bytes, so a window id read this way is copied out whole with memcpy.
    const auto readWindow = [&] (Window window, const char* name, Atom type) -> std::vector<unsigned char> {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned char> bytes;

        if (XGetWindowProperty (display, window, XInternAtom (display, name, False), 0, 256, False, type, &actualType, &format,
                                &count, &remaining, &data)
                == Success
            && data != nullptr)
        {
            // Xlib hands 32-bit items as longs.
            bytes.assign (data, data + count * (format == 32 ? sizeof (long) : (size_t) (format / 8)));
            XFree (data);
        }

        return bytes;
    };

    const auto check = readWindow (DefaultRootWindow (display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);

    // No check window means no name to give, and an empty string is returned.
    if (check.size() < sizeof (Window))
        return {};

    Window checkWindow = 0;
    std::memcpy (&checkWindow, check.data(), sizeof (Window));
    // The name is read from the check window, not the root, and its UTF-8 bytes go into the string
    // as they are.
    const auto name = readWindow (checkWindow, "_NET_WM_NAME", XInternAtom (display, "UTF8_STRING", False));
    return std::string (name.begin(), name.end());
}
} // namespace

// Finds the window manager's pid: the lower-cased _NET_WM_NAME must equal an entry's comm, and
// that process's environment must hold DISPLAY set to this process's value. The first match wins;
// when none does, process is not set.
X11WindowManagerProcess::X11WindowManagerProcess()
{
    Connection connection;

    if (connection.display == nullptr)
        return;

    // The window manager of the test's display: the process of that name started for it
    // (the same DISPLAY), as the test command starts it.
    auto name = getWindowManagerName (connection.display);
    // comm is compared exactly after trimming, so e.g. a name "Mywm" matches a comm of "mywm" but
    // not "mywm-session".
    std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    const auto* ourDisplay = std::getenv ("DISPLAY");

    if (name.empty() || ourDisplay == nullptr)
        return;

    const auto wantedDisplay = std::string ("DISPLAY=") + ourDisplay;

    // (The files of /proc tell no size: they are read to their end.)
    const auto readWhole = [] (const juce::File& file) {
        std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    };

    // Only directories of /proc, without recursion: one per process plus some named ones.
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        // Named entries such as self give 0 from getIntValue and are skipped.
        const auto pid = entry.getFile().getFileName().getIntValue();

        if (pid <= 0 || juce::String (readWhole (entry.getFile().getChildFile ("comm"))).trim().toStdString() != name)
            continue;

        // environ holds NUL-terminated entries, so searching for "DISPLAY=:1" followed by '\0'
        // rejects a process with DISPLAY=:10.
        if (readWhole (entry.getFile().getChildFile ("environ")).find (wantedDisplay + '\0') == std::string::npos)
            continue;

        process = pid;
        return;
    }
}

// Resumes a paused window manager, so a test that fails while it is stopped does not leave the
// display frozen.
X11WindowManagerProcess::~X11WindowManagerProcess()
{
    resume();
}

bool X11WindowManagerProcess::pause()
{
    // Once paused, later calls send no signal; without a found process, or when kill fails, it
    // stays false.
    paused = paused || (process > 0 && ::kill (process, SIGSTOP) == 0);
    return paused;
}

void X11WindowManagerProcess::resume()
{
    // Only a pause this object made is undone.
    if (paused)
        ::kill (process, SIGCONT);

    paused = false;
}

// A synthetic ConfigureNotify carrying the window's current root position and size, sent to the
// window itself under StructureNotifyMask so the window's own structure listeners receive it; the
// server marks it as sent.
void sendX11MoveNotice (void* nativeWindowHandle)
{
    Connection connection;
    int x = 0, y = 0, width = 0, height = 0;

    if (connection.display == nullptr || ! getX11WindowPosition (nativeWindowHandle, x, y)
        || ! getX11WindowSize (nativeWindowHandle, width, height))
        return;

    const auto window = (Window) (uintptr_t) nativeWindowHandle;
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

// A second connection that selects StructureNotify on the window, so notices about it queue here
// apart from JUCE's; XSync makes the selection take effect before the constructor returns.
X11WindowNotices::X11WindowNotices (void* nativeWindowHandle)
    : display (XOpenDisplay (nullptr)),
      window ((unsigned long) (uintptr_t) nativeWindowHandle)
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

// Drains every queued UnmapNotify for the window; once one has been seen the result stays true for
// this object's life, even if the window is mapped again.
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

// Selects SubstructureNotify on the root, so client messages sent to the root with that mask, as
// the window manager requests are, reach this connection too.
X11WindowManagerRequests::X11WindowManagerRequests (void* nativeWindowHandle)
    : display (XOpenDisplay (nullptr)),
      window ((unsigned long) (uintptr_t) nativeWindowHandle)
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

// Takes every queued ClientMessage off this connection, keeps those about the window in heard and
// counts the given type there; heard keeps earlier ones, so counts add up across calls, while
// messages about other windows are dropped.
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

// A plain 200×100 window at (40, 40) of a separate client, mapped at once, standing for another
// program's window; its connection lives as long as the object.
X11OtherProgramWindow::X11OtherProgramWindow()
    : display (XOpenDisplay (nullptr))
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr)
        return;

    window = XCreateSimpleWindow (connection, DefaultRootWindow (connection), 40, 40, 200, 100, 0, 0, 0);
    XSelectInput (connection, (Window) window, StructureNotifyMask);
    XMapWindow (connection, (Window) window);
    XSync (connection, False);
}

X11OtherProgramWindow::~X11OtherProgramWindow()
{
    if (auto* connection = static_cast<Display*> (display))
    {
        if (window != 0)
            XDestroyWindow (connection, (Window) window);

        XCloseDisplay (connection);
    }
}

// Waits up to 20 seconds, in 10 ms steps, for the window to become viewable, as a window manager
// that redirects maps decides when it is mapped; then sets the input focus on it with
// RevertToParent.
bool X11OtherProgramWindow::takeFocus()
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr || window == 0)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    while (! isX11WindowViewable ((unsigned long) window))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        // The poll only paces the loop: nothing is read here, as isX11WindowViewable asks through
        // a connection of its own.
        pollfd fd { ConnectionNumber (connection), POLLIN, 0 };
        ::poll (&fd, 1, 10);
    }

    XSetInputFocus (connection, (Window) window, RevertToParent, CurrentTime);
    XSync (connection, False);
    return true;
}

// The window's area with its border in root coordinates: translating (-border, -border) gives the
// outer top left, and the size adds the border twice. Example: a 400×300 window with a 1-pixel
// border whose inside starts at (10, 20) gives (9, 19, 402, 302). Empty when the attributes cannot
// be read.
juce::Rectangle<int> getX11WindowArea (unsigned long window)
{
    Connection connection;
    XWindowAttributes attributes {};

    if (connection.display == nullptr || window == 0
        || XGetWindowAttributes (connection.display, (Window) window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates (connection.display, (Window) window, attributes.root, -attributes.border_width,
                           -attributes.border_width, &x, &y, &child);
    return { x, y, attributes.width + 2 * attributes.border_width, attributes.height + 2 * attributes.border_width };
}

namespace
{
/** The process that made the window or, for a window manager's frame, its client. */
long findProcessId (Display* display, Window window, Atom pidAtom, int depth)
{
    // Returns the window's own _NET_WM_PID when it is non-zero, otherwise the first non-zero pid
    // found depth-first among its children; depth starts at 0 and only windows below 3 are
    // searched further, so windows down to three levels under the start are read. 0 when none is
    // found.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;

    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr)
    {
        const long pid = format == 32 && count == 1 ? (long) *reinterpret_cast<unsigned long*> (data) : 0;
        XFree (data);

        if (pid != 0)
            return pid;
    }

    Window root, parent;
    Window* children = nullptr;
    unsigned int childCount = 0;
    long pid = 0;

    if (depth < 3 && XQueryTree (display, window, &root, &parent, &children, &childCount) != 0)
        for (unsigned int i = 0; i < childCount && pid == 0; ++i)
            pid = findProcessId (display, children[i], pidAtom, depth + 1);

    if (children != nullptr)
        XFree (children);

    return pid;
}
} // namespace

// Walks the root's children bottom to top; after passing topLevel, each viewable input-output
// window's overlap with the area is added when its pid differs from processId. A window with no
// pid found gives 0, so it counts as another's unless processId is 0. The earlier error handler
// returns only after XSync, so errors from requests still in flight are ignored too.
juce::RectangleList<int> getX11AreasOfOthers (juce::Rectangle<int> area, unsigned long topLevel, long processId)
{
    Connection connection;
    juce::RectangleList<int> covered;

    if (connection.display == nullptr)
        return covered;

    // Windows of other processes come and go meanwhile: asking about one that has gone is
    // no error here.
    const auto previousHandler = XSetErrorHandler (ignoreError);
    auto* display = connection.display;
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        // The children of the root window come from the bottom of the stack to its top.
        bool above = false;

        for (unsigned int i = 0; i < count; ++i)
        {
            // topLevel itself is never added; if it is not a child of the root, above never turns
            // true and the list stays empty.
            if (children[i] == (Window) topLevel)
            {
                above = true;
                continue;
            }

            XWindowAttributes attributes {};

            if (! above || XGetWindowAttributes (display, children[i], &attributes) == 0
                || attributes.map_state != IsViewable || attributes.c_class == InputOnly)
                continue;

            // For a child of the root, x and y are its outer corner in root coordinates, so the
            // border only enlarges the size, twice.
            const auto common = area.getIntersection ({ attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                                        attributes.height + 2 * attributes.border_width });

            if (! common.isEmpty() && findProcessId (display, children[i], pidAtom, 0) != processId)
                covered.add (common);
        }
    }

    if (children != nullptr)
        XFree (children);

    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return covered;
}

// Viewable means mapped with every ancestor mapped; false for id 0 or when the attributes cannot
// be read.
bool isX11WindowViewable (unsigned long window)
{
    Connection connection;
    XWindowAttributes attributes {};
    return connection.display != nullptr && window != 0
        && XGetWindowAttributes (connection.display, (Window) window, &attributes) != 0
        && attributes.map_state == IsViewable;
}

// Reads the area from the root with XGetImage in ZPixmap format and converts each pixel through
// the image's channel masks into an opaque RGB image; no display, an empty area or a failed read
// give a null image.
juce::Image captureX11Screen (juce::Rectangle<int> area)
{
    Connection connection;

    if (connection.display == nullptr || area.isEmpty())
        return {};

    auto* picture = XGetImage (connection.display, DefaultRootWindow (connection.display), area.getX(), area.getY(),
                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (picture == nullptr)
        return {};

    // The channels as the server's visual lays them out in a pixel.
    const auto channel = [] (unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return (juce::uint8) 0;

        // The shift is the mask's lowest set bit, and the channel is then scaled to 0..255.
        // Example: mask 0xF800 with pixel 0xF800 gives shift 11, value 31, and 31 * 255 / 31 =
        // 255.
        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;

        return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
    };

    // Not cleared first, as the loops below write every pixel.
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (picture, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, picture->red_mask), channel (pixel, picture->green_mask),
                                                  channel (pixel, picture->blue_mask)));
        }
    }

    // Xlib's image is freed only once every pixel has been copied out of it.
    XDestroyImage (picture);
    return image;
}

namespace
{
/** Waits until the window manager sets the property on the test's window, which hears its
    property changes; then the window goes. */
bool waitForWindowManagerToSet (Display* display, Window window, Atom property)
{
    // Checks every 50 ms for up to 20 seconds for a PropertyNewValue of that property; other
    // property events on the window are taken and ignored. The window is destroyed whatever the
    // outcome, and XSync makes sure it is gone before the connection closes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    bool answered = false;

    while (! answered && std::chrono::steady_clock::now() < deadline)
    {
        XEvent event;

        if (XCheckTypedWindowEvent (display, window, PropertyNotify, &event))
        {
            answered = event.xproperty.atom == property && event.xproperty.state == PropertyNewValue;
            continue;
        }

        pollfd fd { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&fd, 1, 50);
    }

    XDestroyWindow (display, window);
    XSync (display, False);
    return answered;
}
} // namespace

// Makes a 1×1 throwaway window that listens to its own property changes and waits for the window
// manager to set a property on it, a round trip showing the manager runs and has handled earlier
// requests. False with no display or no answer within 20 seconds.
bool waitForX11WindowManager()
{
    Connection connection;
    auto* display = connection.display;

    if (display == nullptr)
        return false;

    const auto root = DefaultRootWindow (display);
    const auto window = XCreateSimpleWindow (display, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput (display, window, PropertyChangeMask);

    // A window manager that answers no EWMH request (twm) takes a window mapped where it asks
    // to be once it has handled what came before.
    if (! x11WindowManagerSupports ("_NET_REQUEST_FRAME_EXTENTS"))
    {
        XSizeHints hints {};
        // USPosition and USSize mark the place and size as the user's own, so the window manager
        // keeps them rather than choosing a place.
        hints.flags = USPosition | USSize;
        XSetWMNormalHints (display, window, &hints);
        XMapWindow (display, window);
        XFlush (display);
        // WM_STATE is the property the window manager sets on a client it manages, under the
        // ICCCM.
        return waitForWindowManagerToSet (display, window, XInternAtom (display, "WM_STATE", False));
    }

    // Any other sets the frame extents of an unmapped window that asks for them.
    XEvent request {};
    // data.l stays all zero: the request carries no arguments, only the window it is about.
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom (display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    // Sent to the root like any window manager request, while the window stays unmapped.
    XSendEvent (display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush (display);
    return waitForWindowManagerToSet (display, window, XInternAtom (display, "_NET_FRAME_EXTENTS", False));
}
