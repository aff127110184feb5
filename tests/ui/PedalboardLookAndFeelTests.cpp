#include "app/WindowTestSupport.h"

#include "app/JContentComponent.h"
#include "engine/SwControlCfg.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwPatch.h"
#include "framework/CLookAndFeel.h"
#include "support/DrawnGlyphs.h"
#include "support/EngineRig.h"
#include "support/TextLayoutRecorder.h"
#include "ui/JButtonsPanel.h"
#include "ui/SwButton.h"
#include "ui/SwResources.h"
#include "ui/SwSlider.h"

// The pedalboard look-and-feel: the footswitch buttons' text areas and drawing, the pedal
// sliders' thumb and outline, and the background painters.

using namespace windowtest;

namespace
{
struct AreasCase
{
    int width, height;
    bool hasStates;
    juce::Rectangle<int> number, label1, state, label2;
};

/** The example document as the program holds it built in. */
juce::MemoryBlock exampleDocument()
{
    const auto archive = SwResources::getExamplesArchive();
    juce::MemoryInputStream stream (archive.data, archive.size, false);
    juce::ZipFile zip (stream);

    juce::MemoryBlock data;
    if (auto* entry = zip.getEntry ("Solewise examples/example.slw"))
        if (std::unique_ptr<juce::InputStream> in { zip.createStreamForEntry (*entry) })
            in->readIntoMemoryBlock (data);
    return data;
}
} // namespace

TEST (PedalboardLookAndFeel, ButtonAreasFollowTheButtonsSize)
{
    const AreasCase cases[] = {
        { 59, 180, true, { 5, 3, 49, 26 }, { 5, 31, 49, 85 }, { 5, 118, 49, 36 }, { 5, 156, 49, 20 } },
        { 59, 180, false, { 5, 3, 49, 26 }, { 5, 31, 49, 122 }, { 5, 155, 49, 0 }, { 5, 157, 49, 20 } },
        // The smallest window's buttons: 59 x 126.
        { 59, 126, true, { 5, 3, 49, 18 }, { 5, 23, 49, 57 }, { 5, 82, 49, 24 }, { 5, 108, 49, 14 } },
    };

    for (const auto& c : cases)
    {
        SwButton button ("6", {});
        button.setSize (c.width, c.height);
        button.hasStates = c.hasStates;

        juce::Rectangle<int> number, label1, state, label2;
        SwFCBLookAndFeel::getButtonAreas (button, number, label1, state, label2);

        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.hasStates ? " with states" : ""));
        EXPECT_EQ (number, c.number);
        EXPECT_EQ (label1, c.label1);
        EXPECT_EQ (state, c.state);
        EXPECT_EQ (label2, c.label2);
    }
}

TEST (PedalboardLookAndFeel, AFirstLabelHasOneLinePerWord)
{
    const struct
    {
        const char* text;
        juce::StringArray lines;
    } cases[] = {
        { "Lead", { "Lead" } },
        { "Lead  Solo", { "Lead", "", "Solo" } },               // two separators: an empty line between
        { "\"Big Muff\" on", { "\"Big Muff\"", "on" } },        // quoted words stay together, quotes kept
        { "a\tb\r\nc", { "a", "b", "", "c" } },
        { "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SwFCBLookAndFeel::splitLabelWords (c.text), c.lines) << c.text;
}

TEST (PedalboardLookAndFeel, AButtonBodyIsBlackOnlyWhenEnabledAndItsOutlineShowsThePress)
{
    FcbLookAndFeelScope scope;
    auto& lookAndFeel = *SwFCBLookAndFeel::getInstance (true);
    const juce::Colour colour (testColour);

    SwButton button ("3", {});
    button.setSize (59, 180);

    const auto draw = [&] (bool enabled, bool over, bool down)
    {
        button.setEnabled (enabled);
        juce::Image image (juce::Image::ARGB, 59, 180, true);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, colour, over, down);
        return image;
    };

    // Not over: a 1-pixel outline in the colour itself, a black body inside.
    auto image = draw (true, false, false);
    EXPECT_TRUE (pixelIs (image, 30, 90, juce::Colours::black));
    EXPECT_TRUE (pixelIs (image, 3, 90, juce::Colours::black));

    // Over and pressed: 3 pixels, 0.4 brighter, so the pixel next to the edge is all outline.
    image = draw (true, true, true);
    EXPECT_TRUE (pixelIs (image, 1, 90, colour.brighter (0.4f)));

    // Over, not pressed: a bright colour turns darker by 0.1, a dark one brighter.
    image = draw (true, true, false);
    EXPECT_TRUE (pixelIs (image, 1, 90, colour.darker (0.1f)));

    // Disabled: only the outline.
    image = draw (false, false, false);
    EXPECT_EQ (image.getPixelAt (30, 90).getAlpha(), 0);
}

TEST (PedalboardLookAndFeel, ADisabledButtonShowsOnlyItsOutlineAndItsNumberAtHalfStrength)
{
    FcbLookAndFeelScope scope;
    SwButton button ("7", {});
    button.setLookAndFeel (SwFCBLookAndFeel::getInstance (true));
    button.setSize (59, 180);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button.setButtonText ("Lead");

    juce::Rectangle<int> number, label1, state, label2;
    SwFCBLookAndFeel::getButtonAreas (button, number, label1, state, label2);

    // The number is drawn darker by half; a disabled button also halves its alpha.
    const auto numberColour = juce::Colours::white.darker (0.5f);
    auto image = render (button);
    EXPECT_TRUE (pixelIs (image, 30, 170, juce::Colours::black));
    EXPECT_TRUE (areaContains (image, number, numberColour));
    EXPECT_TRUE (areaContains (image, label1, juce::Colours::white));

    button.setEnabled (false);
    image = render (button);
    EXPECT_EQ (image.getPixelAt (30, 170).getAlpha(), 0);
    EXPECT_TRUE (areaContains (image, number, numberColour.withMultipliedAlpha (0.5f), 2));
    EXPECT_FALSE (areaContains (image, number, numberColour));

    button.setLookAndFeel (nullptr);
}

TEST (PedalboardLookAndFeel, EveryLabelIsDrawnWholeOnButtonsOfEveryWindowSize)
{
    FcbLookAndFeelScope scope;
    InstalledAppView appView;
    EngineRig rig;
    ASSERT_TRUE (SwDocumentFile::loadFromData (exampleDocument(), false).wasOk());

    JContentComponent content;
    auto& panel = *content.getButtonsPanel();

    // The example as it is, then with longer labels: a long second label, a quoted pair of
    // words on one line and a long word.
    const std::pair<const char*, std::function<void (SwPatch&)>> documents[] = {
        { "example", [] (SwPatch&) {} },
        { "longer labels",
          [] (SwPatch& patch)
          {
              patch.getControl (4)->label2 = "stereo tape delay";
              patch.getControl (1)->label1 = "Clean \"Twin Reverb\"";
              patch.getControl (3)->label1 = "Overdriven Lead";
          } },
    };

    // Client areas of the main window, the menu bar at their top: the smallest (the size it
    // opens at), taller ones up to a tall narrow one, the window zoomed on a 1280 x 1024
    // screen, and wide ones. Zoomed, the state and second labels lost their end to "...";
    // on the tall narrow window the first labels and the two-digit number did, even
    // squeezed: "Crunch" was drawn as two large dots and footswitch 10's number as "...".
    const juce::Point<int> windowSizes[] = { { 830, 280 },  { 830, 420 },  { 830, 620 },  { 830, 850 },
                                             { 1280, 1005 }, { 1280, 1024 }, { 1900, 1000 }, { 1900, 280 } };
    const int menuBarHeight = CLookAndFeel().getDefaultMenuBarHeight();

    for (const auto& [name, change] : documents)
    {
        change (*rig.engine->getPatch (0));
        panel.updateAllButtons();
        ASSERT_EQ (panel.getButton (2)->getButtonText(), "Crunch");
        ASSERT_EQ (panel.getButton (10)->getName(), "10");

        for (auto size : windowSizes)
        {
            content.setSize (size.x, size.y - menuBarHeight);

            for (int id = 1; id <= JButtonsPanel::numFootswitches; ++id)
            {
                const auto& button = *panel.getButton (id);
                SCOPED_TRACE (juce::String (name) + ", window " + juce::String (size.x) + " x " + juce::String (size.y)
                              + ", footswitch " + juce::String (id));

                juce::Rectangle<int> number, label1, state, label2;
                SwFCBLookAndFeel::getButtonAreas (button, number, label1, state, label2);

                DrawnGlyphs drawn (button.getWidth(), button.getHeight());
                panel.getButton (id)->paintEntireComponent (drawn.graphics(), false);

                // Spaces are not drawn; nothing else may be missing, nor any "..." added. A
                // line squeezed to the width starts on the area's left edge, or a hair before.
                const std::pair<juce::Rectangle<int>, juce::String> labels[] = {
                    { number, button.getName() },
                    { label1, button.getButtonText() },
                    { state, button.stateLabel },
                    { label2, button.label2 },
                };
                for (const auto& [area, text] : labels)
                {
                    const auto whole = text.removeCharacters (" \t\r\n");
                    EXPECT_EQ (drawn.textIn (area.expanded (1, 0)), whole);
                    if (whole.isEmpty())
                        continue;
                    const auto ink = drawn.inkIn (area);
                    EXPECT_GE (ink.getX(), (float) area.getX() - 1.0f) << text;
                    EXPECT_LE (ink.getRight(), (float) area.getRight() + 1.0f) << text;
                }
            }
        }
    }
}

TEST (PedalboardLookAndFeel, LabelsThatFitAreDrawnAsTheFittedDrawingDrawsThem)
{
    FcbLookAndFeelScope scope;

    // Short enough as it is, and short enough once squeezed.
    const struct
    {
        const char* number;
        juce::String text;
        bool squeezed;
    } cases[] = { { "4", "on", false }, { "10", "Delay", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        SwButton button (c.number, {});
        button.setLookAndFeel (SwFCBLookAndFeel::getInstance (true));
        button.setSize (59, 180);
        button.setButtonText (c.text);
        button.setShownFields (true, c.text, c.text, 0xFF00FF00);

        juce::Rectangle<int> number, label1, state, label2;
        SwFCBLookAndFeel::getButtonAreas (button, number, label1, state, label2);

        DrawnGlyphs drawn (59, 180);
        button.paintEntireComponent (drawn.graphics(), false);

        auto* first = drawn.firstIn (state);
        ASSERT_NE (first, nullptr);
        EXPECT_EQ (first->font.getHorizontalScale() < 1.0f, c.squeezed);

        // The first label's one word: in a font of 0.7 of its area's height, the line's box
        // centred in the area (to the nearest pixel).
        const struct
        {
            juce::Rectangle<int> area;
            juce::String text;
            juce::Font font;
            float minimumHorizontalScale, verticalTolerance;
        } labels[] = {
            { number, c.number, juce::Font ((float) number.getHeight(), juce::Font::bold), 1.0f, 0.0f },
            { label1, c.text, juce::Font (0.7f * (float) label1.getHeight(), juce::Font::bold), 0.1f, 0.5f },
            { state, c.text, juce::Font ((float) state.getHeight(), juce::Font::bold), 0.4f, 0.0f },
            { label2, c.text, juce::Font ((float) label2.getHeight(), juce::Font::plain), 0.4f, 0.0f },
        };
        for (const auto& label : labels)
        {
            DrawnGlyphs fitted (59, 180);
            fitted.graphics().setFont (label.font);
            fitted.graphics().drawFittedText (label.text, label.area, juce::Justification::centred, 1,
                                              label.minimumHorizontalScale);

            std::vector<const DrawnGlyphs::Glyph*> expected, actual;
            for (auto& glyph : fitted.glyphs)
                expected.push_back (&glyph);
            for (auto& glyph : drawn.glyphs)
                if (label.area.toFloat().contains (glyph.anchor))
                    actual.push_back (&glyph);

            ASSERT_EQ (actual.size(), expected.size()) << label.text;
            for (size_t i = 0; i < actual.size(); ++i)
            {
                EXPECT_EQ (actual[i]->character, expected[i]->character);
                EXPECT_EQ (actual[i]->anchor.x, expected[i]->anchor.x);
                EXPECT_NEAR (actual[i]->anchor.y, expected[i]->anchor.y, label.verticalTolerance);
                EXPECT_EQ (actual[i]->font.getHeight(), expected[i]->font.getHeight());
                EXPECT_EQ (actual[i]->font.getHorizontalScale(), expected[i]->font.getHorizontalScale());
            }
        }

        button.setLookAndFeel (nullptr);
    }
}

TEST (PedalboardLookAndFeel, AChangedTextSizeOrStateIsDrawnAsOnAFreshButtonNotInTheFontOfBefore)
{
    FcbLookAndFeelScope scope;
    auto* lookAndFeel = SwFCBLookAndFeel::getInstance (true);

    SwButton button ("10", {});
    button.setLookAndFeel (lookAndFeel);

    // Each step changes one thing the labels' fonts depend on, starting on a tall narrow
    // button whose first label and number need a smaller font.
    const std::pair<const char*, std::function<void()>> steps[] = {
        { "tall, long labels",
          [&]
          {
              button.setSize (59, 372);
              button.setButtonText ("Crunch");
              button.setShownFields (true, "on / off", "Delay on", 0xFF00FF00);
          } },
        { "a short first label", [&] { button.setButtonText ("Lead"); } },
        { "a long first label again", [&] { button.setButtonText ("Overdriven"); } },
        { "a longer second label", [&] { button.setShownFields (true, "stereo tape delay", "Delay on", 0xFF00FF00); } },
        { "a longer state label", [&] { button.setShownFields (true, "stereo tape delay", "Delay is on", 0xFF00FF00); } },
        { "no states", [&] { button.setShownFields (false, "stereo tape delay", {}, 0); } },
        { "states set on the field", [&] { button.hasStates = true; } },
        { "another number", [&] { button.setName ("9"); } },
        { "shorter", [&] { button.setSize (59, 180); } },
        { "narrower", [&] { button.setSize (30, 180); } },
        { "wider", [&] { button.setSize (198, 439); } },
    };

    for (const auto& [what, step] : steps)
    {
        SCOPED_TRACE (what);
        step();

        DrawnGlyphs drawn (button.getWidth(), button.getHeight());
        button.paintEntireComponent (drawn.graphics(), false);

        SwButton fresh (button.getName(), {});
        fresh.setLookAndFeel (lookAndFeel);
        fresh.setSize (button.getWidth(), button.getHeight());
        fresh.setButtonText (button.getButtonText());
        fresh.setShownFields (button.hasStates, button.label2, button.stateLabel, button.stateColour);
        DrawnGlyphs expected (fresh.getWidth(), fresh.getHeight());
        fresh.paintEntireComponent (expected.graphics(), false);
        fresh.setLookAndFeel (nullptr);

        ASSERT_EQ (drawn.glyphs.size(), expected.glyphs.size());
        for (size_t i = 0; i < drawn.glyphs.size(); ++i)
        {
            EXPECT_EQ (drawn.glyphs[i].character, expected.glyphs[i].character);
            EXPECT_EQ (drawn.glyphs[i].anchor, expected.glyphs[i].anchor);
            EXPECT_EQ (drawn.glyphs[i].font.getHeight(), expected.glyphs[i].font.getHeight());
            EXPECT_EQ (drawn.glyphs[i].font.getHorizontalScale(), expected.glyphs[i].font.getHorizontalScale());
        }
    }

    button.setLookAndFeel (nullptr);
}

TEST (PedalboardLookAndFeel, AButtonLaysOutItsLabelsOnceNotAtEveryPaint)
{
    // The recorder first: the button's fonts must find their typefaces through it.
    TextLayoutRecorder recorder;
    FcbLookAndFeelScope scope;

    SwButton button ("10", {});
    button.setLookAndFeel (SwFCBLookAndFeel::getInstance (true));
    button.setSize (59, 372);
    button.setButtonText ("Crunch");
    button.setShownFields (true, "stereo tape delay", "Delay on", 0xFF00FF00);

    render (button);
    EXPECT_GT (recorder.longest(), 0);

    // Painted again as it is: nothing measured.
    recorder.reset();
    render (button);
    EXPECT_EQ (recorder.longest(), 0);

    // Laid out again once the size or the look changed (another default look-and-feel may
    // bring other typefaces; JUCE tells the windows' components of it so).
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "size", [&] { button.setSize (59, 180); } },
        { "look", [&] { button.sendLookAndFeelChange(); } },
    };
    for (const auto& [what, change] : changes)
    {
        change();
        recorder.reset();
        render (button);
        EXPECT_GT (recorder.longest(), 0) << what;
    }

    button.setLookAndFeel (nullptr);
}

TEST (PedalboardLookAndFeel, ThumbRadiusFollowsTheSliderUpToSixteen)
{
    FcbLookAndFeelScope scope;
    auto& lookAndFeel = *SwFCBLookAndFeel::getInstance (true);

    const struct
    {
        juce::Slider::SliderStyle style;
        int width, height, radius;
    } cases[] = {
        { juce::Slider::LinearVertical, 68, 334, 16 },
        { juce::Slider::LinearVertical, 20, 334, 9 },
        { juce::Slider::LinearHorizontal, 300, 30, 14 },
        { juce::Slider::LinearHorizontal, 300, 60, 16 },
        { juce::Slider::Rotary, 60, 60, 10 },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        slider.setSize (c.width, c.height);
        EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), c.radius) << c.width << " x " << c.height;
    }
}

TEST (PedalboardLookAndFeel, ADisabledPedalSliderShowsOnlyItsOutline)
{
    FcbLookAndFeelScope scope;
    auto& lookAndFeel = *SwFCBLookAndFeel::getInstance (true);
    const juce::Colour colour (testColour);

    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setSize (68, 334);
    slider.setColour (juce::Slider::thumbColourId, colour);

    const auto draw = [&]
    {
        juce::Image image (juce::Image::ARGB, 68, 334, true);
        juce::Graphics g (image);
        lookAndFeel.drawLinearSlider (g, 0, 0, 68, 334, 100.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
        return image;
    };

    // The thumb: 62 x 26, 3 pixels from each side, centred on the position, 3 pixels thick.
    auto image = draw();
    EXPECT_TRUE (pixelIs (image, 3, 100, colour));
    EXPECT_TRUE (pixelIs (image, 34, 87, colour));
    EXPECT_EQ (image.getPixelAt (34, 100).getAlpha(), 0);

    slider.setEnabled (false);
    image = draw();
    EXPECT_EQ (image.getPixelAt (3, 100).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (34, 87).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (1, 167).getAlpha(), 0); // the outline stays
}

TEST (PedalboardLookAndFeel, PedalboardBackgroundHasItsGrooveAndBottomEdge)
{
    // h = 400 gives e = 5, s = 3, m = 196: the groove spans rows 186..208, the bottom edge
    // rows 390..399.
    const juce::Colour base (testColour);
    constexpr int w = 40, h = 400;

    juce::Image plain (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (plain);
        g.setGradientFill (juce::ColourGradient (base, 0.0f, 0.0f, base.contrasting (0.3f), (float) w, (float) h, false));
        g.fillAll();
    }

    juce::Image board (juce::Image::ARGB, w, h, true);
    {
        juce::Graphics g (board);
        SwFCBLookAndFeel::drawPedalboardBackground (g, 0, 0, w, h, base);
    }

    const juce::Colour halfBlack (0x80000000u);
    const int x = 20;

    for (int y : { 0, 100, 185, 209, 300, 389 })
        EXPECT_TRUE (pixelIs (board, x, y, plain.getPixelAt (x, y))) << "row " << y;

    for (int y : { 196, 197, 198 })
        EXPECT_TRUE (pixelIs (board, x, y, plain.getPixelAt (x, y).overlaidWith (halfBlack))) << "row " << y;

    // The ramps towards faint white are lighter than the board, those towards black darker.
    const auto brightness = [] (juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); };
    for (int y : { 189, 206, 392 })
        EXPECT_GT (brightness (board.getPixelAt (x, y)), brightness (plain.getPixelAt (x, y))) << "row " << y;
    for (int y : { 194, 200, 398 })
        EXPECT_LT (brightness (board.getPixelAt (x, y)), brightness (plain.getPixelAt (x, y))) << "row " << y;
}

TEST (PedalboardLookAndFeel, BackgroundPaintersFillOnlyTheirRectangle)
{
    // The MIDI input page paints its dark band above the pedalboard, and the preferences
    // paint their gradient under the bar: neither painter may cover what lies beside it.
    using Painter = void (*) (juce::Graphics&, int, int, int, int, const juce::Colour&);
    const std::pair<const char*, Painter> painters[] = {
        { "pedalboard", SwFCBLookAndFeel::drawPedalboardBackground },
        { "panel", SwFCBLookAndFeel::drawPanelBackground },
    };

    const juce::Colour around (0xFF333333);
    const juce::Colour base (0xFFE3E3E3);
    const juce::Rectangle<int> area (10, 104, 60, 200);

    for (const auto& [name, paint] : painters)
    {
        SCOPED_TRACE (name);
        juce::Image image (juce::Image::ARGB, 80, 320, true);
        {
            juce::Graphics g (image);
            g.fillAll (around);
            paint (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), base);
        }

        for (auto [x, y] : { std::pair (5, 4), std::pair (40, 103), std::pair (5, 200), std::pair (75, 200),
                             std::pair (40, 310) })
            EXPECT_TRUE (pixelIs (image, x, y, around)) << x << ", " << y;

        // Inside, the gradient starts at the base colour in the rectangle's own corner.
        EXPECT_GT (image.getPixelAt (area.getX(), area.getY()).getRed(), 0xD0);
    }
}
