#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** Records the places the program itself asks the X server to give its windows (the moves
    and resizes JUCE's windowing layer sends, as they go out), while it lives. */
class RecordedX11Moves
{
public:
    RecordedX11Moves();
    ~RecordedX11Moves();

    /** The moves asked for the native window, in order: the place as JUCE sends it (the
        frame's top left once the frame is known) and the client area's size. */
    std::vector<juce::Rectangle<int>> of (void* nativeWindowHandle) const;

private:
    struct Move
    {
        unsigned long window;
        juce::Rectangle<int> area;
    };

    std::vector<Move> moves;

    JUCE_DECLARE_NON_COPYABLE (RecordedX11Moves)
};
