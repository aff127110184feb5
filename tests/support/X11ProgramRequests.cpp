#include "support/X11ProgramRequests.h"

#include "framework/CX11BridgeProbe.h"

RecordedX11Moves::RecordedX11Moves()
{
    CX11BridgeProbe::setMoveObserver ([this] (juce::ComponentPeer& peer, const CX11BridgeProbe::Move& move) {
        moves.push_back ({ (unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle(), move.askedByJuce, move.sent });
    });
}

RecordedX11Moves::~RecordedX11Moves()
{
    CX11BridgeProbe::setMoveObserver ({});
}

std::vector<juce::Rectangle<int>> RecordedX11Moves::of (void* nativeWindowHandle) const
{
    std::vector<juce::Rectangle<int>> areas;

    for (const auto& move : moves)
        if (move.window == (unsigned long) (juce::pointer_sized_uint) nativeWindowHandle && move.sent)
            areas.push_back (*move.sent);

    return areas;
}

std::vector<juce::Rectangle<int>> RecordedX11Moves::askedByJuceFor (void* nativeWindowHandle) const
{
    std::vector<juce::Rectangle<int>> areas;

    for (const auto& move : moves)
        if (move.window == (unsigned long) (juce::pointer_sized_uint) nativeWindowHandle && move.asked)
            areas.push_back (*move.asked);

    return areas;
}

RecordedX11SizeHints::RecordedX11SizeHints()
{
    CX11BridgeProbe::setHintsObserver ([this] (juce::ComponentPeer& peer, bool withPlace) {
        writes.emplace_back ((unsigned long) (juce::pointer_sized_uint) peer.getNativeHandle(), withPlace);
    });
}

RecordedX11SizeHints::~RecordedX11SizeHints()
{
    CX11BridgeProbe::setHintsObserver ({});
}

std::vector<bool> RecordedX11SizeHints::writesWithPlace (void* nativeWindowHandle) const
{
    std::vector<bool> kinds;

    for (const auto& [window, withPlace] : writes)
        if (window == (unsigned long) (juce::pointer_sized_uint) nativeWindowHandle)
            kinds.push_back (withPlace);

    return kinds;
}
