#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <optional>

/** The program's one way into JUCE's X11 layer, for what JUCE's public interface does not
    tell or do: what waits in Xlib's queue, the window manager's own view of a window (its
    frame, its place, whether it is zoomed or iconified) and the window manager's messages.

    Written against JUCE 7.0.5 (Debian's juce-modules-source), whose X11 layer is internal
    and shown only to a file that asks for the X headers before JUCE's own. It relies on:
    - juce::XWindowSystem::getInstanceWithoutCreating(), getDisplay(), updateConstraints();
    - juce::XWindowSystemUtilities::ScopedXLock, GetXProperty, Atoms::getCreating();
    - juce::X11Symbols::getInstance(), the Xlib functions JUCE loaded;
    - juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(), which runs the handler
      JUCE's event loop keeps for a file descriptor (juce_linux_EventLoopInternal.h);
    - X11Symbols::xMoveResizeWindow being the one call through which JUCE moves and resizes
      its windows (XWindowSystem::setBounds), replaceable in JUCE's table;
    - the native handle of a window's peer being its X window, and a peer's bounds being
      logical pixels that juce::Displays turns into the physical pixels the server uses.
    Without an X display every call does nothing and answers as for no window. */
class CX11Bridge
{
public:
    /** True when events wait in Xlib's queue while the connection has nothing to read: the
        display's handler, which JUCE runs only when the connection is readable, would not
        run for them. */
    static bool hasUnseenEvents();

    /** Runs the display's handler, which reads the whole queue, when events wait unseen. */
    static void handleUnseenEvents();

    /** Tells the window manager the window's size limits again, as JUCE does only when the
        window moves or changes its size. */
    static void updateSizeHints (juce::ComponentPeer& peer);

    /** The window's frame as the window manager has it now (_NET_FRAME_EXTENTS), in logical
        pixels; JUCE reads it once and keeps it. Nothing while the window has none. */
    static std::optional<juce::BorderSize<int>> readFrame (juce::ComponentPeer& peer);

    /** The window's client area where the server has it now, in logical pixels, and whether
        the top-level window around it (the window manager's frame) holds it whole: it does
        not while the window manager slides or shrinks the frame for an effect. Empty when
        the server cannot tell. */
    static juce::Rectangle<int> readClientArea (juce::ComponentPeer& peer, bool& heldByFrame);

    /** True while the window manager has the window in its normal state (WM_STATE): framed,
        placed and mapped, neither iconified nor withdrawn. */
    static bool isInNormalState (juce::ComponentPeer& peer);

    /** True while the window manager keeps the window maximised both ways (_NET_WM_STATE):
        the zoom, however it was asked for. */
    static bool isMaximised (juce::ComponentPeer& peer);

    /** Zooms the mapped window or takes the zoom back through the window manager, which
        keeps the place to return to. */
    static void setMaximised (juce::ComponentPeer& peer, bool maximised);

    /** Asks the window manager to put the window's frame at the point (logical pixels), as
        _NET_MOVERESIZE_WINDOW from the window's own client. */
    static void askWindowManagerToMoveFrame (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft);

    /** Says whether a move JUCE asks for a window may go to the server: JUCE sends a window
        its own idea of its place again at the first paint after its picture has gone unused
        for three seconds, whatever the window manager is doing with the window then. */
    using MoveFilter = std::function<bool()>;

    /** Puts the filter on JUCE's moves of the window (a peer's native handle), or takes it
        off (an empty one). */
    static void setMoveFilter (void* nativeWindowHandle, MoveFilter filter);

    /** Hears every move of a window that goes to the server: the window, the place (the
        frame's top left when JUCE knows the frame, physical pixels) and the client area's
        size. An empty function stops it. For tests. */
    using MoveObserver = std::function<void (unsigned long window, juce::Rectangle<int> area)>;
    static void setMoveObserver (MoveObserver observer);

    /** Sends a client message about a window to the window manager (through the root
        window, as pagers, taskbars and the window's own client do), with its data fields.
        display: an Xlib Display of the caller's own, or null for JUCE's connection. */
    static void sendToWindowManager (void* display, unsigned long window, const char* messageType,
                                     std::initializer_list<long> data);
};
