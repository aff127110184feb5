#include "framework/CWindowPlaceKeeper.h"

#include "framework/CX11Bridge.h"

int CWindowPlaceKeeper::movingOnPurpose = 0;

CWindowPlaceKeeper::CWindowPlaceKeeper (juce::ResizableWindow& w, bool refitsOnVBlank)
    : window (w),
      refitOnVBlank (refitsOnVBlank),
      vBlank (&w, [this] { onVBlank(); })
{
    window.addComponentListener (this);
    filterMovesOfPeer();
}

CWindowPlaceKeeper::~CWindowPlaceKeeper()
{
    CX11Bridge::setMoveFilter (filteredWindow, {});
    window.removeComponentListener (this);
}

void CWindowPlaceKeeper::filterMovesOfPeer()
{
    auto* peer = window.getPeer();
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;

    if (handle == filteredWindow)
        return;

    CX11Bridge::setMoveFilter (filteredWindow, {});
    filteredWindow = handle;
    CX11Bridge::setMoveFilter (filteredWindow, [this] { return mayMove(); });
}

bool CWindowPlaceKeeper::mayMove()
{
    auto* peer = window.getPeer();

    if (movingOnPurpose > 0 || peer == nullptr || peer->getNativeHandle() != filteredWindow)
        return true;

    bool heldByFrame = true;
    CX11Bridge::readClientArea (*peer, heldByFrame);
    return heldByFrame && ! CX11Bridge::isMaximised (*peer);
}

bool CWindowPlaceKeeper::restore (const juce::String& state, const CWindowPlacement::SizeLimit& limit)
{
    auto placement = CWindowPlacement::read (state);

    if (! placement)
        return false;

    std::optional<juce::BorderSize<int>> knownFrame;

    if (auto* peer = window.getPeer())
        if (const auto frame = peer->getFrameSizeIfPresent())
            knownFrame = *frame;

    // A zoomed state holds the place from before the zoom: the window goes there, and the
    // window manager zooms it from there, to come back there.
    const bool zoomed = placement->fullScreen;
    placement->fullScreen = false;
    const auto fitted = CWindowPlacement::fitToDisplays (CWindowPlacement::write (*placement), limit, knownFrame);

    if (! window.restoreWindowStateFromString (fitted))
        return false;

    if (const auto restored = CWindowPlacement::read (fitted))
    {
        placedAt (*restored);

        // Framed already, the window was fitted with its own frame.
        if (knownFrame)
            refitWhenFramed = false;
    }

    if (zoomed)
        setZoomed (true);

    return true;
}

void CWindowPlaceKeeper::placedAt (const CWindowPlacement::Placement& placement)
{
    place = placement;
    place->fullScreen = false;
    refitWhenFramed = ! placement.frame;
}

juce::Rectangle<int> CWindowPlaceKeeper::fitOnceFramed (juce::Rectangle<int> bounds)
{
    auto* peer = window.getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();

    if (! refitWhenFramed || ! frame)
        return bounds;

    refitWhenFramed = false;
    return CWindowPlacement::fitIntoAreas (bounds, *frame, CWindowPlacement::getDisplayAreas());
}

juce::String CWindowPlaceKeeper::getState()
{
    if (window.getPeer() == nullptr)
        return window.getWindowStateAsString();

    followPending = ! followPlace();

    if (! place)
        return window.getWindowStateAsString();

    auto state = *place;
    state.fullScreen = isZoomed();

    // A zoom asked for and not done yet (the window not shown yet, or the window manager not
    // come to it) is the one the window is to have.
    if (zoomAsked)
        state.fullScreen = *zoomAsked;

    return CWindowPlacement::write (state);
}

bool CWindowPlaceKeeper::isZoomed() const
{
    auto* peer = window.getPeer();
    return peer != nullptr && CX11Bridge::isMaximised (*peer);
}

void CWindowPlaceKeeper::setZoomed (bool zoomed)
{
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    // The place the zoom is to come back to, as it is now.
    followPending = ! followPlace();
    zoomAsked = zoomed;

    // A window not shown yet is zoomed once it has settled: the window manager zooms only
    // windows it has mapped.
    zoomWhenSettled = zoomed && ! CX11Bridge::isInNormalState (*peer);

    if (! zoomWhenSettled)
        CX11Bridge::setMaximised (*peer, zoomed);
}

void CWindowPlaceKeeper::componentMovedOrResized (juce::Component&, bool, bool)
{
    followPending = true;
    auto* peer = window.getPeer();

    if (peer == nullptr)
        return;

    // A zoom asked for is done once the window manager has moved the window for it.
    if (zoomAsked && CX11Bridge::isMaximised (*peer) == *zoomAsked)
        zoomAsked.reset();

    if (movingOnPurpose > 0)
    {
        settled = window.getBounds();
        return;
    }

    bool heldByFrame = true;
    CX11Bridge::readClientArea (*peer, heldByFrame);

    if (heldByFrame)
    {
        settled = window.getBounds();
        return;
    }

    // Read during an effect, which ends where the window was (an iconified window is
    // restored there): the window keeps that place, and asks for nothing meanwhile.
    if (! settled.isEmpty() && window.getBounds() != settled)
        window.setBounds (settled);
}

void CWindowPlaceKeeper::componentBroughtToFront (juce::Component&)
{
    followPending = true;
}

void CWindowPlaceKeeper::onVBlank()
{
    filterMovesOfPeer();

    if (refitOnVBlank && refitWhenFramed && ! isZoomed() && ! window.isMinimised())
    {
        const auto fitted = fitOnceFramed (window.getBounds());

        if (fitted != window.getBounds())
            moveWindow (window, fitted);
    }

    if (followPending)
        followPending = ! followPlace();
}

bool CWindowPlaceKeeper::followPlace()
{
    auto* peer = window.getPeer();

    // Unmapped (not shown yet, iconified): followed again once mapped.
    if (peer == nullptr || ! CX11Bridge::isInNormalState (*peer))
        return true;

    const bool zoomedBefore = CX11Bridge::isMaximised (*peer);
    bool heldByFrame = false;
    const auto client = CX11Bridge::readClientArea (*peer, heldByFrame);
    const auto frame = CX11Bridge::readFrame (*peer);

    // On its way: during an effect, or before the window manager has done what the window
    // asked for.
    if (! heldByFrame || ! frame || client != window.getBounds())
        return false;

    // Asked once more after the place: the window manager says the window is zoomed before
    // it moves it there.
    if (! zoomedBefore && ! CX11Bridge::isMaximised (*peer))
        place = CWindowPlacement::Placement { false, client, *frame };

    if (zoomWhenSettled)
    {
        zoomWhenSettled = false;
        CX11Bridge::setMaximised (*peer, true);
    }

    return true;
}

void CWindowPlaceKeeper::moveWindow (juce::ResizableWindow& window, juce::Rectangle<int> bounds)
{
    auto* peer = window.getPeer();
    const auto frame = peer != nullptr ? peer->getFrameSizeIfPresent() : juce::ComponentPeer::OptionalBorderSize();
    const auto frameTopLeft = frame ? bounds.getPosition() - juce::Point<int> (frame->getLeft(), frame->getTop())
                                    : bounds.getPosition();
    const bool askedWhereTheClientIs = frame && bounds != window.getBounds() && frameTopLeft == window.getPosition();

    ++movingOnPurpose;
    window.setBounds (bounds);
    --movingOnPurpose;

    // That request is left alone: the window manager's own message says the same so that it
    // counts. (A second request of JUCE's, a pixel aside first, would not do: openbox folds
    // requests that wait in its queue together, and keeps only the last.)
    if (askedWhereTheClientIs)
        if (auto* movedPeer = window.getPeer())
            CX11Bridge::askWindowManagerToMoveFrame (*movedPeer, frameTopLeft);
}
