/*
 * Builds JAboutComponent without a window and checks what it shows. setContents gives each child
 * its text, image or link, inside a fixed layout of 526 by 192 with a darker band at the bottom
 * for the notice and the links. Snapshots taken with createComponentSnapshot check colours and
 * whether ink is drawn. The tests also check that the component's typeface draws within its
 * measured height, that the text boxes hold two-line texts whole, and that a link shows only when
 * it has a non-empty URL, while both links keep their rectangles.
 */
#include "framework/JAboutComponent.h"

#include <gtest/gtest.h>

#include <cmath>

// The About box's content, headless.

namespace
{
// An opaque 128 by 128 image, the size of the image button, so that getNormalImage can be compared
// with it.
juce::Image makeImage()
{
    juce::Image image (juce::Image::ARGB, 128, 128, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::orange);
    return image;
}
} // namespace

TEST (AboutComponent, EachChildGetsItsArgumentAndItsPlace)
{
    JAboutComponent about;
    const auto image = makeImage();
    about.setContents (image, "Solewise", "2.0.1", "What it does", "Rate it", "(c) us",
                       "Go to the store", juce::URL ("https://example.org/store"),
                       "Go home", juce::URL ("https://example.org/home"));

    EXPECT_EQ (about.getTitleLabel().getText(), "Solewise");
    // The version label adds "version " in front of the given text.
    EXPECT_EQ (about.getVersionLabel().getText(), "version 2.0.1");
    EXPECT_EQ (about.getDescription().getText(), "What it does");
    EXPECT_EQ (about.getRatingText().getText(), "Rate it");
    EXPECT_EQ (about.getNoticeLabel().getText(), "(c) us");
    EXPECT_EQ (about.getStoreLink().getButtonText(), "Go to the store");
    EXPECT_EQ (about.getStoreLink().getURL().toString (false), "https://example.org/store");
    EXPECT_EQ (about.getHomeLink().getButtonText(), "Go home");
    EXPECT_EQ (about.getHomeLink().getURL().toString (false), "https://example.org/home");
    EXPECT_EQ (about.getImageButton().getNormalImage(), image);

    EXPECT_TRUE (about.getTitleLabel().getFont().isBold());
    EXPECT_FLOAT_EQ (about.getTitleLabel().getFont().getHeight(), 36.0f);
    EXPECT_TRUE (about.getDescription().isReadOnly());
    EXPECT_FALSE (about.getDescription().isCaretVisible());

    // These rectangles are the same whatever the contents are, as the later test checks for the
    // links.
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 526, 192));
    EXPECT_EQ (about.getTitleLabel().getBounds(), juce::Rectangle<int> (165, 13, 240, 40));
    EXPECT_EQ (about.getImageButton().getBounds(), juce::Rectangle<int> (20, 13, 128, 128));
    EXPECT_EQ (about.getStoreLink().getBounds(), juce::Rectangle<int> (220, 155, 286, 15));
    EXPECT_EQ (about.getHomeLink().getBounds(), juce::Rectangle<int> (220, 173, 286, 15));

    // A light face with a darker band at the bottom for the notice and the links.
    const auto picture = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
    // A pixel near the top left shows the face, and one at y 170, below the store link's top at
    // 155 and so inside the band, shows the band.
    EXPECT_EQ (picture.getPixelAt (5, 5).getARGB(), 0xfff7f7f7u);
    EXPECT_EQ (picture.getPixelAt (5, 170).getARGB(), 0xffedededu);
}

TEST (AboutComponent, TheTextsAreDrawnInAFaceThatHoldsItsGlyphsAndEveryBoxShowsItsTextWhole)
{
    // A face measured as tall as its glyphs draw: descenders stay within the font's height.
    const juce::Font font (JAboutComponent::getTypefaceName(), 20.0f, juce::Font::plain);
    // A transparent 200 by 60 canvas. The baseline at the ascent puts the font's top at row 0, so
    // its height ends at row 20.
    juce::Image glyphs (juce::Image::ARGB, 200, 60, true);
    {
        juce::Graphics g (glyphs);
        g.setColour (juce::Colours::black);
        g.setFont (font);
        g.drawSingleLineText ("gjpqy", 10, juce::roundToInt (font.getAscent()));
    }
    int inkBottom = 0;
    // inkBottom ends as the lowest row holding a pixel with alpha over 64, which ignores faint
    // antialiasing.
    for (int y = 0; y < glyphs.getHeight(); ++y)
        for (int x = 0; x < glyphs.getWidth(); ++x)
            if (glyphs.getPixelAt (x, y).getAlpha() > 64)
                inkBottom = y;
    EXPECT_LE (inkBottom, (int) std::ceil (font.getHeight()));

    // Two lines of description and of rating, as the application's own texts run.
    JAboutComponent about;
    about.setContents ({}, "Solewise", "2.0.1",
                       "A tool to extend the Behringer FCB1010 MIDI foot controller capabilities",
                       "If you like this application, please take the time to rate it and write a review on its "
                       "download page!",
                       "(c) us", "Go to Solewise download page", {}, "Go to Solewise home page", {});

    for (auto* box : { &about.getDescription(), &about.getRatingText() })
    {
        // The room inside each box's border must hold its wrapped text, and the box must end above
        // the band.
        EXPECT_GE (box->getHeight() - box->getBorder().getTopAndBottom(), box->getTextHeight());
        EXPECT_LE (box->getBottom(), JAboutComponent::bandTop);
    }
    EXPECT_LE (about.getDescription().getBottom(), about.getRatingText().getY());

    const juce::Font linkFont (JAboutComponent::getTypefaceName(), JAboutComponent::linkFontHeight, juce::Font::plain);
    for (auto* link : { &about.getStoreLink(), &about.getHomeLink() })
    {
        // Each link must be as tall as its font, rounded up, and must stay between the band's top
        // and the component's bottom.
        EXPECT_GE (link->getHeight(), (int) std::ceil (linkFont.getHeight()));
        EXPECT_GE (link->getY(), JAboutComponent::bandTop);
        EXPECT_LE (link->getBottom(), JAboutComponent::height);
    }
    EXPECT_LE (about.getStoreLink().getBottom(), about.getHomeLink().getY());
}

TEST (AboutComponent, ALinkShowsOnlyWithAPageToOpenAndTheOtherKeepsItsPlace)
{
    const struct
    {
        const char* store;
        const char* home;
    } cases[] = { { "https://example.org/store", "https://example.org/home" },
                  { "https://example.org/store", "" },
                  { "", "https://example.org/home" },
                  { "", "" } };

    for (const auto& c : cases)
    {
        // Labels any failure with the case's two URLs.
        SCOPED_TRACE (juce::String (c.store) + " | " + c.home);
        JAboutComponent about;
        about.setContents (makeImage(), "Solewise", "2.0.1", "What it does", "Rate it", "(c) us",
                           "Go to the store", juce::URL (c.store), "Go home", juce::URL (c.home));

        // A link is visible exactly when its URL string is not empty.
        EXPECT_EQ (about.getStoreLink().isVisible(), *c.store != 0);
        EXPECT_EQ (about.getHomeLink().isVisible(), *c.home != 0);
        // The rectangles do not change when a link is hidden, so the other link keeps its place.
        EXPECT_EQ (about.getStoreLink().getBounds(), juce::Rectangle<int> (220, 155, 286, 15));
        EXPECT_EQ (about.getHomeLink().getBounds(), juce::Rectangle<int> (220, 173, 286, 15));
        EXPECT_TRUE (about.getNoticeLabel().isVisible());

        // What shows is what is drawn: no link's text in the band where no link shows.
        const auto picture = about.createComponentSnapshot (about.getLocalBounds(), true, 1.0f);
        for (auto* link : { &about.getStoreLink(), &about.getHomeLink() })
        {
            bool inked = false;
            // The scan stops at the first pixel differing from the band colour; a hidden link must
            // leave its whole rectangle in that colour.
            for (int y = link->getY(); y < link->getBottom() && ! inked; ++y)
                for (int x = link->getX(); x < link->getRight() && ! inked; ++x)
                    inked = picture.getPixelAt (x, y) != juce::Colour (JAboutComponent::bandColour);
            EXPECT_EQ (inked, link->isVisible()) << link->getButtonText();
        }
    }
}
