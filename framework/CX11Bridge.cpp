// JUCE shows its X11 layer only to files that ask for the X headers before its own: this
// file is built without the precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "framework/CX11Bridge.h"
#include "framework/CX11BridgeProbe.h"

#include <X11/Xproto.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <poll.h>
#include <vector>

// Xlib declares it in Xlibint.h, whose min and max macros break C++.
extern "C" Bool (*XESetWireToEvent (Display*, int, Bool (*) (Display*, XEvent*, xEvent*))) (Display*, XEvent*, xEvent*);

namespace
{
::Display* getDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

::Window windowOf (const juce::ComponentPeer& peer)
{
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

juce::ComponentPeer* findPeer (::Window window)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && windowOf (*peer) == window)
            return peer;

    return nullptr;
}

const juce::Displays& getDisplays()
{
    return juce::Desktop::getInstance().getDisplays();
}

Atom getAtom (::Display* display, const char* name)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
}

/** The 32-bit items of a window's property (of the type given, or of its own name's type),
    as Xlib hands them: longs. Empty when the window has none, or is gone. */
std::vector<unsigned long> readProperty (::Display* display, ::Window window, const char* name, Atom type, long count)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto atom = getAtom (display, name);
    juce::XWindowSystemUtilities::GetXProperty property (display, window, atom, 0, count, false,
                                                         type == None ? atom : type);
    std::vector<unsigned long> items;

    if (property.success && property.actualFormat == 32 && property.data != nullptr)
        for (unsigned long i = 0; i < property.numItems; ++i)
            items.push_back (reinterpret_cast<const unsigned long*> (property.data)[i]);

    return items;
}

bool contains (const std::vector<unsigned long>& items, unsigned long item)
{
    return std::find (items.begin(), items.end(), item) != items.end();
}

constexpr const char* netWmState = "_NET_WM_STATE";
constexpr const char* maximisedVertically = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char* maximisedHorizontally = "_NET_WM_STATE_MAXIMIZED_HORZ";
constexpr const char* frameExtents = "_NET_FRAME_EXTENTS";
constexpr unsigned long allDesktops = 0xFFFFFFFF;

/** A rectangle of the root window's, in the server's pixels, in logical ones. */
juce::Rectangle<int> toLogical (juce::Rectangle<int> physical)
{
    return getDisplays().physicalToLogical (physical);
}

/** An offset or size in the window's own pixels, in logical ones. */
juce::Point<int> toLogical (juce::Point<int> physical, const juce::ComponentPeer& peer)
{
    const auto scale = peer.getPlatformScaleFactor();
    return { juce::roundToInt (physical.x / scale), juce::roundToInt (physical.y / scale) };
}

/** Where the window sits in the server's tree now: the top-level window that holds it (its
    frame, or itself when it is a child of the root), the frame's area with its border, the
    window's area on the screen and where its parent's inside lies from the frame's corner,
    in the server's pixels. The window is read, then the frame, then the window again: the
    reading stands only when the window did not move in between (no server grab). */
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

/** The top-level window that holds the window (its frame, or itself when it is a child of
    the root), and the root; 0 when the server cannot tell (the window is gone). */
::Window findTopLevel (::Display* display, ::Window window, ::Window& root)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    for (auto current = window;;)
    {
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, current, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x->xFree (children);

        if (parent == root || parent == 0)
            return current;

        current = parent;
    }
}

TreePlace readTreePlace (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    TreePlace place;
    ::Window root = 0;
    place.frame = findTopLevel (display, window, root);

    if (place.frame == 0)
        return {};

    unsigned int clientBorder = 0;
    const auto readClient = [&] (juce::Rectangle<int>& area, juce::Point<int>& inParent) {
        ::Window child = 0, geometryRoot = 0;
        int left = 0, top = 0, rootX = 0, rootY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        if (x->xGetGeometry (display, window, &geometryRoot, &left, &top, &width, &height, &border, &depth) == 0
            || x->xTranslateCoordinates (display, window, root, 0, 0, &rootX, &rootY, &child) == 0)
            return false;

        area = { rootX, rootY, (int) width, (int) height };
        inParent = { left + (int) border, top + (int) border };
        clientBorder = border;
        return true;
    };

    juce::Rectangle<int> first, again;
    juce::Point<int> inParent, inParentAgain;
    ::Window frameRoot = 0;
    int frameX = 0, frameY = 0;
    unsigned int frameWidth = 0, frameHeight = 0, frameBorder = 0, depth = 0;

    if (! readClient (first, inParent)
        || x->xGetGeometry (display, place.frame, &frameRoot, &frameX, &frameY, &frameWidth, &frameHeight, &frameBorder, &depth) == 0
        || ! readClient (again, inParentAgain) || again != first || inParentAgain != inParent)
        return place;

    place.read = true;
    place.frameArea = { frameX, frameY, (int) (frameWidth + 2 * frameBorder), (int) (frameHeight + 2 * frameBorder) };
    place.frameBorder = (int) frameBorder;
    place.clientArea = first;
    place.clientBorder = (int) clientBorder;
    place.parentInFrame = first.getPosition() - inParent - place.frameArea.getPosition();
    return place;
}

/** True when the window is shown, has the keyboard focus (itself or another window in its
    frame) and lies under no other window the window manager keeps: activating it would
    change nothing. False whenever the server cannot tell. */
bool isActiveOnTop (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes {};

    if (x->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
        || contains (readProperty (display, window, netWmState, XA_ATOM, 64), getAtom (display, "_NET_WM_STATE_HIDDEN")))
        return false;

    ::Window focus = 0, root = 0;
    int revertTo = 0;
    x->xGetInputFocus (display, &focus, &revertTo);

    const auto topLevel = findTopLevel (display, window, root);

    if (focus == None || focus == PointerRoot || (focus != window && findTopLevel (display, focus, root) != topLevel))
        return false;

    ::Window treeRoot = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (topLevel == 0 || x->xQueryTree (display, root, &treeRoot, &parent, &children, &count) == 0)
        return false;

    // Bottom to top: what lies above counts unless unmapped or unmanaged (menus, tooltips).
    bool found = false, covered = false;

    for (unsigned int i = 0; i < count && ! covered; ++i)
    {
        if (children[i] == topLevel)
            found = true;
        else if (found)
            covered = x->xGetWindowAttributes (display, children[i], &attributes) == 0
                      || (attributes.map_state == IsViewable && ! attributes.override_redirect);
    }

    if (children != nullptr)
        x->xFree (children);

    return found && ! covered;
}

CX11BridgeProbe::MoveObserver moveObserver;
CX11BridgeProbe::HintsObserver hintsObserver;

/** The flags of WM_NORMAL_HINTS that give the window's place, as JUCE writes them alone. */
constexpr long placeFlags = USPosition | USSize | PPosition | PSize;
} // namespace

//==============================================================================
/** JUCE's event loop reads its connection through xPending and takes every event of it
    through xNextEvent, JUCE moves and resizes its windows through xMoveResizeWindow, writes
    their size hints through xSetWMNormalHints and asks the window manager to activate them
    through xSendEvent, on the message thread and inside its X lock; the hooks stand before
    all five, for the windows watched. Each new watch or listener checks that JUCE's table
    still holds them, and puts them back when it does not. Every event that enters Xlib's
    queue passes the converter hooked for its type, whoever reads it from the connection. */
struct CX11Bridge::Hooks
{
    using Converter = Bool (*) (::Display*, XEvent*, xEvent*);

    std::vector<Watch*> watches;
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

    /** Inside the event loop's own reading and taking: what enters the queue then, it takes. */
    static inline thread_local int takingForEventLoop = 0;

    struct ScopedTaking
    {
        ScopedTaking() { ++takingForEventLoop; }
        ~ScopedTaking() { --takingForEventLoop; }
    };

    /** Whether a watch is on the peer's window. */
    bool isWatched (const juce::ComponentPeer* peer) const
    {
        return peer != nullptr
               && std::any_of (watches.begin(), watches.end(), [peer] (Watch* w) { return w->window.getPeer() == peer; });
    }

    static Hooks& get()
    {
        // Never destroyed: Xlib converts events until JUCE closes the display, which may be
        // among the program's last acts.
        static auto& hooks = *new Hooks();
        return hooks;
    }

    /** Puts the hook into the table's entry, unless it is there still, and keeps what the
        entry held to call on. */
    template <typename Function>
    static void hook (Function& entry, Function& original, Function replacement)
    {
        if (entry != replacement)
        {
            original = entry;
            entry = replacement;
        }
    }

    static bool install()
    {
        auto& hooks = get();
        auto* table = juce::X11Symbols::getInstance();

        if (table->xPending == nullptr || table->xNextEvent == nullptr || table->xMoveResizeWindow == nullptr
            || table->xSetWMNormalHints == nullptr || table->xSendEvent == nullptr)
            return false;

        hook (table->xPending, hooks.countPending, &pending);
        hook (table->xNextEvent, hooks.takeNextEvent, &nextEvent);
        hook (table->xMoveResizeWindow, hooks.moveResizeWindow, &moveResize);
        hook (table->xSetWMNormalHints, hooks.setNormalHints, &normalHints);
        hook (table->xSendEvent, hooks.sendEvent, &message);

        if (auto* display = getDisplay(); display != nullptr && display != hooks.convertersDisplay)
        {
            // Inside Xlib's lock: no event is converted meanwhile.
            juce::XWindowSystemUtilities::ScopedXLock lock;

            // 0 and 1 are errors and replies, never queued.
            for (int type = 2; type < (int) hooks.converters.size(); ++type)
                if (const auto original = XESetWireToEvent (display, type, &converted); original != &converted)
                    hooks.converters[(size_t) type] = original;

            hooks.convertersDisplay = display;
        }

        return true;
    }

    static int pending (::Display* display)
    {
        const ScopedTaking taking;
        return get().countPending (display);
    }

    static int nextEvent (::Display* display, XEvent* event)
    {
        const auto result = [&] {
            const ScopedTaking taking;
            return get().takeNextEvent (display, event);
        }();

        JUCE_ASSERT_MESSAGE_THREAD
        get().hear (display, *event);
        return result;
    }

    /** An event enters the queue: Xlib converts it from the wire, inside its lock. */
    static Bool converted (::Display* display, XEvent* event, xEvent* wire)
    {
        auto& hooks = get();
        const auto original = hooks.converters[(size_t) (wire->u.u.type & 0x7f)];

        if (original == nullptr)
            return False;

        const auto result = original (display, event, wire);

        if (takingForEventLoop == 0)
        {
            const std::lock_guard<std::mutex> lock (hooks.listenersLock);

            for (auto* listener : hooks.listeners)
                listener->entered();
        }

        return result;
    }

    static void moveResize (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        auto& hooks = get();
        auto* peer = findPeer (window);

        const auto watch = std::find_if (hooks.watches.begin(), hooks.watches.end(), [&] (Watch* w) {
            return peer != nullptr && w->decideMove && w->window.getPeer() == peer;
        });

        if (peer != nullptr && watch != hooks.watches.end())
        {
            // The client area JUCE means: it asks for its own idea of the frame's corner.
            auto physical = juce::Rectangle<int> (x, y, (int) width, (int) height);

            if (const auto frame = peer->getFrameSizeIfPresent())
            {
                const auto scaled = frame->multipliedBy (peer->getPlatformScaleFactor());
                physical.translate (scaled.getLeft(), scaled.getTop());
            }

            const auto meant = toLogical (physical);
            const auto decision = (*watch)->decideMove (meant);

            if (! decision)
            {
                if (moveObserver)
                    moveObserver (*peer, { meant, {} });

                return;
            }

            if (moveObserver)
                moveObserver (*peer, { meant, juce::Rectangle<int> (decision->x, decision->y, meant.getWidth(), meant.getHeight()) });

            const auto corner = getDisplays().logicalToPhysical (*decision);
            get().moveResizeWindow (display, window, corner.x, corner.y, width, height);
            return;
        }

        send (display, window, x, y, width, height);
    }

    static void normalHints (::Display* display, ::Window window, XSizeHints* hints)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        auto& hooks = get();
        auto* peer = findPeer (window);

        if (! hooks.isWatched (peer) || hints == nullptr)
        {
            hooks.setNormalHints (display, window, hints);
            return;
        }

        const bool withPlace = (hints->flags & placeFlags) != 0;

        if (hintsObserver)
            hintsObserver (*peer, withPlace);

        // The limits from the write that had them, the place from the one that had it.
        auto& last = hooks.written[window];
        const auto& place = withPlace ? *hints : last;
        auto merged = withPlace ? last : *hints;
        merged.flags = (merged.flags & ~placeFlags) | (place.flags & placeFlags);
        merged.x = place.x;
        merged.y = place.y;
        merged.width = place.width;
        merged.height = place.height;

        last = merged;
        hooks.setNormalHints (display, window, &merged);
    }

    /** JUCE asks the window manager to activate a window (_NET_ACTIVE_WINDOW) whenever it
        brings it to the front, and so at every click in it, before the click opens a popup
        menu. A window manager that stacks the window itself (cwm, which frames nothing) then
        raises it above the menu, and JUCE closes its menus at that notice: a request for a
        watched window that is active on top already has nothing to do, and does not go. */
    static Status message (::Display* display, ::Window destination, Bool propagate, long mask, XEvent* event)
    {
        auto& hooks = get();

        if (event != nullptr && event->type == ClientMessage
            && destination == juce::X11Symbols::getInstance()->xDefaultRootWindow (display)
            && event->xclient.message_type == getAtom (display, "_NET_ACTIVE_WINDOW"))
        {
            if (hooks.isWatched (findPeer (event->xclient.window)) && isActiveOnTop (display, event->xclient.window))
                return 1;
        }

        return hooks.sendEvent (display, destination, propagate, mask, event);
    }

    static void send (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height)
    {
        if (moveObserver)
            if (auto* peer = findPeer (window))
                moveObserver (*peer, { {}, toLogical (juce::Rectangle<int> (x, y, (int) width, (int) height)) });

        get().moveResizeWindow (display, window, x, y, width, height);
    }

    /** Where a window sits in the server's tree, read once for all the watches of one event. */
    struct TreeReading
    {
        ::Display* display;
        ::Window window = 0;
        std::optional<TreePlace> place;

        const TreePlace& of (::Window w)
        {
            if (! place || window != w)
            {
                window = w;
                place = readTreePlace (display, w);
            }

            return *place;
        }
    };

    void hear (::Display* display, const XEvent& event)
    {
        // A watch may go while another hears: the list is copied.
        const auto listening = watches;
        TreeReading tree { display, 0, {} };

        for (auto* watch : listening)
            if (std::find (watches.begin(), watches.end(), watch) != watches.end())
                hear (display, tree, *watch, event);
    }

    static void hear (::Display* display, TreeReading& tree, Watch& watch, const XEvent& event)
    {
        auto* peer = watch.window.getPeer();

        if (peer == nullptr)
            return;

        const auto window = windowOf (*peer);

        if (window != watch.heardWindow)
        {
            watch.heardWindow = window;
            watch.frameWindow = 0;
            watch.onNotice ({});

            // The window may sit in a frame already (the watch began late).
            heardReparent (tree, watch, *peer);
        }

        Notice notice;
        const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);

        switch (event.type)
        {
            case ConfigureNotify:
            {
                const auto& configure = event.xconfigure;

                if (configure.event == window && configure.window == window)
                {
                    notice.kind = Notice::Kind::configured;
                    notice.fromWindowManager = configure.send_event != 0;

                    // The window's inside: the place is its border's corner, and a window
                    // manager that frames nothing (cwm) may draw its border on the window.
                    const juce::Rectangle<int> inside (configure.x + configure.border_width, configure.y + configure.border_width,
                                                       configure.width, configure.height);
                    notice.border = toLogical (juce::Point<int> (configure.border_width, 0), *peer).x;

                    // Relative to the root for a child of the root, or for the window
                    // manager's word; relative to the parent otherwise.
                    const bool onRoot = notice.fromWindowManager || watch.frameWindow == 0 || watch.frameWindow == window;
                    notice.area = onRoot ? toLogical (inside)
                                         : juce::Rectangle<int> (toLogical (inside.getPosition(), *peer),
                                                                 toLogical (inside.getBottomRight(), *peer));
                    break;
                }

                if (configure.event == root && configure.window == watch.frameWindow && watch.frameWindow != window)
                {
                    notice.kind = Notice::Kind::frameConfigured;
                    notice.area = toLogical (juce::Rectangle<int> (configure.x, configure.y, configure.width + 2 * configure.border_width,
                                                                   configure.height + 2 * configure.border_width));
                    notice.frameBorder = toLogical (juce::Point<int> (configure.border_width, 0), *peer).x;
                    break;
                }

                return;
            }

            case ReparentNotify:
                if (event.xreparent.event != window || event.xreparent.window != window)
                    return;

                heardReparent (tree, watch, *peer);
                return;

            case MapNotify:
                if (event.xmap.event != window || event.xmap.window != window)
                    return;

                notice.kind = Notice::Kind::mapped;
                break;

            case UnmapNotify:
                if (event.xunmap.event != window || event.xunmap.window != window)
                    return;

                notice.kind = Notice::Kind::unmapped;
                break;

            case FocusIn:
            case FocusOut:
            {
                const auto& focus = event.xfocus;

                if (focus.window != window || focus.mode == NotifyGrab || focus.mode == NotifyUngrab
                    || focus.detail == NotifyPointer)
                    return;

                // Out to a window inside it (JUCE's own), the focus stays in the window.
                notice.kind = Notice::Kind::focusChanged;
                notice.focused = event.type == FocusIn || focus.detail == NotifyInferior;
                break;
            }

            case PropertyNotify:
            {
                if (event.xproperty.window != window)
                    return;

                const auto atom = event.xproperty.atom;
                notice.kind = Notice::Kind::propertyChanged;

                if (atom == getAtom (display, "WM_STATE"))
                    notice.property = Notice::Property::wmState;
                else if (atom == getAtom (display, netWmState))
                    notice.property = Notice::Property::netWmState;
                else if (atom == getAtom (display, frameExtents))
                    notice.property = Notice::Property::frameExtents;
                else if (atom == getAtom (display, "_NET_WM_DESKTOP"))
                    notice.property = Notice::Property::desktop;
                else
                    return;

                break;
            }

            default:
                return;
        }

        watch.onNotice (notice);
    }

    /** Into a new parent: the frame is found in the server's tree. */
    static void heardReparent (TreeReading& reading, Watch& watch, juce::ComponentPeer& peer)
    {
        const auto window = windowOf (peer);
        const auto& tree = reading.of (window);
        watch.frameWindow = tree.frame;

        Notice notice;
        notice.kind = Notice::Kind::reparented;
        notice.framed = tree.frame != 0 && tree.frame != window;

        if (tree.read)
            notice.border = toLogical (juce::Point<int> (tree.clientBorder, 0), peer).x;

        if (notice.framed && tree.read)
        {
            notice.frameArea = toLogical (tree.frameArea);
            notice.frameBorder = toLogical (juce::Point<int> (tree.frameBorder, 0), peer).x;
            notice.clientArea = toLogical (tree.clientArea);
            notice.parentInFrame = toLogical (tree.parentInFrame, peer);
        }

        watch.onNotice (notice);
    }
};

//==============================================================================
CX11Bridge::Watch::Watch (juce::Component& w, std::function<void (const Notice&)> noticed, MoveDecision decide)
    : window (w), onNotice (std::move (noticed)), decideMove (std::move (decide))
{
    if (getDisplay() != nullptr && Hooks::install())
        Hooks::get().watches.push_back (this);
}

CX11Bridge::Watch::~Watch()
{
    auto& hooks = Hooks::get();
    hooks.watches.erase (std::remove (hooks.watches.begin(), hooks.watches.end(), this), hooks.watches.end());

    if (auto* peer = window.getPeer())
        hooks.written.erase (windowOf (*peer));

    hooks.written.erase (heardWindow);
}

//==============================================================================
CX11Bridge::QueueListener::QueueListener (std::function<void()> heard) : entered (std::move (heard))
{
    if (getDisplay() != nullptr && Hooks::install())
    {
        auto& hooks = Hooks::get();
        const std::lock_guard<std::mutex> lock (hooks.listenersLock);
        hooks.listeners.push_back (this);
    }
}

CX11Bridge::QueueListener::~QueueListener()
{
    auto& hooks = Hooks::get();
    const std::lock_guard<std::mutex> lock (hooks.listenersLock);
    hooks.listeners.erase (std::remove (hooks.listeners.begin(), hooks.listeners.end(), this), hooks.listeners.end());
}

//==============================================================================
bool CX11Bridge::hasUnseenEvents()
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (XEventsQueued (display, QueuedAlready) == 0)
        return false;

    pollfd connection { ConnectionNumber (display), POLLIN, 0 };
    return ::poll (&connection, 1, 0) == 0;
}

void CX11Bridge::handleUnseenEvents()
{
    if (auto* display = getDisplay(); display != nullptr && hasUnseenEvents())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}

void CX11Bridge::updateSizeHints (juce::ComponentPeer& peer)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    // JUCE writes the limits alone; the hook keeps the place in.
    if (system != nullptr && getDisplay() != nullptr && Hooks::install())
        system->updateConstraints (windowOf (peer));
}

CX11Bridge::WindowManagerState CX11Bridge::readWindowManagerState (juce::ComponentPeer& peer)
{
    WindowManagerState state;
    auto* display = getDisplay();

    if (display == nullptr)
        return state;

    const auto window = windowOf (peer);
    const auto wmState = readProperty (display, window, "WM_STATE", None, 2);
    state.managed = ! wmState.empty() && wmState.front() != WithdrawnState;
    state.normal = state.managed && wmState.front() == NormalState;
    state.iconic = state.managed && wmState.front() == IconicState;

    const auto atoms = readProperty (display, window, netWmState, XA_ATOM, 64);
    const auto has = [&] (const char* name) { return contains (atoms, getAtom (display, name)); };
    state.maximised = has (maximisedVertically) && has (maximisedHorizontally);
    state.hidden = has ("_NET_WM_STATE_HIDDEN");
    state.shaded = has ("_NET_WM_STATE_SHADED");

    const auto desktop = readProperty (display, window, "_NET_WM_DESKTOP", XA_CARDINAL, 1);
    const auto current = readProperty (display, juce::X11Symbols::getInstance()->xDefaultRootWindow (display),
                                       "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1);
    state.onCurrentDesktop = desktop.empty() || current.empty() || desktop.front() == allDesktops
                             || desktop.front() == current.front();
    return state;
}

std::optional<juce::BorderSize<int>> CX11Bridge::readFrameExtents (juce::ComponentPeer& peer)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return {};

    // Left, right, top, bottom, in physical pixels.
    const auto sizes = readProperty (display, windowOf (peer), frameExtents, XA_CARDINAL, 4);

    if (sizes.size() != 4)
        return {};

    const auto scale = 1.0 / peer.getPlatformScaleFactor();
    return juce::BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]).multipliedBy (scale);
}

bool CX11Bridge::windowManagerSupports (const char* atomName)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    const auto supported = readProperty (display, juce::X11Symbols::getInstance()->xDefaultRootWindow (display),
                                         "_NET_SUPPORTED", XA_ATOM, 4096);
    return contains (supported, getAtom (display, atomName));
}

bool CX11Bridge::isFocusWithAnotherProgram()
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focus = 0;
    int revertTo = 0;
    x->xGetInputFocus (display, &focus, &revertTo);

    if (focus == None || focus == PointerRoot)
        return false;

    // JUCE focuses a window inside its window's: the focus is the program's when one of the
    // windows it lies in is one of the program's. A window that cannot be read counts as the
    // program's.
    const auto root = x->xDefaultRootWindow (display);

    for (auto current = focus; current != 0 && current != root;)
    {
        if (findPeer (current) != nullptr)
            return false;

        ::Window treeRoot = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, current, &treeRoot, &parent, &children, &count) == 0)
            return false;

        if (children != nullptr)
            x->xFree (children);

        current = parent;
    }

    return true;
}

bool CX11Bridge::windowManagerMaximises()
{
    return windowManagerSupports (maximisedVertically) && windowManagerSupports (maximisedHorizontally);
}

void CX11Bridge::setMaximised (juce::ComponentPeer& peer, bool maximised, bool managed)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return;

    const auto vertically = getAtom (display, maximisedVertically);
    const auto horizontally = getAtom (display, maximisedHorizontally);

    if (managed)
    {
        // _NET_WM_STATE_ADD or _REMOVE, both ways, from an application (source 1).
        sendToWindowManager (peer, netWmState, { maximised ? 1L : 0L, (long) vertically, (long) horizontally, 1L });
        return;
    }

    // Before the window manager has the window, the window sets the state itself.
    const auto window = windowOf (peer);
    juce::XWindowSystemUtilities::ScopedXLock lock;
    std::vector<long> atoms;

    for (const auto atom : readProperty (display, window, netWmState, XA_ATOM, 64))
        if (atom != vertically && atom != horizontally)
            atoms.push_back ((long) atom);

    if (maximised)
    {
        atoms.push_back ((long) vertically);
        atoms.push_back ((long) horizontally);
    }

    juce::X11Symbols::getInstance()->xChangeProperty (display, window, getAtom (display, netWmState), XA_ATOM, 32,
                                                      PropModeReplace, reinterpret_cast<const unsigned char*> (atoms.data()),
                                                      (int) atoms.size());
    juce::X11Symbols::getInstance()->xFlush (display);
}

void CX11Bridge::askForPlace (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft, juce::Point<int> clientSize)
{
    auto* display = getDisplay();

    if (display == nullptr || ! Hooks::install())
        return;

    const auto physical = getDisplays().logicalToPhysical (juce::Rectangle<int> (frameTopLeft.x, frameTopLeft.y,
                                                                                clientSize.x, clientSize.y));
    juce::XWindowSystemUtilities::ScopedXLock lock;
    Hooks::send (display, windowOf (peer), physical.getX(), physical.getY(), (unsigned int) juce::jmax (1, physical.getWidth()),
                 (unsigned int) juce::jmax (1, physical.getHeight()));
    juce::X11Symbols::getInstance()->xFlush (display);
}

void CX11Bridge::askWindowManagerToMoveFrame (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft)
{
    // The server's pixels, as JUCE's own requests are: on a scaled desktop logical ones would
    // move the window elsewhere.
    const auto physical = getDisplays().logicalToPhysical (frameTopLeft);

    // NorthWest gravity; x and y given; from the window's own client (source 1).
    sendToWindowManager (peer, "_NET_MOVERESIZE_WINDOW",
                         { NorthWestGravity | (1L << 8) | (1L << 9) | (1L << 12), physical.x, physical.y });
}

void CX11Bridge::sendToWindowManager (juce::ComponentPeer& peer, const char* messageType, std::initializer_list<long> data)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = windowOf (peer);
    request.xclient.message_type = getAtom (display, messageType);
    request.xclient.format = 32;

    int field = 0;
    for (const auto value : data)
        if (field < 5)
            request.xclient.data.l[field++] = value;

    x->xSendEvent (display, x->xDefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
    x->xFlush (display);
}

//==============================================================================
void CX11BridgeProbe::setMoveObserver (MoveObserver observer)
{
    if (getDisplay() != nullptr && CX11Bridge::Hooks::install())
        moveObserver = std::move (observer);
}

void CX11BridgeProbe::setHintsObserver (HintsObserver observer)
{
    if (getDisplay() != nullptr && CX11Bridge::Hooks::install())
        hintsObserver = std::move (observer);
}
