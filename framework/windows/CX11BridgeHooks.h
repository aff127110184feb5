#pragma once

// What the bridge's own files share, and nothing else includes: JUCE shows its X11 layer only
// to files that ask for the X headers before its own, so these files are built without the
// precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/windows/CX11Bridge.h"
#include "framework/windows/CX11BridgeProbe.h"

#include <X11/Xproto.h>

#include <array>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace x11
{
/** JUCE's connection; null without a display. */
::Display* getDisplay();

::Window windowOf (const juce::ComponentPeer& peer);

/** The program's window whose native window it is; null for another's. */
juce::ComponentPeer* findPeer (::Window window);

Atom getAtom (::Display* display, const char* name);

/** The 32-bit items of a window's property (of the type given, or of its own name's type),
    as Xlib hands them: longs. Empty when the window has none, or is gone. */
std::vector<unsigned long> readProperty (::Display* display, ::Window window, const char* name, Atom type, long count);

bool contains (const std::vector<unsigned long>& items, unsigned long item);

/** A rectangle of the root window's, in the server's pixels, in logical ones. */
juce::Rectangle<int> toLogical (juce::Rectangle<int> physical);

/** An offset or size in the window's own pixels, in logical ones. */
juce::Point<int> toLogical (juce::Point<int> physical, const juce::ComponentPeer& peer);

constexpr const char* netWmState = "_NET_WM_STATE";
constexpr const char* maximisedVertically = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char* maximisedHorizontally = "_NET_WM_STATE_MAXIMIZED_HORZ";
constexpr const char* frameExtents = "_NET_FRAME_EXTENTS";

/** The windows from this one up to the root's child (the top-level window: its frame, or
    itself when it is a child of the root), each told in turn until stopAt says to stop. The
    window the walk ended at, and the root; 0 when the server cannot tell (a window is gone). */
::Window walkUp (::Display* display, ::Window window, ::Window& root, const std::function<bool (::Window)>& stopAt = {});

/** Where the window sits in the server's tree now: the top-level window that holds it, the
    frame's area with its border, the window's area on the screen and where its parent's
    inside lies from the frame's corner, in the server's pixels. The window is read, then the
    frame, then the window again: the reading stands (read) only when the window did not move
    in between (no server grab). */
struct TreePlace
{
    ::Window frame = 0;
    bool read = false;
    juce::Rectangle<int> frameArea;
    int frameBorder = 0;
    juce::Rectangle<int> clientArea;
    int clientBorder = 0;
    juce::Point<int> parentInFrame;
};

TreePlace readTreePlace (::Display* display, ::Window window);

/** True when the window is shown, has the keyboard focus (itself or another window in its
    frame) and lies under no other window the window manager keeps: activating it would
    change nothing. False whenever the server cannot tell. */
bool isActiveOnTop (::Display* display, ::Window window);
} // namespace x11

/** JUCE's event loop reads its connection through xPending and takes every event of it
    through xNextEvent, JUCE moves and resizes its windows through xMoveResizeWindow, writes
    their size hints through xSetWMNormalHints and asks the window manager to activate them
    through xSendEvent, on the message thread and inside its X lock; the hooks stand before
    all five, for the windows watched. Each new watch or listener checks that JUCE's table
    still holds them, and puts them back when it does not. Every event that enters Xlib's
    queue passes the converter hooked for its type, whoever reads it from the connection.

    The table, the registry and the hooks are in CX11Bridge.cpp; what the notices make of
    the events, in CX11BridgeNotices.cpp. */
struct CX11Bridge::Hooks
{
    using Converter = Bool (*) (::Display*, XEvent*, xEvent*);

    std::vector<Watch*> watches;
    std::vector<QuietActivation*> quietActivations;
    juce::X11Symbols::XPending countPending = nullptr;
    juce::X11Symbols::XNextEvent takeNextEvent = nullptr;
    juce::X11Symbols::XMoveResizeWindow moveResizeWindow = nullptr;
    juce::X11Symbols::XSetWMNormalHints setNormalHints = nullptr;
    juce::X11Symbols::XSendEvent sendEvent = nullptr;

    /** The size hints JUCE last wrote for each watched window: it writes the place
        (setBounds) and the limits (updateConstraints, also at each notice of the window's
        place it handles) apart, each write taking the other out; the hints that go out hold
        both, the place from the last write that had one. */
    std::map<::Window, XSizeHints> written;

    /** Xlib's own converters, by event type, of the display the hooks are on. */
    ::Display* convertersDisplay = nullptr;
    std::array<Converter, 128> converters {};

    /** Told from whatever thread reads the connection. */
    std::mutex listenersLock;
    std::vector<QueueListener*> listeners;

    CX11BridgeProbe::MoveObserver moveObserver;
    CX11BridgeProbe::HintsObserver hintsObserver;

    static Hooks& get();

    /** Puts the hooks into JUCE's table, unless they are there still; false when the table
        lacks an entry. */
    static bool install();

    /** Whether a watch is on the peer's window. */
    bool isWatched (const juce::ComponentPeer* peer) const;

    // The hooks.
    static int pending (::Display* display);
    static int nextEvent (::Display* display, XEvent* event);
    static Bool converted (::Display* display, XEvent* event, xEvent* wire);
    static void moveResize (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height);
    static void normalHints (::Display* display, ::Window window, XSizeHints* hints);
    static Status message (::Display* display, ::Window destination, Bool propagate, long mask, XEvent* event);

    /** The place in the size hints written last for a watched window, made the corner a
        request asks for: JUCE writes the client's corner there, and a window manager that
        places a new window from its hints (i3) would put the frame there. */
    void placeHints (::Display* display, ::Window window, int x, int y);

    /** A move or resize that goes out as it is, heard by the probe. */
    static void send (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height);

    /** Where a window sits in the server's tree, read once for all the watches of one event. */
    struct TreeReading
    {
        ::Display* display;
        ::Window window = 0;
        std::optional<x11::TreePlace> place;

        const x11::TreePlace& of (::Window w);
    };

    /** The event JUCE's loop took, told to every watch it is about, before JUCE handles it. */
    void hear (::Display* display, const XEvent& event);
    static void hear (::Display* display, TreeReading& tree, Watch& watch, const XEvent& event);

    /** The keyboard focus came into one of the program's windows: JUCE keeps the modifier
        keys from the key events its windows get, and a key let go meanwhile (under the
        window manager's grab of Alt+F4, or in another window) would stay held for it, so
        they are read from the server afresh. Also when a grab ends. */
    static void refreshModifierKeys (::Display* display, const XFocusChangeEvent& focus);

    /** Into a new parent: the frame is found in the server's tree. */
    static void heardReparent (TreeReading& reading, Watch& watch, juce::ComponentPeer& peer);

    /** Inside the event loop's own reading and taking: what enters the queue then, it takes. */
    static inline thread_local int takingForEventLoop = 0;

    struct ScopedTaking
    {
        ScopedTaking() { ++takingForEventLoop; }
        ~ScopedTaking() { --takingForEventLoop; }
    };
};
