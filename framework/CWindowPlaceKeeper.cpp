// JUCE shows its X11 layer (the display connection and the Xlib calls) only to files that
// ask for the X headers before its own: this file is built without the precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/CWindowPlaceKeeper.h"

namespace
{
/** Asks the window manager to put the window's frame at the point, as _NET_MOVERESIZE_WINDOW
    from the window's own client (source 1) with the frame's top left as reference. */
void askWindowManagerToMoveFrame (juce::ComponentPeer& peer, juce::Point<int> frameTopLeft)
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = system != nullptr ? system->getDisplay() : nullptr;

    if (display == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
    request.xclient.message_type = x->xInternAtom (display, "_NET_MOVERESIZE_WINDOW", False);
    request.xclient.format = 32;
    request.xclient.data.l[0] = NorthWestGravity | (1L << 8) | (1L << 9) | (1L << 12); // x and y, from the client
    request.xclient.data.l[1] = frameTopLeft.x;
    request.xclient.data.l[2] = frameTopLeft.y;
    x->xSendEvent (display, x->xDefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &request);
    x->xFlush (display);
}
} // namespace

CWindowPlaceKeeper::CWindowPlaceKeeper (juce::ResizableWindow& w)
    : window (w),
      vBlank (&w, [this] { refitOnceFramed(); })
{
    startTimer (pictureUseIntervalMs);
}

CWindowPlaceKeeper::~CWindowPlaceKeeper()
{
    stopTimer();
}

bool CWindowPlaceKeeper::restore (const juce::String& state, const CWindowPlacement::SizeLimit& limit)
{
    const auto placement = CWindowPlacement::read (state);

    if (! placement)
        return false;

    std::optional<juce::BorderSize<int>> knownFrame;

    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            knownFrame = *frame;

    refitWhenFramed = ! placement->frame && ! knownFrame && ! placement->fullScreen;
    return window.restoreWindowStateFromString (CWindowPlacement::fitToDisplays (state, limit, knownFrame));
}

void CWindowPlaceKeeper::timerCallback()
{
    // JUCE counts the picture as used whenever the paints waiting are done, none waiting
    // too: with none, nothing is painted and nothing goes to the X server.
    if (auto* peer = window.getPeer())
        peer->performAnyPendingRepaintsNow();
}

void CWindowPlaceKeeper::refitOnceFramed()
{
    if (! refitWhenFramed)
        return;

    auto* peer = window.getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();

    if (! frame)
        return;

    refitWhenFramed = false;

    if (window.isFullScreen() || window.isMinimised())
        return;

    const auto fitted = CWindowPlacement::fitIntoAreas (window.getBounds(), *frame, CWindowPlacement::getDisplayAreas());

    if (fitted != window.getBounds())
        moveWindow (window, fitted);
}

void CWindowPlaceKeeper::moveWindow (juce::ResizableWindow& window, juce::Rectangle<int> bounds)
{
    auto* peer = window.getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
    const auto frameTopLeft = frame ? bounds.getPosition() - juce::Point<int> (frame->getLeft(), frame->getTop())
                                    : bounds.getPosition();
    const bool askedWhereTheClientIs = frame && bounds != window.getBounds() && frameTopLeft == window.getPosition();

    window.setBounds (bounds);

    // That request is left alone: the window manager's own message says the same so that it
    // counts. (A second request of JUCE's, a pixel aside first, would not do: openbox folds
    // requests that wait in its queue together, and keeps only the last.)
    if (askedWhereTheClientIs)
        askWindowManagerToMoveFrame (*peer, frameTopLeft);
}
