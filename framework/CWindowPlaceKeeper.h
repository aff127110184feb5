#pragma once

#include "framework/CWindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a top-level window wholly where it belongs while the window manager frames it,
    zooms it and iconifies it, and tells where it is.

    A place read from a file may come without its frame part; before the window manager has
    framed the window nothing tells how large the frame will be, so such a place is fitted
    into the displays again once the frame is known.

    The zoom is the window manager's maximised state, however it was asked for (the program's
    command, the frame's button, a pager): the window manager keeps the place to return to,
    and the place the keeper tells is the one from before the zoom, with the frame the window
    has there. JUCE's own idea of the window's place and frame is not enough for that: it
    takes the frame once, zoomed or not, and before the window manager has placed a new
    window its bounds are the request, not the place.

    JUCE sends a window its own idea of its place again at the first paint after the window's
    picture has gone unused for three seconds, as it does once for a new window. JUCE's idea
    of the place is read from the server on the window manager's notices, whenever they come:
    while openbox slides the frame of a window it iconifies down the screen, or of one it
    restores up from below the screen, that is a point on the slide, and sent back it pinned
    the window there. So a place read while the window manager's frame does not hold the
    window whole is taken back at once: the window's idea stays the place it has settled at;
    and no place JUCE sends goes out during such an effect, nor while the window is zoomed
    (openbox takes a place asked for then as the one to return to, and JUCE's, counting the
    frame it took once, is not even the zoomed window's). */
class CWindowPlaceKeeper : private juce::ComponentListener
{
public:
    /** Keeps the window's place for the keeper's lifetime; the window outlives the keeper.
        refitOnVBlank: whether the keeper fits a place restored without its frame part itself
        once the frame is known; a window that places itself asks fitOnceFramed instead. */
    explicit CWindowPlaceKeeper (juce::ResizableWindow& window, bool refitOnVBlank = true);
    ~CWindowPlaceKeeper() override;

    /** Restores a window state from a file, fitted into the displays at the size the window
        really takes (limit: what the window makes of a size, its limits applied). The frame
        counted is the state's, or the one the window has; with neither, the window is fitted
        again once its frame is known. A zoomed state restores the place from before the zoom
        and zooms the window. False when the text is no window state. */
    bool restore (const juce::String& state, const CWindowPlacement::SizeLimit& limit);

    /** Takes a place the window was put at from a file as the one to tell until the window
        settles: the window placed itself there, frame part included when known; without it,
        fitOnceFramed fits the window again once the frame is known. */
    void placedAt (const CWindowPlacement::Placement& placement);

    /** The bounds fitted into the displays with the frame the window has now, once, when the
        window was restored from a place without its frame part and the frame is known; the
        bounds unchanged otherwise. */
    juce::Rectangle<int> fitOnceFramed (juce::Rectangle<int> bounds);

    /** Where the window is, as a window state to restore: zoomed or not, the place from
        before the zoom with the frame it has there; before the window manager has placed the
        window, the place it was restored to. */
    juce::String getState();

    /** Whether the window manager keeps the window zoomed (maximised both ways). */
    bool isZoomed() const;

    /** Zooms the window or takes the zoom back, through the window manager. */
    void setZoomed (bool zoomed);

    /** Puts the window's client area at the bounds. JUCE asks the window manager for the
        frame's place; openbox leaves a window alone when asked for the place its client area
        has already, as clients that get the frame wrong ask for, which is the frame's new place
        when the window is to move by exactly its frame: then the window manager's own message
        asks for it too. */
    static void moveWindow (juce::ResizableWindow& window, juce::Rectangle<int> bounds);

private:
    /** Whether JUCE may send the window a place now: not while the window manager keeps it
        zoomed (it takes a place asked for then as the one to return to), nor during one of
        its effects (which end where the window was). */
    bool mayMove();

    /** The filter follows the window's native window, which JUCE makes anew at times. */
    void filterMovesOfPeer();

    /** A place read from the server during one of the window manager's effects is taken back. */
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    /** Mapped again: the place is followed anew. */
    void componentBroughtToFront (juce::Component&) override;

    /** At a vertical blank: the place from before a zoom is followed, and a place restored
        without its frame is fitted once the frame is known. */
    void onVBlank();

    /** Takes the window's place as the one to tell when the server has it there too: placed
        and framed by the window manager, neither zoomed nor iconified, nor in the middle of
        one of the window manager's effects. False while the window is still on its way. */
    bool followPlace();

    juce::ResizableWindow& window;
    const bool refitOnVBlank;
    bool refitWhenFramed = false;

    /** The place to tell, frame part included when known; none before anything is known. */
    std::optional<CWindowPlacement::Placement> place;

    /** The window's idea of its place when last it was not read during an effect, zoomed or
        not; empty before it has any. */
    juce::Rectangle<int> settled;

    /** The place may have changed since it was last followed. */
    bool followPending = true;

    /** Restored zoomed: zoomed once shown and settled. */
    bool zoomWhenSettled = false;

    /** The zoom last asked for, until the window manager has done it. */
    std::optional<bool> zoomAsked;

    /** The native window whose moves are filtered. */
    void* filteredWindow = nullptr;

    /** Set while moveWindow puts a window where the program wants it: such a move is not the
        re-sent idea the filter stops, even while the window manager is still framing it. */
    static int movingOnPurpose;

    juce::VBlankAttachment vBlank;

    JUCE_DECLARE_NON_COPYABLE (CWindowPlaceKeeper)
};
