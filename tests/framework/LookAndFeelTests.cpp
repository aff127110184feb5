/*
 * Tests the program's look-and-feel classes, mostly by rendering their drawing methods into small
 * images and checking pixels, alpha and colours. A fixture builds an in-memory zip of two SVG
 * icons and a text entry. With it, the tests check how CLookAndFeel's drawable cache fills from an
 * archive on the first look-up and answers later names from the cache alone. Other tests cover
 * font substitution, button corners and colours, tick boxes, and dialog, menu and menu-bar
 * backgrounds. The last tests cover the CDialogLookAndFeel singleton, which is process-wide state,
 * so each of them deletes the instance before it ends.
 */
#include "framework/CDialogLookAndFeel.h"
#include "framework/CLookAndFeel.h"
#include "support/GuiTestUtils.h"

#include <gtest/gtest.h>

using GuiTest::render;

namespace
{
const char* const squareSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)";
const char* const circleSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><circle cx="10" cy="10" r="8" fill="#FF0000"/></svg>)";

/** A zip archive in memory, built from (entry path, content) pairs in that order. */
juce::MemoryBlock makeArchive (std::initializer_list<std::pair<const char*, const char*>> entries)
{
    juce::ZipFile::Builder builder;
    // Each stream keeps its own copy of the text, so the string pointers need not outlive the
    // builder, and addEntry takes each stream over.
    for (auto& entry : entries)
        builder.addEntry (new juce::MemoryInputStream (entry.second, strlen (entry.second), true), 9,
                          entry.first, juce::Time (2020, 0, 1, 0, 0)); // zip dates start in 1980

    juce::MemoryOutputStream out;
    // No progress is reported (null); the whole archive is written into memory and returned as one
    // block.
    builder.writeToStream (out, nullptr);
    return out.getMemoryBlock();
}

class DrawableCache : public ::testing::Test
{
protected:
    // The archive's bytes and size go straight to getDrawable; the tests compare the returned
    // pointers across calls to tell a cached drawable from a newly built one.
    juce::Drawable* find (const juce::MemoryBlock& archive, const juce::String& name)
    {
        return lookAndFeel.getDrawable (archive.getData(), archive.getSize(), name);
    }

    CLookAndFeel lookAndFeel;
    // Two images and one text entry: a count of 3 after the first look-up means the non-image
    // entry is cached too.
    juce::MemoryBlock archive = makeArchive ({ { "icons/a.svg", squareSvg },
                                               { "icons/b.svg", circleSvg },
                                               { "notes.txt", "not an image" } });
};
} // namespace

TEST_F (DrawableCache, FirstLookUpCachesEveryEntryWhateverItAsks)
{
    auto* b = find (archive, "icons/b.svg");
    ASSERT_NE (b, nullptr);
    // The circle centred at (10, 10) with radius 8 spans 2 to 18 on each axis, so its rounded
    // bounds are (2, 2, 16, 16).
    EXPECT_EQ (b->getDrawableBounds().toNearestInt(), juce::Rectangle<int> (2, 2, 16, 16));
    // Only one name was asked for, yet all three entries are now cached.
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), 3);

    // An entry that is no image is cached as none.
    EXPECT_EQ (find (archive, "notes.txt"), nullptr);
    // Asking for the text entry reads nothing new, so the count stays 3.
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), 3);
}

TEST_F (DrawableCache, CachedNameIsAnsweredWithoutReadingTheArchive)
{
    auto* a = find (archive, "icons/a.svg");
    ASSERT_NE (a, nullptr);

    // No archive at all: only the cache can answer.
    EXPECT_EQ (lookAndFeel.getDrawable (nullptr, 0, "icons/a.svg"), a);
    // b.svg was never asked for before, yet the first look-up cached it.
    EXPECT_NE (lookAndFeel.getDrawable (nullptr, 0, "icons/b.svg"), nullptr);
}

TEST_F (DrawableCache, MissingNameAddsNothingHoweverOftenAsked)
{
    EXPECT_EQ (find (archive, "icons/missing.svg"), nullptr);
    EXPECT_EQ (find (archive, "icons/missing.svg"), nullptr);
    EXPECT_EQ (find (archive, "icons/other.svg"), nullptr);
    // Missing names are never cached, so the count stays at the three entries from the first read,
    // and a later hit still works.
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), 3);
    EXPECT_NE (find (archive, "icons/a.svg"), nullptr);
}

TEST_F (DrawableCache, NamesAreCaseSensitive)
{
    ASSERT_NE (find (archive, "icons/a.svg"), nullptr);
    // Names compare exactly, so a different case in the file or folder part finds nothing and adds
    // nothing.
    EXPECT_EQ (find (archive, "icons/A.svg"), nullptr);
    EXPECT_EQ (find (archive, "Icons/a.svg"), nullptr);
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), 3);
}

TEST_F (DrawableCache, SecondArchiveAddsOnlyNamesNotCachedYet)
{
    auto* a = find (archive, "icons/a.svg");
    // The second archive repeats a.svg with the circle as content and adds c.svg.
    const auto other = makeArchive ({ { "icons/a.svg", circleSvg }, { "icons/c.svg", circleSvg } });

    EXPECT_NE (find (other, "icons/c.svg"), nullptr);
    // Only c.svg is new: 3 + 1 = 4.
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), 4);
    // The name already cached wins, so the circle in the second archive does not replace the
    // square and the same pointer comes back.
    EXPECT_EQ (find (other, "icons/a.svg"), a);
}

TEST_F (DrawableCache, BytesThatAreNoArchiveGiveNone)
{
    static const char bytes[] = "PK\x03\x04 this is no zip archive at all";
    const juce::MemoryBlock garbage (bytes, sizeof (bytes) - 1);
    // Bytes that cannot be read as an archive give none and leave the cache empty, so a look-up
    // with no archive afterwards finds nothing either.
    EXPECT_EQ (find (garbage, "icons/a.svg"), nullptr);
    EXPECT_EQ (lookAndFeel.getNumCachedDrawables(), 0);
    EXPECT_EQ (lookAndFeel.getDrawable (nullptr, 0, "icons/a.svg"), nullptr);
}

//==============================================================================
TEST (CLookAndFeel, SansSerifIsDrawnWithTheFreeSubstitute)
{
    CLookAndFeel lookAndFeel;

    for (auto style : { juce::Font::plain, juce::Font::bold })
    {
        // The default sans-serif name, plain and bold, is answered with the typeface CLookAndFeel
        // names.
        auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, style));
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), CLookAndFeel::sansSerifTypefaceName);
        // The font is really installed: its glyphs have a width.
        EXPECT_GT (typeface->getStringWidth ("W"), 0.0f);
    }

    // The serif name is not substituted.
    auto serif = lookAndFeel.getTypefaceForFont (juce::Font (juce::Font::getDefaultSerifFontName(), 14.0f, juce::Font::plain));
    ASSERT_NE (serif, nullptr);
    EXPECT_NE (serif->getName(), CLookAndFeel::sansSerifTypefaceName);
}

TEST (CLookAndFeel, ConnectedEdgesSquareTheirCorners)
{
    CLookAndFeel lookAndFeel;

    struct Case
    {
        // edges is a bit mask of juce::Button's Connected flags; the four flags say which corners
        // must come out square.
        int edges;
        bool topLeftSquare, topRightSquare, bottomLeftSquare, bottomRightSquare;
    };

    // Each connected side squares both corners on that side: left squares top-left and
    // bottom-left, top squares both top corners, and left plus bottom squares three.
    const Case cases[] = {
        { 0, false, false, false, false },
        { juce::Button::ConnectedOnLeft, true, false, true, false },
        { juce::Button::ConnectedOnRight, false, true, false, true },
        { juce::Button::ConnectedOnTop, true, true, false, false },
        { juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnBottom, true, false, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.edges);
        juce::TextButton button ("b");
        button.setSize (60, 24);
        button.setConnectedEdges (c.edges);

        const auto image = render (60, 24, [&] (juce::Graphics& g)
                                   { lookAndFeel.drawButtonBackground (g, button, juce::Colour (0xFF7090B0), false, false); });

        // A rounded corner leaves the outermost pixel mostly transparent, so alpha above 200 there
        // means the corner was drawn square.
        auto corner = [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 200; };
        EXPECT_EQ (corner (0, 0), c.topLeftSquare);
        EXPECT_EQ (corner (59, 0), c.topRightSquare);
        EXPECT_EQ (corner (0, 23), c.bottomLeftSquare);
        EXPECT_EQ (corner (59, 23), c.bottomRightSquare);
        // The body is filled between the corners in every case.
        EXPECT_EQ (image.getPixelAt (30, 12).getAlpha(), 255);
    }
}

TEST (CLookAndFeel, DefaultButtonIsDrawnInTheOnColours)
{
    CLookAndFeel lookAndFeel;
    // Two distinct text colours make it plain which one drawButtonText picks.
    lookAndFeel.setColour (juce::TextButton::textColourOnId, juce::Colours::red);
    lookAndFeel.setColour (juce::TextButton::textColourOffId, juce::Colours::blue);
    const auto offColour = juce::Colour (0xFF808080);
    const auto onColour = lookAndFeel.findColour (juce::TextButton::buttonOnColourId);

    juce::TextButton plain ("WWW"), byDefault ("WWW");
    for (auto* b : { &plain, &byDefault })
    {
        b->setLookAndFeel (&lookAndFeel);
        b->setSize (80, 24);
    }
    // Giving this button Return as a shortcut is what makes it drawn as the default one.
    byDefault.addShortcut (juce::KeyPress (juce::KeyPress::returnKey));

    auto background = [&] (juce::TextButton& b, juce::Colour colour)
    { return render (80, 24, [&] (juce::Graphics& g) { lookAndFeel.drawButtonBackground (g, b, colour, false, false); }); };

    const auto defaultImage = background (byDefault, offColour);
    // Asked for the off colour, the default button is filled with the on colour instead, so its
    // centre matches a plain button drawn in the on colour and differs from one in the off colour.
    EXPECT_EQ (defaultImage.getPixelAt (40, 12), background (plain, onColour).getPixelAt (40, 12));
    EXPECT_NE (defaultImage.getPixelAt (40, 12), background (plain, offColour).getPixelAt (40, 12));

    auto textColour = [&] (juce::TextButton& b)
    { return GuiTest::mostOpaquePixel (render (80, 24, [&] (juce::Graphics& g) { lookAndFeel.drawButtonText (g, b, false, false); })); };

    // Its text also takes the on text colour, red, while the plain button keeps the off one, blue.
    EXPECT_TRUE (GuiTest::near (textColour (byDefault), juce::Colours::red));
    EXPECT_TRUE (GuiTest::near (textColour (plain), juce::Colours::blue));
}

TEST (CLookAndFeel, TickIsBlackWhenEnabledGreyWhenNotAndAbsentWhenUnticked)
{
    CLookAndFeel lookAndFeel;
    juce::ToggleButton box;
    box.setLookAndFeel (&lookAndFeel);

    auto pixelOnTick = [&] (bool ticked, bool enabled)
    {
        // The tick's first stroke, scaled by 2, runs from (3, 5) to (6, 10): (4, 7) lies on it.
        return render (16, 16, [&] (juce::Graphics& g)
                       { lookAndFeel.drawTickBox (g, box, 0.0f, 0.0f, 16.0f, 16.0f, ticked, enabled, false, false); })
            .getPixelAt (4, 7);
    };

    // Ticked and enabled gives a near-black stroke and ticked but disabled a grey one, within a
    // tolerance of 40; unticked leaves the box's light fill at that pixel.
    EXPECT_TRUE (GuiTest::near (pixelOnTick (true, true), juce::Colours::black, 40));
    EXPECT_TRUE (GuiTest::near (pixelOnTick (true, false), juce::Colour (0xFF808080), 40));
    EXPECT_GT (pixelOnTick (false, true).getBrightness(), 0.7f);

    // The box is 0.8 of the width, so the right fifth stays empty.
    const auto image = render (16, 16, [&] (juce::Graphics& g)
                               { lookAndFeel.drawTickBox (g, box, 0.0f, 0.0f, 16.0f, 16.0f, false, true, false, false); });
    // With a 16-pixel width the box covers 0.8 × 16 = 12.8 pixels, so x = 11 is inside it and x =
    // 15 is left transparent.
    EXPECT_EQ (image.getPixelAt (11, 8).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (15, 8).getAlpha(), 0);
}

TEST (CLookAndFeel, FillsDialogAndPopupMenuBackgrounds)
{
    CLookAndFeel lookAndFeel;

    // The dialog background is one flat fill, checked at two opposite corners.
    const auto dialog = render (8, 8, [&] (juce::Graphics& g) { lookAndFeel.fillDialogBackground (g); });
    EXPECT_EQ (dialog.getPixelAt (0, 0), juce::Colour (0xFFEDEDED));
    EXPECT_EQ (dialog.getPixelAt (7, 7), juce::Colour (0xFFEDEDED));

    // The popup menu is white inside, with a grey border reaching the outer pixels at opposite
    // corners.
    const auto menu = render (20, 10, [&] (juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground (g, 20, 10); });
    EXPECT_EQ (menu.getPixelAt (10, 5), juce::Colours::white);
    EXPECT_TRUE (GuiTest::near (menu.getPixelAt (0, 0), juce::Colour (0xFF666666)));
    EXPECT_TRUE (GuiTest::near (menu.getPixelAt (19, 9), juce::Colour (0xFF666666)));
}

TEST (CLookAndFeel, MenuBarIsDarkWhilePopupMenusStayLight)
{
    CLookAndFeel lookAndFeel;
    juce::MenuBarComponent bar;
    bar.setLookAndFeel (&lookAndFeel);
    bar.setSize (100, 20);

    const auto background = render (100, 20, [&] (juce::Graphics& g)
                                    { lookAndFeel.drawMenuBarBackground (g, 100, 20, false, bar); });
    // The bar is dark (brightness under 0.3) and its item text white, while the popup menu colours
    // stay white, black and white.
    EXPECT_LT (background.getPixelAt (50, 10).getBrightness(), 0.3f);

    const auto item = render (60, 20, [&] (juce::Graphics& g)
                              { lookAndFeel.drawMenuBarItem (g, 60, 20, 0, "File", false, false, false, bar); });
    EXPECT_TRUE (GuiTest::near (GuiTest::mostOpaquePixel (item), juce::Colours::white));

    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::white);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::textColourId), juce::Colours::black);
    EXPECT_EQ (lookAndFeel.findColour (juce::PopupMenu::highlightedTextColourId), juce::Colours::white);
}

//==============================================================================
TEST (CDialogLookAndFeel, ExistsOnceWhileNotDeleted)
{
    // The test needs no instance at its start: getInstance (false) only looks, while getInstance
    // (true) creates the instance once and then returns the same one.
    ASSERT_EQ (CDialogLookAndFeel::getInstance (false), nullptr);

    auto* first = CDialogLookAndFeel::getInstance (true);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (CDialogLookAndFeel::getInstance (true), first);
    EXPECT_EQ (CDialogLookAndFeel::getInstance (false), first);

    CDialogLookAndFeel::deleteInstance();
    EXPECT_EQ (CDialogLookAndFeel::getInstance (false), nullptr);
    // A second deleteInstance, with no instance left, is also called.
    CDialogLookAndFeel::deleteInstance();
}

TEST (CLookAndFeel, ReleaseGivesUpBeingTheDefault)
{
    CLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    // releaseUses gives up the default only while this object is the default; with another default
    // set, that one stays in place.
    lookAndFeel.releaseUses();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), &lookAndFeel);

    // Released only when it is the default.
    CLookAndFeel other;
    juce::LookAndFeel::setDefaultLookAndFeel (&other);
    lookAndFeel.releaseUses();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &other);
    // Resets the default so it does not point at a local object after the test.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

namespace
{
/** A window that counts the look-and-feel changes it is told of. */
struct ProbeWindow : public juce::Component
{
    // Each notification counts, so a count above zero after the deletion shows the component was
    // told.
    void lookAndFeelChanged() override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (CDialogLookAndFeel, DeletingItWhileInUseGivesUpEveryUseFirst)
{
    // Putting a window on the desktop needs a real display.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "needs a display";

    auto* lookAndFeel = CDialogLookAndFeel::getInstance (true);
    juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel);

    ProbeWindow window;
    window.setSize (50, 50);
    window.setLookAndFeel (lookAndFeel);
    window.addToDesktop (0);
    ASSERT_TRUE (window.isOnDesktop());

    // The child belongs to the window and is deleted by deleteAllChildren at the end.
    auto* child = new ProbeWindow();
    window.addAndMakeVisible (child);
    child->setLookAndFeel (lookAndFeel);
    // Setting the look-and-feel itself reports a change, so the counts are zeroed before the
    // deletion.
    window.changes = child->changes = 0;

    // JUCE reports deleting a look-and-feel still in use as an assertion in debug builds.
    ::testing::internal::CaptureStderr();
    CDialogLookAndFeel::deleteInstance();
    const auto printed = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ (printed.find ("JUCE Assertion failure"), std::string::npos) << printed;
    EXPECT_EQ (CDialogLookAndFeel::getInstance (false), nullptr);
    EXPECT_GT (window.changes, 0);
    EXPECT_GT (child->changes, 0);
    // After the deletion both components fall back to whatever is now the default look-and-feel.
    EXPECT_EQ (&window.getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());
    EXPECT_EQ (&child->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    window.removeFromDesktop();
    window.deleteAllChildren();
}
