#pragma once

#include "framework/windows/CWindowPlacement.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The places a window had lately, as the window manager showed it settled, the one to tell
    last. A few are kept, each different from the one before: a window manager may move a
    window it zooms before it says so (cwm stretches it one way, then the other, writing its
    state after each step), and such steps are no place to return to. Once the window is
    zoomed in any way (maximised both ways or one way, or full screen), the places at the end
    that fill a display one way or both are taken for such steps and forgotten; the place
    told first is never forgotten. */
class CWindowPlaceHistory
{
public:
    using Placement = CWindowPlacement::Placement;

    /** Nothing is known: a window never put anywhere nor shown settled. */
    bool isEmpty() const noexcept { return places.empty(); }

    /** The place to tell; only when not empty. */
    const Placement& last() const { return places.back(); }

    /** Starts afresh at the place (unzoomed). */
    void startAt (Placement place);

    /** What the window manager shows now, the window settled: its place, whether the window
        is zoomed in any way, and whether a zoom asked for is still unanswered (a place heard
        then is on its way into or out of the zoom). The displays' areas judge the steps. */
    void heard (const Placement& place, bool zoomed, bool zoomAsked, const juce::Array<juce::Rectangle<int>>& displayAreas);

    /** How many places are kept at most. */
    static constexpr size_t kept = 4;

private:
    std::vector<Placement> places;
};
