#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Makes X protocol errors harmless in the test process, as they are in the application:
    JUCE installs its quiet handler only in a standalone application, and Xlib's default one
    ends the process, for instance when a window that another test process just closed is
    looked at while tests run in parallel on one display. */
void ignoreX11Errors();

/** The size of a native window as the X server has it, for checks that must not trust
    JUCE's own idea of the window. False when the server cannot tell. */
bool getX11WindowSize (void* nativeWindowHandle, int& width, int& height);

/** Where the X server has put the top-left corner of a native window's client area, in root
    window coordinates. False when the server cannot tell. */
bool getX11WindowPosition (void* nativeWindowHandle, int& x, int& y);

/** True while a window of the process with this title is mapped on the screen: how a test
    sees that a program it started shows a box. */
bool isX11WindowShowing (long processId, const char* title);

/** Asks a window to close as the window manager does when its title bar's close button is
    clicked: the WM_DELETE_WINDOW message of the window manager's protocols. */
void sendX11CloseRequest (void* nativeWindowHandle);

/** The window that holds a native window on the screen: the window manager's frame around
    it, or the window itself when it has none. 0 when the server cannot tell. */
unsigned long getX11TopLevelWindow (void* nativeWindowHandle);

/** The smallest client size a window asks the window manager for (its size hints). False when
    it asks for none. */
bool getX11MinimumSize (void* nativeWindowHandle, int& width, int& height);

/** Whether a window's size hints say that the place it asks for is the user's (USPosition),
    which a window manager keeps to when it takes the window. */
bool asksX11ForAUserPlace (void* nativeWindowHandle);

/** Asks the window manager to give a window's client area this size, as a pager or the user
    dragging a border does (the window manager applies the window's size hints). */
void askX11WindowManagerToResize (void* nativeWindowHandle, int width, int height);

/** Asks the window manager to move a window, as a pager or the user dragging its title bar does. */
void askX11WindowManagerToMove (void* nativeWindowHandle, int x, int y);

/** Asks the window manager to bring a window back and give it the focus, as a taskbar or a
    pager does when the window is clicked there (_NET_ACTIVE_WINDOW): an iconified window is
    restored. */
void askX11WindowManagerToActivate (void* nativeWindowHandle);

/** Asks the window manager to iconify a window, as a pager does, or the window itself
    (WM_CHANGE_STATE): what the window manager does then is what it does for its frame's
    minimise button. */
void askX11WindowManagerToIconify (void* nativeWindowHandle);

/** Asks the window manager to zoom a window or take its zoom back (maximised both ways), as a
    pager does, or the frame's maximise button. */
void askX11WindowManagerToMaximise (void* nativeWindowHandle, bool maximised);

/** True while the window manager keeps the window maximised both ways (its _NET_WM_STATE). */
bool isX11WindowMaximised (void* nativeWindowHandle);

/** True while the window's _NET_WM_STATE holds the state (_NET_WM_STATE_SHADED, say). */
bool hasX11WindowState (void* nativeWindowHandle, const char* state);

/** Asks the window manager to add the state to the window or take it away (_NET_WM_STATE),
    as a pager or the frame's buttons do. */
void askX11WindowManagerToChangeState (void* nativeWindowHandle, const char* state, bool add);

/** Asks the window manager to show another desktop (_NET_CURRENT_DESKTOP), as a pager does. */
void askX11WindowManagerToShowDesktop (int desktop);

/** The desktop shown (_NET_CURRENT_DESKTOP); -1 when the window manager keeps none. */
int getX11CurrentDesktop();

/** Whether the window manager says it keeps the state or answers the message (_NET_SUPPORTED). */
bool x11WindowManagerSupports (const char* atomName);

/** True while the window manager keeps the window iconified (its WM_STATE). */
bool isX11WindowIconic (void* nativeWindowHandle);

/** The window's client area on the screen, in root window coordinates, and whether the
    window manager's frame around it holds it whole (it does not while the window manager
    slides or shrinks the frame for an effect). Empty when the server cannot tell. */
juce::Rectangle<int> getX11ClientArea (void* nativeWindowHandle, bool& heldByFrame);

/** Waits, without running the program's message loop, until the window manager is in the
    middle of an effect on the window (its frame does not hold the client area whole, as
    while openbox slides a restored window's frame up from below the screen), so that its
    notices wait unread on the program's connection. It hears the frame's moves on a
    connection of its own and sleeps in between. False when none is seen in time. */
bool waitForX11WindowEffect (void* nativeWindowHandle, int timeoutMs);

/** The window manager of the test's display, found when made (before the effect to catch,
    as finding it takes a while), which pause() stops (SIGSTOP) at once, so that whatever it
    is in the middle of (a slide) stays as it is; it goes on when resumed, or when this goes. */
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

private:
    int process = 0;
    bool paused = false;

    JUCE_DECLARE_NON_COPYABLE (X11WindowManagerProcess)
};

/** Tells a window that the window manager moved it, as the window manager does when it moves
    a window's frame (a synthetic ConfigureNotify): the window reads its place from the
    server then, wherever the frame is at that moment. */
void sendX11MoveNotice (void* nativeWindowHandle);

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

/** A window of another program (a connection of the test's own), mapped while it lives:
    it can take the keyboard focus away from the program's windows. */
class X11OtherProgramWindow
{
public:
    X11OtherProgramWindow();
    ~X11OtherProgramWindow();

    /** Gives it the focus once the window manager has mapped it; false when it never was. */
    bool takeFocus();

private:
    void* display;
    unsigned long window = 0;

    JUCE_DECLARE_NON_COPYABLE (X11OtherProgramWindow)
};

/** Where a window (a top-level one, its frame included) is on the screen, in root window
    coordinates; empty when the server cannot tell. */
juce::Rectangle<int> getX11WindowArea (unsigned long window);

/** The parts of the area (root coordinates) that windows of other processes, stacked above
    the top-level window, cover: what the screen shows there is not the program's (tests run
    in parallel on one display). */
juce::RectangleList<int> getX11AreasOfOthers (juce::Rectangle<int> area, unsigned long topLevel, long processId);

/** True while the window exists and is mapped (with the ones above it). */
bool isX11WindowViewable (unsigned long window);

/** What the screen shows in the area (root window coordinates), read from the X server: the
    pixels a user sees, whichever window drew them. */
juce::Image captureX11Screen (juce::Rectangle<int> area);

/** Returns once the window manager has handled every request that reached it before the
    call (it answers a request of the test's own, as it handles requests in order), so that
    everything it was going to do about them has been sent. One that gives no frame extents
    (twm) answers by taking a small window of the test's own. False when no window manager
    answered within a generous time. */
bool waitForX11WindowManager();
