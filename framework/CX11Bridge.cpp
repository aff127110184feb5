// JUCE shows its X11 layer only to files that ask for the X headers before its own: this
// file is built without the precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "framework/CX11Bridge.h"

#include <map>
#include <poll.h>

namespace
{
::Display* getDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}

::Window getWindow (juce::ComponentPeer& peer)
{
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

const juce::Displays& getDisplays()
{
    return juce::Desktop::getInstance().getDisplays();
}

/** The 32-bit items of a window's property (of the type given), as Xlib hands them: longs. */
std::vector<unsigned long> readProperty (::Display* display, ::Window window, const char* name, Atom type, long count)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto atom = juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
    juce::XWindowSystemUtilities::GetXProperty property (display, window, atom, 0, count, false,
                                                         type == None ? atom : type);
    std::vector<unsigned long> items;

    if (property.success && property.actualFormat == 32 && property.data != nullptr)
        for (unsigned long i = 0; i < property.numItems; ++i)
            items.push_back (reinterpret_cast<const unsigned long*> (property.data)[i]);

    return items;
}

Atom getAtom (::Display* display, const char* name)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
}

/** The filters of the windows' moves, and the call they stand before. */
struct MoveHook
{
    std::map<::Window, CX11Bridge::MoveFilter> filters;
    CX11Bridge::MoveObserver observer;
    juce::X11Symbols::XMoveResizeWindow send = nullptr;

    static MoveHook& get()
    {
        static MoveHook hook;
        return hook;
    }

    /** In JUCE's table once, for the rest of the program: JUCE calls through the table. */
    void install()
    {
        auto& call = juce::X11Symbols::getInstance()->xMoveResizeWindow;

        if (send != nullptr || call == nullptr)
            return;

        send = call;
        call = [] (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height) {
            auto& hook = get();

            if (const auto found = hook.filters.find (window); found != hook.filters.end() && ! found->second())
                return;

            if (hook.observer)
                hook.observer ((unsigned long) window, { x, y, (int) width, (int) height });

            hook.send (display, window, x, y, width, height);
        };
    }
};

constexpr const char* netWmState = "_NET_WM_STATE";
constexpr const char* maximisedVertically = "_NET_WM_STATE_MAXIMIZED_VERT";
constexpr const char* maximisedHorizontally = "_NET_WM_STATE_MAXIMIZED_HORZ";
} // namespace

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
    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating(); system != nullptr && system->getDisplay() != nullptr)
        system->updateConstraints (getWindow (peer));
}

std::optional<juce::BorderSize<int>> CX11Bridge::readFrame (juce::ComponentPeer& peer)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return {};

    // Left, right, top, bottom, in physical pixels.
    const auto sizes = readProperty (display, getWindow (peer), "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);

    if (sizes.size() != 4)
        return {};

    const auto scale = 1.0 / peer.getPlatformScaleFactor();
    return juce::BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]).multipliedBy (scale);
}

juce::Rectangle<int> CX11Bridge::readClientArea (juce::ComponentPeer& peer, bool& heldByFrame)
{
    heldByFrame = false;
    auto* display = getDisplay();

    if (display == nullptr)
        return {};

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    // The window and its frame read as one picture: the window manager may move them in
    // between two questions otherwise.
    struct ServerGrab
    {
        ::Display* display;
        explicit ServerGrab (::Display* d) : display (d) { juce::X11Symbols::getInstance()->xGrabServer (display); }
        ~ServerGrab()
        {
            juce::X11Symbols::getInstance()->xUngrabServer (display);
            juce::X11Symbols::getInstance()->xFlush (display);
        }
    } grab (display);

    const auto window = getWindow (peer);
    ::Window root = 0, child = 0;
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    if (x->xGetGeometry (display, window, &root, &left, &top, &width, &height, &border, &depth) == 0
        || x->xTranslateCoordinates (display, window, root, 0, 0, &left, &top, &child) == 0)
        return {};

    const juce::Rectangle<int> client (left, top, (int) width, (int) height);

    // Up the tree to the child of the root window: the frame, or the window itself.
    auto topLevel = window;

    for (;;)
    {
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (x->xQueryTree (display, topLevel, &root, &parent, &children, &count) == 0)
            return {};

        if (children != nullptr)
            x->xFree (children);

        if (parent == root || parent == 0)
            break;

        topLevel = parent;
    }

    XWindowAttributes frame {};

    if (x->xGetWindowAttributes (display, topLevel, &frame) == 0)
        return {};

    heldByFrame = juce::Rectangle<int> (frame.x, frame.y, frame.width + 2 * frame.border_width,
                                        frame.height + 2 * frame.border_width)
                      .contains (client);
    return getDisplays().physicalToLogical (client);
}

bool CX11Bridge::isInNormalState (juce::ComponentPeer& peer)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    const auto state = readProperty (display, getWindow (peer), "WM_STATE", None, 2);
    return ! state.empty() && state.front() == NormalState;
}

bool CX11Bridge::isMaximised (juce::ComponentPeer& peer)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    const auto atoms = readProperty (display, getWindow (peer), netWmState, XA_ATOM, 32);
    const auto has = [&] (const char* name) {
        return std::find (atoms.begin(), atoms.end(), (unsigned long) getAtom (display, name)) != atoms.end();
    };

    return has (maximisedVertically) && has (maximisedHorizontally);
}

void CX11Bridge::setMaximised (juce::ComponentPeer& peer, bool maximised)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return;

    // _NET_WM_STATE_ADD or _REMOVE, both ways, from an application (source 1).
    sendToWindowManager (nullptr, getWindow (peer), netWmState,
                         { maximised ? 1L : 0L, (long) getAtom (display, maximisedVertically),
                           (long) getAtom (display, maximisedHorizontally), 1L });
}

void CX11Bridge::askWindowManagerToMoveFrame (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft)
{
    // The server's pixels, as JUCE's own requests are: on a scaled desktop logical ones would
    // move the window elsewhere.
    const auto physical = getDisplays().logicalToPhysical (frameTopLeft);

    // NorthWest gravity; x and y given; from the window's own client (source 1).
    sendToWindowManager (nullptr, getWindow (peer), "_NET_MOVERESIZE_WINDOW",
                         { NorthWestGravity | (1L << 8) | (1L << 9) | (1L << 12), physical.x, physical.y });
}

void CX11Bridge::setMoveFilter (void* nativeWindowHandle, MoveFilter filter)
{
    if (getDisplay() == nullptr || nativeWindowHandle == nullptr)
        return;

    auto& hook = MoveHook::get();
    hook.install();
    const auto window = (::Window) (juce::pointer_sized_uint) nativeWindowHandle;

    if (filter)
        hook.filters[window] = std::move (filter);
    else
        hook.filters.erase (window);
}

void CX11Bridge::setMoveObserver (MoveObserver observer)
{
    if (getDisplay() == nullptr)
        return;

    auto& hook = MoveHook::get();
    hook.install();
    hook.observer = std::move (observer);
}

void CX11Bridge::sendToWindowManager (void* callersDisplay, unsigned long window, const char* messageType,
                                      std::initializer_list<long> data)
{
    // JUCE's table of Xlib functions is filled once its window system runs.
    if (getDisplay() == nullptr || window == 0)
        return;

    auto* display = callersDisplay != nullptr ? static_cast<::Display*> (callersDisplay) : getDisplay();

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = (::Window) window;
    request.xclient.message_type = x->xInternAtom (display, messageType, False);
    request.xclient.format = 32;

    int field = 0;
    for (const auto value : data)
        if (field < 5)
            request.xclient.data.l[field++] = value;

    x->xSendEvent (display, x->xDefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);

    // A caller's own connection is closed right after: what it sent must be on its way.
    if (callersDisplay != nullptr)
        x->xSync (display, False);
    else
        x->xFlush (display);
}
