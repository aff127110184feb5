// The window manager's word about a window (its EWMH and ICCCM properties) and the requests
// made to it.
#include "framework/windows/CX11BridgeHooks.h"

#include "framework/windows/CX11ClientMessage.h"

namespace
{
// EWMH's _NET_WM_DESKTOP value for a window shown on every desktop; readWindowManagerState counts
// such a window as being on the current desktop.
constexpr unsigned long allDesktops = 0xFFFFFFFF;
}

// Each flag comes from a property the window manager keeps: WM_STATE for managed, normal and
// iconic, and the atom list in _NET_WM_STATE for the rest. Without a display the state is returned
// as constructed. Maximised needs both the vertical and the horizontal atom; one alone sets only
// its own flag.
CX11Bridge::WindowManagerState CX11Bridge::readWindowManagerState (juce::ComponentPeer& peer)
{
    WindowManagerState state;
    auto* display = x11::getDisplay();

    if (display == nullptr)
        return state;

    const auto window = x11::windowOf (peer);
    const auto wmState = x11::readProperty (display, window, "WM_STATE", None, 2);
    // A missing WM_STATE, or WithdrawnState, means unmanaged, and normal and iconic then stay
    // false whatever the first value is.
    state.managed = ! wmState.empty() && wmState.front() != WithdrawnState;
    state.normal = state.managed && wmState.front() == NormalState;
    state.iconic = state.managed && wmState.front() == IconicState;

    const auto atoms = x11::readProperty (display, window, x11::netWmState, XA_ATOM, 64);
    const auto has = [&] (const char* name) { return x11::contains (atoms, x11::getAtom (display, name)); };
    state.maximisedVertically = has (x11::maximisedVertically);
    state.maximisedHorizontally = has (x11::maximisedHorizontally);
    state.maximised = state.maximisedVertically && state.maximisedHorizontally;
    state.fullScreen = has ("_NET_WM_STATE_FULLSCREEN");
    state.hidden = has ("_NET_WM_STATE_HIDDEN");
    state.shaded = has ("_NET_WM_STATE_SHADED");

    const auto desktop = x11::readProperty (display, window, "_NET_WM_DESKTOP", XA_CARDINAL, 1);
    const auto current = x11::readProperty (display, juce::X11Symbols::getInstance()->xDefaultRootWindow (display),
                                            "_NET_CURRENT_DESKTOP", XA_CARDINAL, 1);
    // If either desktop property is missing, the window counts as on the current desktop. With the
    // window on desktop 2 and the current desktop 3, the flag is false.
    state.onCurrentDesktop = desktop.empty() || current.empty() || desktop.front() == allDesktops
                             || desktop.front() == current.front();
    return state;
}

// Returns nothing without a display, or unless exactly four values are read. _NET_FRAME_EXTENTS
// comes as left, right, top, bottom, while BorderSize takes top, left, bottom, right, hence the
// reordering. With platform scale 2 and extents 4, 4, 30, 4, the border is top 15 and 2 on the
// other sides.
std::optional<juce::BorderSize<int>> CX11Bridge::readFrameExtents (juce::ComponentPeer& peer)
{
    auto* display = x11::getDisplay();

    if (display == nullptr)
        return {};

    // Left, right, top, bottom, in physical pixels.
    const auto sizes = x11::readProperty (display, x11::windowOf (peer), x11::frameExtents, XA_CARDINAL, 4);

    if (sizes.size() != 4)
        return {};

    const auto scale = 1.0 / peer.getPlatformScaleFactor();
    return juce::BorderSize<int> ((int) sizes[2], (int) sizes[0], (int) sizes[3], (int) sizes[1]).multipliedBy (scale);
}

// Looks the atom up in _NET_SUPPORTED on the root window; false without a display or when the
// window manager does not list it.
bool CX11Bridge::windowManagerSupports (const char* atomName)
{
    auto* display = x11::getDisplay();

    if (display == nullptr)
        return false;

    const auto supported = x11::readProperty (display, juce::X11Symbols::getInstance()->xDefaultRootWindow (display),
                                              "_NET_SUPPORTED", XA_ATOM, 4096);
    return x11::contains (supported, x11::getAtom (display, atomName));
}

bool CX11Bridge::windowManagerMaximises()
{
    return windowManagerSupports (x11::maximisedVertically) && windowManagerSupports (x11::maximisedHorizontally);
}

// A managed window must ask the window manager, which then owns _NET_WM_STATE; before that, the
// window writes the property itself.
void CX11Bridge::setMaximised (juce::ComponentPeer& peer, bool maximised, bool managed)
{
    auto* display = x11::getDisplay();

    if (display == nullptr)
        return;

    const auto vertically = x11::getAtom (display, x11::maximisedVertically);
    const auto horizontally = x11::getAtom (display, x11::maximisedHorizontally);

    if (managed)
    {
        // _NET_WM_STATE_ADD or _REMOVE, both ways, from an application (source 1).
        sendToWindowManager (peer, x11::netWmState, { maximised ? 1L : 0L, (long) vertically, (long) horizontally, 1L });
        return;
    }

    // Before the window manager has the window, the window sets the state itself.
    const auto window = x11::windowOf (peer);
    juce::XWindowSystemUtilities::ScopedXLock lock;
    std::vector<long> atoms;

    // Both maximised atoms are dropped first and added back only when maximising, so the other
    // states survive and neither atom appears twice.
    for (const auto atom : x11::readProperty (display, window, x11::netWmState, XA_ATOM, 64))
        if (atom != vertically && atom != horizontally)
            atoms.push_back ((long) atom);

    if (maximised)
    {
        atoms.push_back ((long) vertically);
        atoms.push_back ((long) horizontally);
    }

    juce::X11Symbols::getInstance()->xChangeProperty (display, window, x11::getAtom (display, x11::netWmState), XA_ATOM, 32,
                                                      PropModeReplace, reinterpret_cast<const unsigned char*> (atoms.data()),
                                                      (int) atoms.size());
    juce::X11Symbols::getInstance()->xFlush (display);
}

// Only the x and y flags are set, so the window keeps its size and only its frame's top-left
// corner moves.
void CX11Bridge::askWindowManagerToMoveFrame (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft)
{
    // The server's pixels, as JUCE's own requests are: on a scaled desktop logical ones would
    // move the window elsewhere.
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (frameTopLeft);

    // NorthWest gravity; x and y given; from the window's own client (source 1).
    sendToWindowManager (peer, "_NET_MOVERESIZE_WINDOW",
                         { NorthWestGravity | (1L << 8) | (1L << 9) | (1L << 12), physical.x, physical.y });
}

// Does nothing without a display; the send runs inside JUCE's X lock because the connection is
// JUCE's own, shared with its threads.
void CX11Bridge::sendToWindowManager (juce::ComponentPeer& peer, const char* messageType, std::initializer_list<long> data)
{
    if (auto* display = x11::getDisplay())
    {
        juce::XWindowSystemUtilities::ScopedXLock lock;
        CX11ClientMessage::send (display, x11::windowOf (peer), messageType, data);
    }
}
