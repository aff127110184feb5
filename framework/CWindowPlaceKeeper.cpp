#include "framework/CWindowPlaceKeeper.h"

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
    if (auto* peer = window.getPeer(); peer != nullptr && bounds != window.getBounds())
        if (const auto frame = peer->getFrameSizeIfPresent())
            if (bounds.getPosition() - juce::Point<int> (frame->getLeft(), frame->getTop()) == window.getPosition())
                window.setBounds (bounds.translated (0, 1));

    window.setBounds (bounds);
}
