#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** What the tests see of the X11 bridge and nothing else needs: the places the program asks
    for its windows and the size hints JUCE writes for them, where the request is made, and
    what goes out to the server. */
class CX11BridgeProbe
{
public:
    /** A request for a window's place. */
    struct Move
    {
        /** The client area JUCE meant, when the request is JUCE's (logical pixels). */
        std::optional<juce::Rectangle<int>> askedByJuce;

        /** What went to the server: the frame's top left and the client area's size (logical
            pixels); nothing when the request did not go out. */
        std::optional<juce::Rectangle<int>> sent;
    };

    /** Hears every request for the place of a window of the program, as it is made. An empty
        function stops it. */
    using MoveObserver = std::function<void (juce::ComponentPeer& peer, const Move& move)>;
    static void setMoveObserver (MoveObserver observer);

    /** Hears JUCE write the size hints of a watched window, as it does: with the place alone
        (withPlace) or with the limits alone. An empty function stops it. */
    using HintsObserver = std::function<void (juce::ComponentPeer& peer, bool withPlace)>;
    static void setHintsObserver (HintsObserver observer);
};
