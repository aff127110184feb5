#pragma once

#include <juce_graphics/juce_graphics.h>

// What the screen shows, as a user sees it, for tests that check the pixels of the program's
// windows.

/** What the screen shows in the area (root window coordinates), read from the X server: the
    pixels a user sees, whichever window drew them. */
juce::Image captureX11Screen (juce::Rectangle<int> area);

/** The parts of the area (root coordinates) that windows of other processes, stacked above
    the top-level window, cover: what the screen shows there is not the program's (tests run
    in parallel on one display). */
juce::RectangleList<int> getX11AreasOfOthers (juce::Rectangle<int> area, unsigned long topLevel, long processId);
