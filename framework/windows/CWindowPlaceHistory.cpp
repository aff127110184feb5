/*
 * Backs CWindowPlaceHistory: heard adds each new settled place, drops the oldest past kept, and on
 * a zoom drops trailing places that fill a display.
 */
#include "framework/windows/CWindowPlaceHistory.h"

namespace
{
bool samePlace (const CWindowPlacement::Placement& a, const CWindowPlacement::Placement& b)
{
    return a.bounds == b.bounds && a.frame == b.frame;
}

/** The window, frame included, fills a display one way or both. */
bool fillsADisplay (const CWindowPlacement::Placement& placement, const juce::Array<juce::Rectangle<int>>& displayAreas)
{
    // A missing frame counts as none; the whole window judges the fill.
    const auto whole = placement.frame.value_or (juce::BorderSize<int>()).addedTo (placement.bounds);

    for (const auto& area : displayAreas)
        if (area.intersects (whole)
            && ((whole.getY() <= area.getY() && whole.getBottom() >= area.getBottom())
                || (whole.getX() <= area.getX() && whole.getRight() >= area.getRight())))
            return true;

    return false;
}
} // namespace

void CWindowPlaceHistory::startAt (Placement place)
{
    place.fullScreen = false;
    places = { place };
}

void CWindowPlaceHistory::heard (const Placement& place, bool zoomed, bool zoomAsked,
                                 const juce::Array<juce::Rectangle<int>>& displayAreas)
{
    if (zoomed)
    {
        // size > 1 keeps the first place through any zoom.
        while (places.size() > 1 && fillsADisplay (places.back(), displayAreas))
            places.pop_back();

        return;
    }

    // The place from before a zoom is the one kept through it.
    if (zoomAsked || (! places.empty() && samePlace (places.back(), place)))
        return;

    places.push_back (place);
    // Kept unzoomed; getState adds the zoom when writing.
    places.back().fullScreen = false;

    // A fifth place drops the oldest, the first one included.
    if (places.size() > kept)
        places.erase (places.begin());
}
