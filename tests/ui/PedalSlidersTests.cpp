#include "app/WindowTestSupport.h"

#include "ui/JSlidersPanel.h"
#include "ui/SwSlider.h"

// The pedal sliders: soft takeover, the way pedal messages reach the engine, mutes, the bar
// and its stripes.

using namespace windowtest;
using namespace enginetest;

namespace
{
/** Pedal 11 sends controller 7 with its value; a sliders panel of 170 × 400, the size it has in
    the main window's content at its own size of 830 × 400. */
class SlidersPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto target = rig.addTarget();
        pedal = addCCPedal (*rig.engine->getPatch (0), 11, target, 7);
        pedal->colour = testColour;
        panel.setSize (170, 400);
    }

    /** The slider stands at start when the control with the stored value is shown. */
    void show (int start, int storedValue)
    {
        slider().setValue (start, juce::dontSendNotification);
        pedal->currentValue = (juce::uint8) storedValue;
        panel.updateAllPedals();
    }

    /** A pedal message, and what it sent once the slider's notification has come. */
    juce::String move (int value)
    {
        rig.clearSent();
        panel.pedalEvent (11, value);
        EXPECT_TRUE (testsupport::flushMessages());
        return rig.sentBytes();
    }

    SwSlider& slider (int id = 11) { return *panel.getSlider (id); }

    FcbLookAndFeelScope lookAndFeel;
    EngineRig rig;
    JSlidersPanel panel;
    SwControlCfg* pedal = nullptr;
};

juce::String cc7 (int value)
{
    return "B0 07 " + juce::String::toHexString (value).paddedLeft ('0', 2).toUpperCase();
}
} // namespace

TEST_F (SlidersPanel, LaysOutTwoPedalsWithTheirLabels)
{
    EXPECT_EQ (panel.getPedalBounds (11), juce::Rectangle<int> (13, 33, 68, 334));
    EXPECT_EQ (panel.getPedalBounds (12), juce::Rectangle<int> (88, 33, 68, 334));
    EXPECT_EQ (panel.getNameLabel (11)->getBounds(), juce::Rectangle<int> (13, 3, 68, 24));
    EXPECT_EQ (panel.getTargetLabel (12)->getBounds(), juce::Rectangle<int> (88, 373, 68, 24));

    for (int id : { 10, 13, 0 })
        EXPECT_TRUE (panel.getPedalBounds (id).isEmpty()) << id;
}

TEST_F (SlidersPanel, SoftTakeoverSendsNothingUntilTheStoredValueIsReachedOrCrossed)
{
    const struct
    {
        int start, stored;
        std::vector<int> quietMoves;
        int pickup;
    } cases[] = {
        { 100, 40, { 90, 60, 41 }, 38 }, // coming down, crossing the value
        { 20, 40, { 30, 39 }, 40 },      // coming up, reaching it exactly
        { 20, 40, {}, 45 },              // coming up, crossing it in one move
        { 40, 40, {}, 41 },              // nothing pending: the first move counts
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("from " + juce::String (c.start) + " to " + juce::String (c.stored));
        show (c.start, c.stored);

        for (int v : c.quietMoves)
        {
            EXPECT_EQ (move (v), "") << v;
            EXPECT_EQ (slider().getShownValue(), c.stored); // the bar stays at the control's value
            EXPECT_NE (slider().getPickupDirection(), 0);
        }

        EXPECT_EQ (move (c.pickup), cc7 (c.pickup));
        EXPECT_EQ (slider().getShownValue(), c.pickup);
        EXPECT_EQ (slider().getPickupDirection(), 0);

        EXPECT_EQ (move (c.pickup - 10), cc7 (c.pickup - 10)); // and every move after it
    }
}

TEST_F (SlidersPanel, ABurstOfPedalMessagesSendsTheLastValue)
{
    show (0, 0);

    rig.clearSent();
    for (int v = 10; v <= 100; v += 10)
        panel.pedalEvent (11, v);
    EXPECT_EQ (rig.sentBytes(), ""); // the engine hears of it later, on the message thread

    EXPECT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (rig.sentBytes(), cc7 (100));
}

TEST_F (SlidersPanel, APedalMessageFromTheInputReachesTheEngineThroughTheSlider)
{
    show (0, 0);

    // The window hands the engine's dispatch of a pedal message to this panel.
    struct Window : SwEngineView
    {
        explicit Window (JSlidersPanel& p) : panel (p) { SwEngineView::set (this); }
        ~Window() override { SwEngineView::set (nullptr); }
        bool pedalEvent (int id, int value) override
        {
            panel.pedalEvent (id, value);
            return true;
        }
        JSlidersPanel& panel;
    } window (panel);

    // The input's queue brings the message to the message thread, where the slider takes the
    // value; the engine hears of it through the slider's notification.
    rig.clearSent();
    rig.play (juce::MidiMessage::controllerEvent (1, 1, 64));
    EXPECT_EQ (slider().getValue(), 64.0);
    EXPECT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (rig.sentBytes(), cc7 (64));
}

TEST_F (SlidersPanel, AMutedPedalIsDimmedAndItsMovesStillReachTheEngine)
{
    pedal->muted = true;
    show (30, 30);
    EXPECT_TRUE (slider().isDimmed());
    EXPECT_EQ (slider().getPickupDirection(), 0);

    // The engine hears of the move (the control takes the value) but a muted control sends nothing.
    EXPECT_EQ (move (70), "");
    EXPECT_EQ (pedal->currentValue, 70);

    // Dimmed: the bar at 0.6 of its colour over the black body.
    const auto& picture = slider().getBarImage();
    const int barX = SwSlider::barMargin + 2;
    const int bottomRow = SwSlider::barMargin + picture.getHeight() - 3;
    auto image = render (slider());
    EXPECT_TRUE (pixelIs (image, barX, bottomRow, juce::Colours::black.overlaidWith (juce::Colour (testColour).withAlpha (0.6f))));

    pedal->muted = false;
    panel.updateAllPedals();
    image = render (slider());
    EXPECT_TRUE (pixelIs (image, barX, bottomRow, juce::Colour (testColour)));
}

TEST_F (SlidersPanel, TheBarGrowsFromTheBottomInProportionToTheShownValue)
{
    // A 68 x 334 slider has a 36 x 302 picture.
    const struct
    {
        int value, rows;
    } cases[] = { { 0, 0 }, { 1, 2 }, { 64, 152 }, { 127, 302 } };

    const int x = SwSlider::barMargin + 2;
    const int bottom = SwSlider::barMargin + 302; // one past the picture's last row

    for (const auto& c : cases)
    {
        show (c.value, c.value);
        const auto image = render (slider());

        // The bar shows the bottom rows of the picture; above it, the black body.
        const int top = bottom - c.rows;
        if (c.rows > 0)
        {
            EXPECT_EQ (image.getPixelAt (x, top), slider().getBarImage().getPixelAt (2, 302 - c.rows)) << c.value;
        }
        if (c.rows >= 2)
        {
            EXPECT_TRUE (pixelIs (image, x, bottom - 2, juce::Colour (testColour))) << c.value;
        }
        if (top > SwSlider::barMargin)
        {
            EXPECT_TRUE (pixelIs (image, x, top - 1, juce::Colours::black)) << c.value;
        }
    }
}

TEST_F (SlidersPanel, StripesStayInsideThePictureAtEverySize)
{
    const struct
    {
        int height, pictureHeight, stripes;
    } cases[] = {
        { 214, 182, 23 }, // the window at its first size
        { 189, 157, 20 }, // the smallest window under a 25-pixel title bar: a stripe wholly below
        { 334, 302, 38 },
        { 934, 902, 113 }, // a tall window
        { 44, 12, 1 },     // too short for stripes: one block of colour
        { 10, 8, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.height);
        slider().setBarBounds (13, 33, 68, c.height);
        slider().setBarColour (testColour);

        const auto& picture = slider().getBarImage();
        ASSERT_EQ (picture.getHeight(), c.pictureHeight);
        EXPECT_EQ (picture.getWidth(), 36);
        EXPECT_EQ (slider().getStripeCount(), c.stripes);

        // From the top: 5 coloured rows, then 3 black and 5 coloured in turn, cut at the bottom.
        for (int y = 0; y < picture.getHeight(); ++y)
        {
            const bool stripe = c.stripes >= 2 && y % 8 >= 5;
            const auto expected = stripe ? juce::Colours::black : juce::Colour (testColour);
            ASSERT_EQ (picture.getPixelAt (0, y), expected) << "row " << y;
            ASSERT_EQ (picture.getPixelAt (35, y), expected) << "row " << y;
        }
    }
}

TEST_F (SlidersPanel, NoControlLeavesADisabledSliderWithEmptyLabels)
{
    panel.updateAllPedals();

    auto& pedal12 = slider (12);
    EXPECT_FALSE (pedal12.isEnabled());
    EXPECT_EQ (panel.getNameLabel (12)->getText(), "");
    EXPECT_EQ (panel.getTargetLabel (12)->getText(), "");
    EXPECT_EQ (pedal12.findColour (juce::Slider::thumbColourId), juce::Colours::darkgrey);

    // Only the outline: no body, no bar, no thumb.
    const auto image = render (pedal12);
    EXPECT_TRUE (isClear (image, image.getBounds().reduced (14)));
    EXPECT_FALSE (isClear (image, image.getBounds()));

    // Pedal 11's control is shown.
    EXPECT_TRUE (slider (11).isEnabled());
    EXPECT_EQ (panel.getNameLabel (11)->findColour (juce::Label::textColourId), juce::Colour (testColour));

    // A pedal message for no pedal is ignored.
    panel.pedalEvent (13, 50);
    EXPECT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (slider (11).getValue(), 0.0);
    EXPECT_EQ (pedal12.getValue(), 0.0);
}

namespace
{
/** Stands between a component and its window and counts what the component asks to have
    painted again; painting itself goes on as without it. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    explicit RepaintCounter (juce::Component& c) : component (c) {}
    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, true); }
    bool invalidateAll() override { ++requests; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++requests; return true; }
    void releaseResources() override {}

    juce::Component& component;
    int requests = 0;
};
} // namespace

TEST (PedalSlider, RepaintsOnEveryChangeOfValueMuteOrPickup)
{
    FcbLookAndFeelScope lookAndFeel;
    SwSlider slider ({});
    slider.setSliderStyle (juce::Slider::LinearVertical);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    slider.setLookAndFeel (SwFCBLookAndFeel::getInstance (true));
    slider.setBarBounds (0, 0, 68, 334);
    slider.setVisible (true);
    auto* counter = new RepaintCounter (slider);
    slider.setCachedComponentImage (counter); // owned by the slider

    const auto repainted = [&] (const std::function<void()>& change)
    {
        const int before = counter->requests;
        change();
        return counter->requests > before;
    };

    EXPECT_TRUE (repainted ([&] { slider.setDimmed (true); }));
    EXPECT_TRUE (repainted ([&] { slider.setPickupValue (90); }));
    EXPECT_TRUE (repainted ([&] { slider.setValue (95, juce::sendNotificationSync); })); // completes the takeover
    EXPECT_TRUE (repainted ([&] { slider.setBarColour (0xFF00FF00); }));
    EXPECT_FALSE (repainted ([&] { slider.setDimmed (true); slider.setPickupValue (95); })); // nothing changed

    slider.setLookAndFeel (nullptr);
}
