#include "support/X11ProgramRequests.h"

#include "framework/CX11Bridge.h"

RecordedX11Moves::RecordedX11Moves()
{
    CX11Bridge::setMoveObserver ([this] (unsigned long window, juce::Rectangle<int> area) { moves.push_back ({ window, area }); });
}

RecordedX11Moves::~RecordedX11Moves()
{
    CX11Bridge::setMoveObserver ({});
}

std::vector<juce::Rectangle<int>> RecordedX11Moves::of (void* nativeWindowHandle) const
{
    std::vector<juce::Rectangle<int>> areas;

    for (const auto& move : moves)
        if (move.window == (unsigned long) (juce::pointer_sized_uint) nativeWindowHandle)
            areas.push_back (move.area);

    return areas;
}
