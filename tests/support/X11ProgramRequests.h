#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** Records the places the program asks for its windows while it lives: what JUCE's windowing
    layer asks (the client area it means), and what goes out to the X server. */
class RecordedX11Moves
{
public:
    RecordedX11Moves();
    ~RecordedX11Moves();

    /** The places that went out to the server for the native window, in order: the frame's
        top left and the client area's size. */
    std::vector<juce::Rectangle<int>> of (void* nativeWindowHandle) const;

    /** The client areas JUCE asked for the native window, in order, whether they went out or not. */
    std::vector<juce::Rectangle<int>> askedByJuceFor (void* nativeWindowHandle) const;

private:
    using Area = std::optional<juce::Rectangle<int>>;

    struct Move
    {
        unsigned long window;
        Area asked, sent;
    };

    /** For the native window, in order, the part of each move that has it. */
    std::vector<juce::Rectangle<int>> areas (void* nativeWindowHandle, Area Move::*part) const;

    std::vector<Move> moves;

    JUCE_DECLARE_NON_COPYABLE (RecordedX11Moves)
};

/** Records, while it lives, how JUCE writes the size hints of the program's windows: with the
    place alone or with the limits alone, in order. */
class RecordedX11SizeHints
{
public:
    RecordedX11SizeHints();
    ~RecordedX11SizeHints();

    /** For the native window, in order: true for a write of the place, false for the limits. */
    std::vector<bool> writesWithPlace (void* nativeWindowHandle) const;

private:
    std::vector<std::pair<unsigned long, bool>> writes;

    JUCE_DECLARE_NON_COPYABLE (RecordedX11SizeHints)
};
