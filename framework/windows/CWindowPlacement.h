#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** A window's place as JUCE writes it in a window state ("fs" when full screen, then x, y,
    width and height of the client area and, on this platform, "frame" with the native frame's
    top, left, bottom and right), read through the checked conversion, and kept within the
    visible area of a connected display: a state from a file may name any place at all. */
class CWindowPlacement
{
public:
    struct Placement
    {
        bool fullScreen = false;
        juce::Rectangle<int> bounds;
        std::optional<juce::BorderSize<int>> frame;
    };

    /** Nothing when the text is not such a state, or names an empty or absurd rectangle. */
    static std::optional<Placement> read (const juce::String& state);

    /** The state text, as JUCE reads it back. */
    static juce::String write (const Placement& placement);

    /** The bounds moved and, where they are larger, shrunk so that they and the frame around
        them lie within one of the areas: the one they overlap most, or the nearest. */
    static juce::Rectangle<int> fitIntoAreas (juce::Rectangle<int> bounds, juce::BorderSize<int> frame,
                                              const juce::Array<juce::Rectangle<int>>& areas);

    /** The visible areas of the connected displays (each without its panels and docks). */
    static juce::Array<juce::Rectangle<int>> getDisplayAreas();

    /** What a window makes of bounds asked for its client area (its size limits applied). */
    using SizeLimit = std::function<juce::Rectangle<int> (juce::Rectangle<int>)>;

    /** The state with its window fitted into the displays; empty when it is not a state. The
        window fitted is the one the state's bounds really give: its size limits first, and
        for a state without a frame, the frame the window has already when it has one. */
    static juce::String fitToDisplays (const juce::String& state, const SizeLimit& limit = {},
                                       std::optional<juce::BorderSize<int>> knownFrame = {});

    /** Coordinates and sizes beyond this are no window's. */
    static constexpr int maxCoordinate = 1000000;
    static constexpr int maxFrameSize = 200;

    static const char* const fullScreenToken; // "fs"
    static const char* const frameToken;      // "frame"
};
