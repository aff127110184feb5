#pragma once

#include "framework/windows/CWindowManagerView.h"
#include "framework/windows/CWindowPlaceHistory.h"
#include "framework/windows/CWindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>


/** Puts a top-level window where it belongs and tells where it is, from what the window
    manager says of it (CWindowManagerView): one source of truth, followed as it comes, with
    nothing polled.

    A window is put at a place before it is shown: its client area there, and the frame's
    corner where the frame known for the place puts it, as a window manager places a new
    window's frame (NorthWest gravity). Once the window manager has framed and shown it, a
    frame other than the one counted, or a place that came without its frame, is made good
    with one move.

    The place told is the one the window manager last gave the window while it showed it
    settled and unzoomed (neither maximised, one way or both, nor full screen), with the frame
    it had there, but for the steps of a zoom that a window manager takes before it says the
    window is zoomed (CWindowPlaceHistory); before the window manager has shown the window,
    the place it was put at. The zoom kept is the window manager's maximised state both ways,
    however it was asked for: the window manager keeps the place to return to. A window
    maximised one way, or full screen, is kept at the place from before, unzoomed.

    JUCE sends a window its own idea of its place again at the first paint after the window's
    picture has gone unused for three seconds, as it does once for a new window; that idea is
    whatever JUCE read from the server at the last notice (a point on one of openbox's slides,
    the zoomed area), and counts the frame JUCE took once. Such a re-send of the place the
    window has as JUCE last heard it does not go out; every other place JUCE asks for goes
    out with the frame the window manager gives the window now. */
class CWindowPlaceKeeper : private juce::ComponentListener,
                           private juce::AsyncUpdater
{
public:
    /** Keeps the window's place for the keeper's lifetime; the window outlives the keeper. */
    explicit CWindowPlaceKeeper (juce::ResizableWindow& window);
    ~CWindowPlaceKeeper() override;

    /** Puts the window at a place from a file, before it is shown, fitted into the displays
        at the size the window really takes (limit: what the window makes of a size, its
        limits applied), with the state's frame or, without one, the frame the window has. A
        zoomed state puts the window at the place from before the zoom, and it starts zoomed.
        False when the text is no window state. */
    bool restore (const juce::String& state, const CWindowPlacement::SizeLimit& limit);

    /** Puts the window's client area at the placement's bounds, counting its frame (when it
        has one) until the window manager has framed the window. */
    void placeAt (const CWindowPlacement::Placement& placement);

    /** Where the window is, as a window state to restore: zoomed or not, the place from
        before the zoom with the frame it has there. */
    juce::String getState() const;

    /** Whether the window manager keeps the window zoomed (maximised both ways). */
    bool isZoomed() const;

    /** Zooms the window or takes the zoom back, through the window manager. */
    void setZoomed (bool zoomed);

    /** True once the window manager has framed and shown the window where it was put (or
        moved it there once it had framed it). */
    bool isPlaced() const noexcept { return placed; }

    /** The frame the window manager gives the window; nothing before it has taken it. */
    std::optional<juce::BorderSize<int>> getFrame() const { return view.getFrame(); }

    /** Puts the window's client area at the bounds, whatever JUCE thinks of its place now. */
    void moveTo (juce::Rectangle<int> bounds);

    /** Puts a window made off the desktop and set up there on the desktop, not shown. JUCE
        shows a window on the desktop each time its title bar or its resizing changes, and a
        window shown before it is placed comes up elsewhere first; and JUCE gives a new
        window's peer no constrainer. */
    static void addToDesktopUnshown (juce::ResizableWindow& window);

private:
    /** Where the frame's corner goes for a client area JUCE asks for; nothing for a re-send
        of the place the window has. */
    std::optional<juce::Point<int>> decideMove (juce::Rectangle<int> clientArea);

    /** The frame to count in a place asked for: the window manager's, or before it has one,
        the one the place was put with; none for a window manager that puts a window it has
        where a request asks for the frame. */
    juce::BorderSize<int> frameForRequests() const;

    /** A request for the place goes out: where the frame's corner is asked, for the client area
        meant. Followed once the window manager has the window. */
    void noteRequest (juce::Point<int> corner, juce::Rectangle<int> meant);

    /** The window settled: where it went since the last request tells how the window manager
        reads a request, and a place missed so is asked for once more. */
    void learnFromRequest();

    /** A notice came: the place told follows it; what needs a move waits for the next message. */
    void viewChanged();

    /** Maximised one way or both, or full screen: the window's place is the window manager's
        for the state, and the one from before it is the one to return to. */
    static bool isZoomedAnyWay (const CX11Bridge::WindowManagerState& state);

    /** Once the window manager has framed and shown the window: put where it belongs. */
    void handleAsyncUpdate() override;

    /** JUCE's idea of the window's place, as it last told its listeners. */
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    juce::ResizableWindow& window;

    /** The places told lately, frame part included when known; none before anything is known. */
    CWindowPlaceHistory places;

    /** Counted in requests until the window manager has framed the window. */
    std::optional<juce::BorderSize<int>> expectedFrame;

    /** Put at a place, and not yet shown there by the window manager. */
    bool placing = false;
    bool placed = false;

    /** The zoom asked for, until the window manager has answered. */
    std::optional<bool> zoomAsked;
    int stateNoticesWhenAsked = 0;
    bool zoomAskedBeforeMapping = false;

    /** The last request made while the window manager had the window, until the window got
        where it was meant to go. */
    struct Request
    {
        juce::Point<int> corner;
        juce::Rectangle<int> meant;
        juce::Point<int> clientBefore;
    };

    std::optional<Request> lastRequest;

    /** A place to ask for once more, with what was learnt from the last request. */
    std::optional<juce::Rectangle<int>> correction;

    /** The window manager puts a window it has where a request asks for the frame's corner,
        the frame around it, whatever the window's gravity: learnt once for all the program's
        windows. */
    static bool clientWhereAsked;

    /** The frame the window manager gave a window of the program last, settled and unzoomed. */
    static std::optional<juce::BorderSize<int>> lastFrameGiven;

    /** JUCE's idea of the place, and the native window it was of. */
    juce::Rectangle<int> idea;
    void* ideaWindow = nullptr;

    CWindowManagerView view;

    JUCE_DECLARE_NON_COPYABLE (CWindowPlaceKeeper)
};
