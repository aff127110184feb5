#pragma once

#include "framework/CWindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a top-level window wholly where it belongs while the window manager frames it and
    iconifies it.

    A place read from a file may come without its frame part; before the window manager has
    framed the window nothing tells how large the frame will be, so such a place is fitted
    into the displays again once the frame is known.

    JUCE sends a window its own idea of its place again at the first paint after the window's
    picture has gone unused for three seconds, as it does once for a new window. A window
    iconified for longer is painted first when it is restored, and openbox then slides its
    frame up from below the screen: the window's idea of its place, read from the server on
    the window manager's notices, is somewhere on the slide, and sent back it pinned the
    window there, below the screen. The picture is kept in use instead. */
class CWindowPlaceKeeper : private juce::Timer
{
public:
    /** Keeps the window's place for the keeper's lifetime; the window outlives the keeper. */
    explicit CWindowPlaceKeeper (juce::ResizableWindow& window);
    ~CWindowPlaceKeeper() override;

    /** Restores a window state from a file, fitted into the displays at the size the window
        really takes (limit: what the window makes of a size, its limits applied). The frame
        counted is the state's, or the one the window has; with neither, the window is fitted
        again once its frame is known. False when the text is no window state. */
    bool restore (const juce::String& state, const CWindowPlacement::SizeLimit& limit);

    /** Puts the window's client area at the bounds. JUCE asks the window manager for the
        frame's place; openbox leaves a window alone when asked for the place its client area
        has already, as clients that get the frame wrong ask for, which is the frame's new place
        when the window is to move by exactly its frame: then the window manager's own message
        asks for it too. */
    static void moveWindow (juce::ResizableWindow& window, juce::Rectangle<int> bounds);

    /** Often enough that JUCE's picture of the window never goes unused for three seconds. */
    static constexpr int pictureUseIntervalMs = 1000;

private:
    /** Uses the window's picture. */
    void timerCallback() override;

    /** At a vertical blank: a place restored without a frame is fitted once the frame is known. */
    void refitOnceFramed();

    juce::ResizableWindow& window;
    bool refitWhenFramed = false;
    juce::VBlankAttachment vBlank;

    JUCE_DECLARE_NON_COPYABLE (CWindowPlaceKeeper)
};
