#include "framework/windows/CClientSizeLimits.h"

#include "framework/windows/CX11Bridge.h"

CClientSizeLimits::CClientSizeLimits (juce::ResizableWindow& w, int minWidth, int minHeight, int maxWidth, int maxHeight)
    : window (w),
      minimumWidth (minWidth),
      minimumHeight (minHeight),
      maximumWidth (maxWidth),
      maximumHeight (maxHeight),
      watch (w, [this] (const CX11Bridge::Notice&) { triggerAsyncUpdate(); }, {})
{
    setSizeLimits (minimumWidth, minimumHeight, maximumWidth, maximumHeight);

    // As JUCE's own limits of a resizable window: its top wholly on the screen, a little of
    // each other side.
    setMinimumOnscreenAmounts (0x10000, 16, 24, 16);
    window.setConstrainer (this);
    followFrame();
}

CClientSizeLimits::~CClientSizeLimits()
{
    cancelPendingUpdate();

    if (window.getConstrainer() == this)
        window.setConstrainer (nullptr);
}

juce::Rectangle<int> CClientSizeLimits::limitClient (juce::Rectangle<int> bounds) const
{
    return bounds.withSize (juce::jlimit (minimumWidth, maximumWidth, bounds.getWidth()),
                            juce::jlimit (minimumHeight, maximumHeight, bounds.getHeight()));
}

void CClientSizeLimits::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                     bool isStretchingBottom, bool isStretchingRight)
{
    // The frame may have become known since the last notice was handled.
    followFrame();
    juce::ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                   isStretchingBottom, isStretchingRight);
}

void CClientSizeLimits::followFrame()
{
    juce::BorderSize<int> now;

    if (auto* peer = window.getPeer())
        if (const auto known = peer->getFrameSizeIfPresent())
            now = *known;

    if (now == frame)
        return;

    frame = now;
    untold = true;
    setSizeLimits (minimumWidth + frame.getLeftAndRight(), minimumHeight + frame.getTopAndBottom(),
                   maximumWidth + frame.getLeftAndRight(), maximumHeight + frame.getTopAndBottom());
}

void CClientSizeLimits::handleAsyncUpdate()
{
    followFrame();
    auto* peer = window.getPeer();

    if (! untold || peer == nullptr)
        return;

    untold = false;

    // JUCE tells the window manager only when the window moves or changes its size.
    CX11Bridge::updateSizeHints (*peer);

    // The client area may have shrunk below its minimum meanwhile.
    if (window.getWidth() < minimumWidth || window.getHeight() < minimumHeight)
        window.setBoundsConstrained (window.getBounds());
}
