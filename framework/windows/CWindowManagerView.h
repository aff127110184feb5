#pragma once

#include "framework/windows/CX11Bridge.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** What the window manager has told about one top-level window: where its client area is on
    the screen, the frame around it and its state, followed from the window manager's notices
    in the order they came, and from nothing else. Nothing is polled and the server is not
    grabbed: the window manager's properties are read when a notice says they changed, and
    the window's place in the server's tree when it goes into another parent.

    JUCE's own idea of the window's place is no source: it reads the server whenever a notice
    comes, wherever the window manager has the window at that moment (during openbox's slides
    of a window it iconifies or restores, a point on the slide), and it takes the frame once.

    The client area comes from the window manager's word (the synthetic notices of ICCCM,
    whose place is on the screen) and from the frame's moves, which carry the window along; a
    frame that does not hold the window whole (during such a slide) moves nothing. The frame
    is the window manager's word (_NET_FRAME_EXTENTS) where it gives one, and otherwise where
    the window sits in its frame, as window managers without it (twm, i3) put it, or the
    window's own border, where one that frames nothing draws it (cwm). */
class CWindowManagerView
{
public:
    /** Follows the window for the view's lifetime; the window outlives the view. changed runs
        after each notice that may change what the view tells, inside JUCE's handling of the
        server's events: it may read the view, not move or change components. */
    CWindowManagerView (juce::Component& window, std::function<void()> changed, CX11Bridge::MoveDecision decideMove);

    /** Where the window manager has the window's client area on the screen, as last told;
        nothing before it told any. */
    std::optional<juce::Rectangle<int>> getClientArea() const;

    /** The frame around the window: nothing before the window manager has taken the window,
        the window's own border for one that it does not frame (cwm draws it there). */
    std::optional<juce::BorderSize<int>> getFrame() const;

    /** How far a request of the window's own for its place is to stand from its client area
        once the window manager has taken it: the frame, or for a window manager that gives
        no word of it, the frame without the frame window's own border, which such window
        managers (twm) leave out of the place a request of a window they have asks for. */
    std::optional<juce::BorderSize<int>> getRequestOffset() const;

    /** The window manager's state of the window, as its properties said last. */
    const CX11Bridge::WindowManagerState& getState() const noexcept { return state; }

    bool isMapped() const noexcept { return mapped; }

    /** Taken by the window manager, shown, framed and held whole by its frame: neither on its
        way nor in the middle of one of the window manager's effects. */
    bool isSettled() const;

    /** How many notices of the window manager's state (_NET_WM_STATE) came so far: a window
        manager that keeps the state writes it again when it answers a request about it. */
    int getStateNotices() const noexcept { return stateNotices; }

private:
    void hear (const CX11Bridge::Notice& notice);
    void readProperties();

    /** The client's corner taken from the frame's, when the frame holds the window there. */
    void followFrame();

    juce::Component& window;
    std::function<void()> changed;

    bool mapped = false;
    bool framed = false;
    CX11Bridge::WindowManagerState state;
    std::optional<juce::BorderSize<int>> extents;
    std::optional<juce::Rectangle<int>> frameArea;
    int frameBorder = 0;
    int clientBorder = 0;
    std::optional<juce::Point<int>> clientPosition;
    std::optional<juce::Point<int>> clientSize;
    std::optional<juce::Point<int>> clientInFrame;
    std::optional<juce::Point<int>> parentInFrame;
    int stateNotices = 0;

    CX11Bridge::Watch watch;

    JUCE_DECLARE_NON_COPYABLE (CWindowManagerView)
};
