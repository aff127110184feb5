#include "framework/windows/CWindowPlaceHistory.h"

#include <gtest/gtest.h>

#include <vector>

// The place a window returns to, from the places the window manager showed it at, in the
// orders in which window managers tell them.

namespace
{
/** What the program makes of one notice: the window's place then, and its state. */
struct Heard
{
    juce::Rectangle<int> client;
    bool zoomed = false;
    bool zoomAsked = false;
};

std::vector<Heard> times (int count, Heard heard)
{
    return std::vector<Heard> ((size_t) count, heard);
}

std::vector<Heard> operator+ (std::vector<Heard> a, const std::vector<Heard>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

const juce::BorderSize<int> frame (20, 1, 1, 1);
const juce::Array<juce::Rectangle<int>> display { juce::Rectangle<int> (0, 0, 1280, 1024) };

// The window at rest, and where window managers have it on the way into a zoom and in it.
const juce::Rectangle<int> atRest (200, 150, 900, 450);
const juce::Rectangle<int> movedAway (300, 200, 900, 450);
const juce::Rectangle<int> stretchedDown (200, 20, 900, 1003); // cwm's first step: the display's height
const juce::Rectangle<int> zoomedArea (1, 20, 1278, 1003);
const juce::Rectangle<int> fullScreenArea (0, 0, 1280, 1024);
const juce::Rectangle<int> reallyTall (200, 20, 900, 1003); // a user's own place, as tall as the display
} // namespace

TEST (WindowPlaceHistory, TheWindowReturnsToThePlaceFromBeforeAZoomInEachWindowManagersOrder)
{
    // A move tells the place several times: the frame's notice, the window's, the window
    // manager's word, and the property notices that come with it.
    const struct
    {
        const char* order;
        std::vector<Heard> notices;
        juce::Rectangle<int> told;
    } cases[] = {
        // openbox says the window is zoomed before it moves it, and back before it returns.
        { "openbox", times (4, { atRest }) + times (4, { zoomedArea, true }) + times (4, { atRest }), atRest },
        { "openbox, quit zoomed", times (4, { atRest }) + times (4, { zoomedArea, true }), atRest },
        // cwm stretches the window down, writes that, stretches it across and writes that; read
        // at once, the first state says one way.
        { "cwm read early", times (4, { atRest }) + times (4, { stretchedDown }) + times (4, { stretchedDown, true })
                                + times (4, { zoomedArea, true }),
          atRest },
        // Read after cwm's second write, the first step's notices look unzoomed.
        { "cwm read late", times (4, { atRest }) + times (4, { stretchedDown }) + times (4, { zoomedArea, true }), atRest },
        { "cwm read late, moved before", times (4, { movedAway }) + times (4, { atRest }) + times (4, { stretchedDown })
                                             + times (4, { zoomedArea, true }),
          atRest },
        // Maximised one way (openbox's middle button) or full screen: a zoom of its own.
        { "maximised one way", times (4, { atRest }) + times (4, { stretchedDown, true }), atRest },
        { "full screen", times (4, { atRest }) + times (4, { fullScreenArea, true }), atRest },
        // On its way into a zoom the program asked for.
        { "zoom asked", times (4, { atRest }) + times (2, { zoomedArea, false, true }), atRest },
        // No zoom: every place is the window's own, also one as tall as the display.
        { "moved", times (4, { atRest }) + times (4, { movedAway }), movedAway },
        { "really tall", times (4, { atRest }) + times (4, { reallyTall }), reallyTall },
        { "really tall, unzoomed again", times (4, { reallyTall }) + times (4, { zoomedArea, true }) + times (4, { reallyTall }),
          reallyTall },
    };

    for (const auto& c : cases)
    {
        CWindowPlaceHistory history;
        history.startAt ({ false, atRest, frame });

        for (const auto& heard : c.notices)
            history.heard ({ false, heard.client, frame }, heard.zoomed, heard.zoomAsked, display);

        ASSERT_FALSE (history.isEmpty()) << c.order;
        EXPECT_EQ (history.last().bounds, c.told) << c.order << ": " << history.last().bounds.toString();
        EXPECT_FALSE (history.last().fullScreen) << c.order;
    }
}

TEST (WindowPlaceHistory, KeepsAFewDifferentPlacesAndNeverForgetsTheLastOne)
{
    CWindowPlaceHistory history;
    EXPECT_TRUE (history.isEmpty());

    // More moves than are kept, then a zoom whose steps fill the display: the place before
    // the steps is told, as far back as the kept places reach.
    history.startAt ({ true, atRest, frame });
    EXPECT_FALSE (history.last().fullScreen);

    for (int i = 0; i < 10; ++i)
        history.heard ({ false, atRest.translated (i, i), frame }, false, false, display);

    EXPECT_EQ (history.last().bounds, atRest.translated (9, 9));

    history.heard ({ false, stretchedDown, frame }, false, false, display);
    history.heard ({ false, zoomedArea, frame }, true, false, display);
    EXPECT_EQ (history.last().bounds, atRest.translated (9, 9));

    // Only steps: the place told first stays.
    CWindowPlaceHistory onlySteps;
    onlySteps.startAt ({ false, reallyTall, frame });
    onlySteps.heard ({ false, zoomedArea, frame }, true, false, display);
    EXPECT_EQ (onlySteps.last().bounds, reallyTall);
}
