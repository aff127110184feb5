#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>
#include <optional>

/** The program's one way into JUCE's X11 layer, for what JUCE's public interface does not
    tell or do: what waits in Xlib's queue, the notices the window manager sends about a
    window, the window manager's own view of a window (its frame, its state) and the window
    manager's messages.

    Written against JUCE 7.0.5 (Debian's juce-modules-source), whose X11 layer is internal
    and shown only to a file that asks for the X headers before JUCE's own. It relies on:
    - juce::XWindowSystem::getInstanceWithoutCreating(), getDisplay(), updateConstraints();
    - juce::XWindowSystemUtilities::ScopedXLock, GetXProperty, Atoms::getCreating();
    - juce::X11Symbols::getInstance(), the Xlib functions JUCE loaded, which JUCE calls
      through that table: xPending and xNextEvent, through which its event loop reads the
      connection and takes every event of it (XWindowSystem::initialiseXDisplay,
      handleExposeEvent), xMoveResizeWindow, through which it moves and resizes its
      windows (XWindowSystem::setBounds), xSetWMNormalHints, through which it writes
      their size hints, and xSendEvent, through which it asks the window manager to
      activate a window it brings to the front (XWindowSystem::toFront, at every click in
      a window: Component::internalMouseDown), all replaceable in the table;
    - JUCE loading the same libX11 the program links, whose converters of events from the
      wire (XESetWireToEvent) see every event that enters the queue;
    - XWindowSystem::setBounds writing the size hints (WM_NORMAL_HINTS) with the place
      alone just before it moves the window, and updateConstraints (called also whenever
      JUCE handles a notice of the window's place) with the limits alone;
    - JUCE's connection hearing the structure of the root window's children (it selects
      SubstructureNotify on the root), so that the window manager's frames' moves reach it;
    - juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(), which runs the handler
      JUCE's event loop keeps for a file descriptor (juce_linux_EventLoopInternal.h);
    - the native handle of a window's peer being its X window, a peer's frame
      (getFrameSizeIfPresent) being the one JUCE counts in the places it asks for, and a
      peer's bounds being logical pixels that juce::Displays turns into the server's pixels.
    The hooks and their registry are in CX11Bridge.cpp, the notices in CX11BridgeNotices.cpp,
    the readings of the server in CX11BridgeServer.cpp and the window manager's word and the
    requests to it in CX11BridgeWindowManager.cpp; CX11BridgeHooks.h is what they share.
    Every window of ours is named by its peer. Without an X display every call does nothing
    and answers as for no window. */
class CX11Bridge
{
    /** The functions put in JUCE's table of Xlib functions, and what they serve. */
    struct Hooks;

public:
    /** True when events wait in Xlib's queue while the connection has nothing to read: the
        display's handler, which JUCE runs only when the connection is readable, would not
        run for them. */
    static bool hasUnseenEvents();

    /** Runs the display's handler, which reads the whole queue, when events wait unseen. */
    static void handleUnseenEvents();

    /** Hears events enter Xlib's queue through a call other than JUCE's event loop taking
        them (a flush, a query's answer), for its lifetime: such events wait unseen when
        nothing more arrives. entered runs on the thread that made the call, inside Xlib's
        lock: it may post a message and do nothing else. */
    class QueueListener
    {
    public:
        explicit QueueListener (std::function<void()> entered);
        ~QueueListener();

    private:
        friend struct CX11Bridge::Hooks;

        std::function<void()> entered;

        JUCE_DECLARE_NON_COPYABLE (QueueListener)
    };

    /** Tells the window manager a watched window's size limits again, as JUCE does only when
        the window moves or JUCE hears where it is. Whoever writes them, the size hints of a
        watched window keep the place it last asked for beside the limits (JUCE writes each
        alone, taking the other out): a window manager places a new window where it asked
        only while they say so (openbox centres it otherwise, twm asks the user). */
    static void updateSizeHints (juce::ComponentPeer& peer);

    //==============================================================================
    /** A notice about a watched window, in the order the server sent them. Areas are in
        logical pixels. */
    struct Notice
    {
        enum class Kind
        {
            /** The window was made anew (JUCE made a new native window for it), or the watch
                began: nothing told before holds. */
            started,
            /** The window's area inside its own border (border): relative to its parent, or
                (fromWindowManager) the place the window manager gives it on the screen, frame
                not counted. */
            configured,
            /** The area of the window that holds ours on the screen (the window manager's
                frame), border included, relative to the root window. */
            frameConfigured,
            /** The window went into another parent, read from the server as it stands then:
                frameArea and clientArea when the frame holds the window (empty when it has
                none, or when the two readings did not agree), where the parent lies in the
                frame and the window's own border (when the readings agreed). A reading that
                failed or disagreed is made again, and told again, at the next notice. */
            reparented,
            mapped,
            unmapped,
            /** One of the window manager's properties of the window changed. */
            propertyChanged,
            /** The keyboard focus came into the window (or a window inside it), or left it
                (focused false); not told for a keyboard grab's passing change. */
            focusChanged
        };

        enum class Property
        {
            none,
            wmState,        // WM_STATE
            netWmState,     // _NET_WM_STATE
            frameExtents,   // _NET_FRAME_EXTENTS
            desktop         // _NET_WM_DESKTOP
        };

        Kind kind = Kind::started;
        bool fromWindowManager = false;
        juce::Rectangle<int> area;
        int border = 0;                      // configured, reparented: the window's own X border
        Property property = Property::none;
        bool focused = false;

        // reparented:
        bool framed = false;                 // into a window of the window manager's
        juce::Rectangle<int> frameArea;      // the frame, border included, on the screen
        int frameBorder = 0;                 // the frame's own X border (frameConfigured too)
        juce::Rectangle<int> clientArea;     // the window on the screen
        std::optional<juce::Point<int>> parentInFrame; // the parent's inside, from the frame's corner
    };

    /** What JUCE asks the server for a watched window: the client area it means (its own
        frame taken back out), in logical pixels. The answer: where the frame's top left is to
        go (logical pixels), or nothing when the request is not to go out at all. */
    using MoveDecision = std::function<std::optional<juce::Point<int>> (juce::Rectangle<int> clientArea)>;

    /** Hears the notices about a window and its frame, and decides JUCE's moves of it (a
        watch without a decision only hears), for its lifetime; the window outlives it. The
        window's native window is looked up anew at each notice: JUCE makes a new one at times.
        JUCE calls the functions on the message thread, inside its X lock: notices as its event
        loop takes them, before JUCE handles them; decisions as JUCE asks for a place. They may
        read the server through this class, but must not move or change components. */
    class Watch
    {
    public:
        Watch (juce::Component& window, std::function<void (const Notice&)> onNotice, MoveDecision decideMove);
        ~Watch();

    private:
        friend struct CX11Bridge::Hooks;

        juce::Component& window;
        std::function<void (const Notice&)> onNotice;
        MoveDecision decideMove;
        unsigned long heardWindow = 0;  // the native window the notices are about
        unsigned long frameWindow = 0;  // the top-level window that holds it; 0 when unknown
        bool treeUnread = false;        // the last reading of the tree failed or disagreed

        JUCE_DECLARE_NON_COPYABLE (Watch)
    };

    /** For its lifetime, a request to activate the window (_NET_ACTIVE_WINDOW) while it is
        shown, has the focus and lies under no other managed window does not go out: it would
        change nothing. JUCE makes one whenever it brings a window to the front, at every
        click in it, before the click opens a popup menu; a window manager that stacks the
        windows without a frame (cwm) then raises the window above the menu just opened,
        and JUCE closes its menus at that notice. For windows with menus; the window outlives
        it. */
    class QuietActivation
    {
    public:
        explicit QuietActivation (juce::Component& window);
        ~QuietActivation();

    private:
        friend struct CX11Bridge::Hooks;

        juce::Component& window;

        JUCE_DECLARE_NON_COPYABLE (QuietActivation)
    };

    //==============================================================================
    /** The window manager's state of the window, as its properties say now. */
    struct WindowManagerState
    {
        bool managed = false;     // WM_STATE set: the window manager took the window
        bool normal = false;      // WM_STATE Normal: shown
        bool iconic = false;      // WM_STATE Iconic: minimised, shaded or on another desktop
        bool maximised = false;   // _NET_WM_STATE maximised both ways: the zoom
        bool maximisedVertically = false;
        bool maximisedHorizontally = false;
        bool fullScreen = false;  // _NET_WM_STATE_FULLSCREEN
        bool hidden = false;      // _NET_WM_STATE_HIDDEN
        bool shaded = false;      // _NET_WM_STATE_SHADED
        bool onCurrentDesktop = true;
    };

    static WindowManagerState readWindowManagerState (juce::ComponentPeer& peer);

    /** The window's frame as the window manager says it (_NET_FRAME_EXTENTS), in logical
        pixels; nothing while it says none. JUCE reads it once and keeps it. */
    static std::optional<juce::BorderSize<int>> readFrameExtents (juce::ComponentPeer& peer);

    /** Whether the window manager says it keeps the state or answers the message (its
        _NET_SUPPORTED). */
    static bool windowManagerSupports (const char* atomName);

    /** True when the keyboard focus is in a window of another program: not in one of the
        program's windows, and not nowhere. */
    static bool isFocusWithAnotherProgram();

    /** Whether the window manager keeps windows maximised both ways: one that does not
        (twm) zooms nothing. */
    static bool windowManagerMaximises();

    /** Zooms the window or takes the zoom back through the window manager, which keeps the
        place to return to (managed), or gives a window the window manager has not taken yet
        the state to start in, which it reads when it takes the window (not managed). */
    static void setMaximised (juce::ComponentPeer& peer, bool maximised, bool managed);

    /** Puts the window's frame at the point (logical pixels) and gives the window the size,
        as a request of the window's own, whatever JUCE thinks of its place. */
    static void askForPlace (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft, juce::Point<int> clientSize);

    /** Asks the window manager to put the window's frame at the point (logical pixels), as
        _NET_MOVERESIZE_WINDOW from the window's own client. */
    static void askWindowManagerToMoveFrame (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft);

private:
    /** Sends a client message about the window to the window manager, from the window's own
        client, with its data fields. */
    static void sendToWindowManager (juce::ComponentPeer& peer, const char* messageType, std::initializer_list<long> data);

    friend class CX11BridgeProbe;
};
