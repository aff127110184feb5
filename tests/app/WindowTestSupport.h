#pragma once

#include "engine/EngineTestHelpers.h"

#include "app/SwApplicationView.h"
#include "support/MessageLoop.h"
#include "ui/SwFCBLookAndFeel.h"

#include <gtest/gtest.h>

namespace windowtest
{
/** What the component paints, children included, on a transparent picture of its size. */
inline juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** True when the two colours differ by at most the tolerance in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    if (near (actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

/** True when some pixel of the area has the colour: text drawn in it covers whole pixels
    somewhere, whatever its anti-aliased edges look like. */
inline bool areaContains (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 0)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near (image.getPixelAt (x, y), colour, tolerance))
                return true;
    return false;
}

/** True when nothing at all was drawn in the area. */
inline bool isClear (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}

/** The pedalboard look-and-feel is made on first use; it goes when the test's components
    are gone. Declare it before them. */
struct FcbLookAndFeelScope
{
    ~FcbLookAndFeelScope() { SwFCBLookAndFeel::deleteInstance(); }
};

/** The application's view, installed for its lifetime as at start-up. */
class InstalledAppView
{
public:
    InstalledAppView() { SwEngineView::set (&view); }
    ~InstalledAppView() { SwEngineView::set (nullptr); }

    SwApplicationView view;
};

/** A colour with no two channels alike, so that mixing shows. */
constexpr juce::uint32 testColour = 0xFF3080C0;
} // namespace windowtest
