#pragma once

#include "framework/windows/CX11Bridge.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The size limits of a resizable window's client area, the area inside the native frame.
    JUCE hands a window's constrainer, and tells the window manager through the size hints,
    limits that count the native frame; on X11 the frame becomes known only once the window
    manager has framed the window, so limits set once let the client area shrink by the
    frame's size. These limits are the client area's plus the frame of the moment, and the
    window manager is told again whenever the frame changes. Installs itself as the window's
    constrainer for its lifetime. */
class CClientSizeLimits : public juce::ComponentBoundsConstrainer,
                          private juce::AsyncUpdater
{
public:
    CClientSizeLimits (juce::ResizableWindow& window, int minimumWidth, int minimumHeight, int maximumWidth,
                       int maximumHeight);
    ~CClientSizeLimits() override;

    /** The client area's bounds at the size the limits let it have. */
    juce::Rectangle<int> limitClient (juce::Rectangle<int> bounds) const;

    /** Checks bounds that count the frame of the moment against limits that count it too. */
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

private:
    /** Limits that count the window's frame of the moment. */
    void followFrame();

    /** Once JUCE has handled a notice about the window, which may have told it the frame:
        limits changed since the window manager was last told are told to it, and the window
        is given at least its minimum size. */
    void handleAsyncUpdate() override;

    juce::ResizableWindow& window;
    const int minimumWidth;
    const int minimumHeight;
    const int maximumWidth;
    const int maximumHeight;
    juce::BorderSize<int> frame;
    bool untold = false;
    CX11Bridge::Watch watch;

    JUCE_DECLARE_NON_COPYABLE (CClientSizeLimits)
};
