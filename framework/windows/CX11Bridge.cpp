// The table, the converters, the registry of watches and listeners, and the hooks.
#include "framework/windows/CX11BridgeHooks.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <algorithm>
#include <poll.h>

// Xlib declares it in Xlibint.h, whose min and max macros break C++.
extern "C" Bool (*XESetWireToEvent (Display*, int, Bool (*) (Display*, XEvent*, xEvent*))) (Display*, XEvent*, xEvent*);

namespace
{
/** The flags of WM_NORMAL_HINTS that give the window's place, as JUCE writes them alone. */
constexpr long placeFlags = USPosition | USSize | PPosition | PSize;

/** Puts the hook into the table's entry, unless it is there still, and keeps what the entry
    held to call on. */
template <typename Function>
void hook (Function& entry, Function& original, Function replacement)
{
    // The comparison keeps a second install from storing the replacement as the "original", which
    // would make the hook call itself.
    if (entry != replacement)
    {
        original = entry;
        entry = replacement;
    }
}

template <typename Registered>
void unregister (std::vector<Registered*>& registry, Registered* item)
{
    // Erase-remove drops every entry equal to the item, so a double registration is cleared too.
    registry.erase (std::remove (registry.begin(), registry.end(), item), registry.end());
}
} // namespace

//==============================================================================
CX11Bridge::Hooks& CX11Bridge::Hooks::get()
{
    // Never destroyed: Xlib converts events until JUCE closes the display, which may be among
    // the program's last acts.
    static auto& hooks = *new Hooks();
    return hooks;
}

bool CX11Bridge::Hooks::isWatched (const juce::ComponentPeer* peer) const
{
    // A null peer is never watched. A watch matches by the peer its component has now, not by the
    // one it had when registered.
    return peer != nullptr
           && std::any_of (watches.begin(), watches.end(), [peer] (Watch* w) { return w->window.getPeer() == peer; });
}

bool CX11Bridge::Hooks::install()
{
    auto& hooks = get();
    auto* table = juce::X11Symbols::getInstance();

    // All five entries must exist before any is replaced. Otherwise install reports false and
    // callers register nothing.
    if (table->xPending == nullptr || table->xNextEvent == nullptr || table->xMoveResizeWindow == nullptr
        || table->xSetWMNormalHints == nullptr || table->xSendEvent == nullptr)
        return false;

    // Each stored original is what the hook forwards to. A table entry already holding the
    // replacement keeps the original saved first.
    hook (table->xPending, hooks.countPending, &pending);
    hook (table->xNextEvent, hooks.takeNextEvent, &nextEvent);
    hook (table->xMoveResizeWindow, hooks.moveResizeWindow, &moveResize);
    hook (table->xSetWMNormalHints, hooks.setNormalHints, &normalHints);
    hook (table->xSendEvent, hooks.sendEvent, &message);

    // Converters are set per display: a new display gets them once, and the same display is not
    // hooked twice.
    if (auto* display = x11::getDisplay(); display != nullptr && display != hooks.convertersDisplay)
    {
        // Inside Xlib's lock: no event is converted meanwhile.
        juce::XWindowSystemUtilities::ScopedXLock lock;

        // 0 and 1 are errors and replies, never queued.
        for (int type = 2; type < (int) hooks.converters.size(); ++type)
            if (const auto original = XESetWireToEvent (display, type, &converted); original != &converted)
                hooks.converters[(size_t) type] = original;

        // Recorded so that a later install on this display skips the converter loop.
        hooks.convertersDisplay = display;
    }

    return true;
}

int CX11Bridge::Hooks::pending (::Display* display)
{
    // Held only around the original call. `converted` notifies listeners solely while
    // `takingForEventLoop` is zero, so reads made here do not count as events entering the queue.
    const ScopedTaking taking;
    return get().countPending (display);
}

int CX11Bridge::Hooks::nextEvent (::Display* display, XEvent* event)
{
    // The scope closes before `hear` runs, so handling the event is not treated as taking from the
    // queue.
    const auto result = [&] {
        const ScopedTaking taking;
        return get().takeNextEvent (display, event);
    }();

    JUCE_ASSERT_MESSAGE_THREAD

    if (event->type == FocusIn)
        refreshModifierKeys (display, event->xfocus);

    get().hear (display, *event);
    return result;
}

/** An event enters the queue: Xlib converts it from the wire, inside its lock. */
Bool CX11Bridge::Hooks::converted (::Display* display, XEvent* event, xEvent* wire)
{
    auto& hooks = get();
    // The X protocol sets the top bit of a wire event's type when it came through SendEvent.
    // Masking maps both kinds to the same converter.
    const auto original = hooks.converters[(size_t) (wire->u.u.type & 0x7f)];

    // With no saved converter for the type, the event is reported as not converted.
    if (original == nullptr)
        return False;

    const auto result = original (display, event, wire);

    // `listenersLock` guards the list here and in the QueueListener constructor and destructor,
    // which change it.
    if (takingForEventLoop == 0)
    {
        const std::lock_guard<std::mutex> lock (hooks.listenersLock);

        for (auto* listener : hooks.listeners)
            listener->entered();
    }

    return result;
}

void CX11Bridge::Hooks::moveResize (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& hooks = get();
    auto* peer = x11::findPeer (window);

    const auto watch = std::find_if (hooks.watches.begin(), hooks.watches.end(), [&] (Watch* w) {
        return peer != nullptr && w->decideMove && w->window.getPeer() == peer;
    });

    // Windows without a watch that decides moves pass through `send` unchanged, though still
    // observed and hint-patched.
    if (peer == nullptr || watch == hooks.watches.end())
    {
        send (display, window, x, y, width, height);
        return;
    }

    // The client area JUCE means: it asks for its own idea of the frame's corner.
    auto physical = juce::Rectangle<int> (x, y, (int) width, (int) height);

    // JUCE asks for the frame's corner as it imagines it. Adding its scaled frame recovers the
    // client area meant: at scale 1 with frame left 2 and top 30, a request at 100,50 means a
    // client area at 102,80.
    if (const auto frame = peer->getFrameSizeIfPresent())
    {
        const auto scaled = frame->multipliedBy (peer->getPlatformScaleFactor());
        physical.translate (scaled.getLeft(), scaled.getTop());
    }

    // `decideMove` works in logical coordinates, as do the observers.
    const auto meant = x11::toLogical (physical);
    const auto decision = (*watch)->decideMove (meant);

    // The observer sees both what JUCE meant and the rectangle actually sent, or nothing when the
    // move is dropped.
    if (hooks.moveObserver)
        hooks.moveObserver (*peer, { meant, decision ? std::optional (juce::Rectangle<int> (decision->x, decision->y, meant.getWidth(),
                                                                                           meant.getHeight()))
                                                     : std::nullopt });

    // No decision means the request is swallowed and the server hears nothing.
    if (! decision)
        return;

    // Only the corner is converted; the physical width and height go out as JUCE gave them.
    const auto corner = juce::Desktop::getInstance().getDisplays().logicalToPhysical (*decision);
    // The hinted position is updated before the move, so WM_NORMAL_HINTS names the same place as
    // the request.
    hooks.placeHints (display, window, corner.x, corner.y);
    hooks.moveResizeWindow (display, window, corner.x, corner.y, width, height);
}

void CX11Bridge::Hooks::placeHints (::Display* display, ::Window window, int x, int y)
{
    const auto found = written.find (window);

    // No write happens when no hints were merged for the window, when they carry no place, or when
    // the position is unchanged.
    if (found == written.end() || (found->second.flags & placeFlags) == 0 || (found->second.x == x && found->second.y == y))
        return;

    found->second.x = x;
    found->second.y = y;
    // This calls the saved original, not `normalHints`, so the merged record is written as it
    // stands.
    setNormalHints (display, window, &found->second);
}

void CX11Bridge::Hooks::send (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height)
{
    auto& hooks = get();

    // For these requests "meant" is empty and the rectangle sent is reported as is.
    if (hooks.moveObserver)
        if (auto* peer = x11::findPeer (window))
            hooks.moveObserver (*peer, { {}, x11::toLogical (juce::Rectangle<int> (x, y, (int) width, (int) height)) });

    hooks.placeHints (display, window, x, y);
    hooks.moveResizeWindow (display, window, x, y, width, height);
}

void CX11Bridge::Hooks::normalHints (::Display* display, ::Window window, XSizeHints* hints)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& hooks = get();
    auto* peer = x11::findPeer (window);

    // Unwatched windows and null hints go straight to Xlib.
    if (! hooks.isWatched (peer) || hints == nullptr)
    {
        hooks.setNormalHints (display, window, hints);
        return;
    }

    const bool withPlace = (hints->flags & placeFlags) != 0;

    if (hooks.hintsObserver)
        hooks.hintsObserver (*peer, withPlace);

    // The limits from the write that had them, the place from the one that had it.
    auto& last = hooks.written[window];
    // Example: JUCE writes min and max sizes alone. The merge keeps those limits but takes flags,
    // position and size from the last write that had a place, and a place-only write keeps the
    // last limits.
    const auto& place = withPlace ? *hints : last;
    auto merged = withPlace ? last : *hints;
    merged.flags = (merged.flags & ~placeFlags) | (place.flags & placeFlags);
    merged.x = place.x;
    merged.y = place.y;
    merged.width = place.width;
    merged.height = place.height;

    // Stored so that the next write and `placeHints` start from the combined hints.
    last = merged;
    hooks.setNormalHints (display, window, &merged);
}

Status CX11Bridge::Hooks::message (::Display* display, ::Window destination, Bool propagate, long mask, XEvent* event)
{
    auto& hooks = get();

    // Only activation requests sent to the root window are considered.
    if (event != nullptr && event->type == ClientMessage
        && destination == juce::X11Symbols::getInstance()->xDefaultRootWindow (display)
        && event->xclient.message_type == x11::getAtom (display, "_NET_ACTIVE_WINDOW"))
    {
        auto* peer = x11::findPeer (event->xclient.window);
        const bool quiet = peer != nullptr && std::any_of (hooks.quietActivations.begin(), hooks.quietActivations.end(),
                                                           [peer] (QuietActivation* q) { return q->window.getPeer() == peer; });

        // A quiet window already active and on top gets no activation request. Returning 1 reports
        // the send as made.
        if (quiet && x11::isActiveOnTop (display, event->xclient.window))
            return 1;
    }

    return hooks.sendEvent (display, destination, propagate, mask, event);
}

//==============================================================================
CX11Bridge::Watch::Watch (juce::Component& w, std::function<void (const Notice&)> noticed, MoveDecision decide)
    : window (w), onNotice (std::move (noticed)), decideMove (std::move (decide))
{
    // Without a display or installed hooks, the watch stays unregistered and hears nothing.
    if (x11::getDisplay() != nullptr && Hooks::install())
        Hooks::get().watches.push_back (this);
}

CX11Bridge::Watch::~Watch()
{
    auto& hooks = Hooks::get();
    unregister (hooks.watches, this);

    // The hints merged for the window serve its other watches still.
    if (! hooks.isWatched (window.getPeer()))
    {
        // Both the peer's current native window and `heardWindow` are cleared, as the two can
        // differ.
        if (auto* peer = window.getPeer())
            hooks.written.erase (x11::windowOf (*peer));

        hooks.written.erase (heardWindow);
    }
}

CX11Bridge::QuietActivation::QuietActivation (juce::Component& w) : window (w)
{
    if (x11::getDisplay() != nullptr && Hooks::install())
        Hooks::get().quietActivations.push_back (this);
}

CX11Bridge::QuietActivation::~QuietActivation()
{
    unregister (Hooks::get().quietActivations, this);
}

CX11Bridge::QueueListener::QueueListener (std::function<void()> heard) : entered (std::move (heard))
{
    if (x11::getDisplay() != nullptr && Hooks::install())
    {
        auto& hooks = Hooks::get();
        // Taken because `converted` iterates the listeners under this lock.
        const std::lock_guard<std::mutex> lock (hooks.listenersLock);
        hooks.listeners.push_back (this);
    }
}

CX11Bridge::QueueListener::~QueueListener()
{
    auto& hooks = Hooks::get();
    const std::lock_guard<std::mutex> lock (hooks.listenersLock);
    unregister (hooks.listeners, this);
}

//==============================================================================
bool CX11Bridge::hasUnseenEvents()
{
    auto* display = x11::getDisplay();

    if (display == nullptr)
        return false;

    // Xlib's lock is held so the queue count and the socket check see one state.
    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (XEventsQueued (display, QueuedAlready) == 0)
        return false;

    pollfd connection { ConnectionNumber (display), POLLIN, 0 };
    // Events already in Xlib's queue with nothing left on the socket would not wake a loop that
    // polls the connection. Only that case counts as unseen.
    return ::poll (&connection, 1, 0) == 0;
}

void CX11Bridge::handleUnseenEvents()
{
    if (auto* display = x11::getDisplay(); display != nullptr && hasUnseenEvents())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}

void CX11Bridge::updateSizeHints (juce::ComponentPeer& peer)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();

    // JUCE writes the limits alone; the hook keeps the place in. Sent at once: the window
    // manager is to know them before it next resizes the window.
    if (auto* display = x11::getDisplay(); system != nullptr && display != nullptr && Hooks::install())
    {
        // JUCE writes only limits here. The `normalHints` hook merges the last place back in, and
        // the flush sends them before any following resize.
        system->updateConstraints (x11::windowOf (peer));
        juce::X11Symbols::getInstance()->xFlush (display);
    }
}

void CX11Bridge::askForPlace (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft, juce::Point<int> clientSize)
{
    auto* display = x11::getDisplay();

    if (display == nullptr || ! Hooks::install())
        return;

    // Sizes are kept at least 1, since X rejects a window size of zero.
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (
        juce::Rectangle<int> (frameTopLeft.x, frameTopLeft.y, clientSize.x, clientSize.y));
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // Goes through `send`, not `moveResize`, so no watch's `decideMove` can alter or drop this
    // request.
    Hooks::send (display, x11::windowOf (peer), physical.getX(), physical.getY(), (unsigned int) juce::jmax (1, physical.getWidth()),
                 (unsigned int) juce::jmax (1, physical.getHeight()));
    juce::X11Symbols::getInstance()->xFlush (display);
}

//==============================================================================
// Kept whether or not a display is there yet: the hooks, installed with the first window
// watched, tell them what they hear from then on.
void CX11BridgeProbe::setMoveObserver (MoveObserver observer)
{
    // Stored even without a display, so the hooks report to it once a window is watched.
    CX11Bridge::Hooks::get().moveObserver = std::move (observer);

    if (x11::getDisplay() != nullptr)
        CX11Bridge::Hooks::install();
}

void CX11BridgeProbe::setHintsObserver (HintsObserver observer)
{
    CX11Bridge::Hooks::get().hintsObserver = std::move (observer);

    if (x11::getDisplay() != nullptr)
        CX11Bridge::Hooks::install();
}
