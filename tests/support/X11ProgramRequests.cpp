/*
 * Records what JUCE's X11 layer does for its windows through observers set on CX11BridgeProbe.
 * Each recorder sets its observer in the constructor and clears it with an empty one in the
 * destructor, so it must outlive the window activity a test checks. The observers append in call
 * order, keyed by the peer's native window id, and the queries filter that log by one window.
 */
#include "support/X11ProgramRequests.h"

#include "framework/windows/CX11BridgeProbe.h"

namespace
{
// The same key for records and queries: the handle carries the X window id as a pointer.
unsigned long windowOf (void* nativeWindowHandle)
{
    return (unsigned long) (juce::pointer_sized_uint) nativeWindowHandle;
}
} // namespace

RecordedX11Moves::RecordedX11Moves()
{
    CX11BridgeProbe::setMoveObserver ([this] (juce::ComponentPeer& peer, const CX11BridgeProbe::Move& move) {
        moves.push_back ({ windowOf (peer.getNativeHandle()), move.askedByJuce, move.sent });
    });
}

RecordedX11Moves::~RecordedX11Moves()
{
    CX11BridgeProbe::setMoveObserver ({});
}

std::vector<juce::Rectangle<int>> RecordedX11Moves::of (void* nativeWindowHandle) const
{
    return areas (nativeWindowHandle, &Move::sent);
}

std::vector<juce::Rectangle<int>> RecordedX11Moves::askedByJuceFor (void* nativeWindowHandle) const
{
    return areas (nativeWindowHandle, &Move::asked);
}

// Move::asked or Move::sent is chosen by member pointer, so both queries share one filter; moves
// lacking that part are skipped.
std::vector<juce::Rectangle<int>> RecordedX11Moves::areas (void* nativeWindowHandle, Area Move::*part) const
{
    std::vector<juce::Rectangle<int>> found;

    for (const auto& move : moves)
        if (move.window == windowOf (nativeWindowHandle) && move.*part)
            found.push_back (*(move.*part));

    return found;
}

RecordedX11SizeHints::RecordedX11SizeHints()
{
    CX11BridgeProbe::setHintsObserver ([this] (juce::ComponentPeer& peer, bool withPlace) {
        writes.emplace_back (windowOf (peer.getNativeHandle()), withPlace);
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
        if (window == windowOf (nativeWindowHandle))
            kinds.push_back (withPlace);

    return kinds;
}
