/*
 * Tests SwLookAndFeel's drawing and layout choices. These cover the lifetime of its singleton
 * instance, property-row content positions chosen by the id a row publishes, the navigation rows'
 * background and label, table headers whose names carry a three-character alignment prefix, dialog
 * and header fills, and text contrast in the file chooser. The fixture creates the instance before
 * each test and deletes it afterwards. Rows are built from IdRow, which publishes an id, and
 * PlainRow, which has none.
 */
#include "editor/EditorProperty.h"
#include "support/GuiTestUtils.h"
#include "ui/SwLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using GuiTest::render;

namespace
{
/** A property row with an id, which it publishes as the editor's rows do. */
class IdRow : public juce::PropertyComponent,
              public EditorProperty
{
public:
    IdRow (int id, const juce::String& name = "row") : juce::PropertyComponent (name), EditorProperty (id)
    {
        // The id is published on the component itself, because the look-and-feel methods under
        // test receive only the row.
        publishId (*this);
    }
    void refresh() override {}
};

/** A row of another kind. */
class PlainRow : public juce::PropertyComponent
{
public:
    PlainRow() : juce::PropertyComponent ("plain") {}
    void refresh() override {}
};

class SwLookAndFeelTest : public ::testing::Test
{
protected:
    // Each test gets a freshly created instance, and the destructor deletes it, so nothing carries
    // over from one test to the next.
    SwLookAndFeelTest() { lookAndFeel = SwLookAndFeel::getInstance (true); }
    ~SwLookAndFeelTest() override { SwLookAndFeel::deleteInstance(); }

    SwLookAndFeel* lookAndFeel = nullptr;
};
} // namespace

TEST (SwLookAndFeelInstance, NoneBeforeCreationOrAfterDeletion)
{
    EXPECT_EQ (SwLookAndFeel::getInstance (false), nullptr);
    auto* created = SwLookAndFeel::getInstance (true);
    ASSERT_NE (created, nullptr);
    EXPECT_EQ (SwLookAndFeel::getInstance (true), created);

    // The instance is made the default before deletion, so the last check shows that deleting it
    // also stops it being the default look-and-feel.
    juce::LookAndFeel::setDefaultLookAndFeel (created);
    SwLookAndFeel::deleteInstance();
    EXPECT_EQ (SwLookAndFeel::getInstance (false), nullptr);
    EXPECT_NE (dynamic_cast<SwLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), created);
}

// Each row is 300 x 25. The expected content rectangle starts at the label width, 1 pixel down,
// 300 - label - 1 wide and 25 - 3 = 22 high.
TEST_F (SwLookAndFeelTest, ContentPositionFollowsThePropertyId)
{
    struct Case
    {
        int id;
        int labelWidth;
    };

    // Rows 300 wide; the framework's label is a third of that.
    const Case cases[] = {
        { 1, 66 },   { 2, 66 },   { 11, 66 },  { 50, 66 },  { 3, 100 },  { 4, 100 },  { 12, 100 },
        { 17, 100 }, { 51, 100 }, { 5, 44 },   { 52, 44 },  { 6, 160 },  { 10, 160 }, { 18, 160 },
        { 30, 160 }, { 43, 160 }, { 44, 150 }, { 49, 150 }, { 53, 150 }, { 0, 100 },  { 54, 100 },
        { -1, 100 },
    };

    // Ids 44 to 49 and 53 split the row in half (150). Ids with no entry of their own, such as 0,
    // 54 and -1, get the framework's third (100), the same as a row with no id.
    for (auto& c : cases)
    {
        IdRow row (c.id);
        row.setSize (300, 25);
        EXPECT_EQ (lookAndFeel->getPropertyComponentContentPosition (row),
                   juce::Rectangle<int> (c.labelWidth, 1, 300 - c.labelWidth - 1, 22))
            << "property id " << c.id;
    }

    PlainRow plain;
    plain.setSize (300, 25);
    EXPECT_EQ (lookAndFeel->getPropertyComponentContentPosition (plain), juce::Rectangle<int> (100, 1, 199, 22));

    // Navigation rows too narrow to split use the framework's position.
    IdRow narrow (44);
    narrow.setSize (1, 25);
    // At 1 pixel wide the framework's position gives a label of 1 / 3 = 0 and a content width of 1
    // - 0 - 1 = 0.
    EXPECT_EQ (lookAndFeel->getPropertyComponentContentPosition (narrow), juce::Rectangle<int> (0, 1, 0, 22));

    IdRow odd (45);
    odd.setSize (301, 30);
    // At width 301 the half is 150, leaving 301 - 150 - 1 = 150 for content, and the height is 30
    // - 3 = 27.
    EXPECT_EQ (lookAndFeel->getPropertyComponentContentPosition (odd), juce::Rectangle<int> (150, 1, 150, 27));
}

TEST_F (SwLookAndFeelTest, NavigationRowBackgroundLeavesTheBottomRowUnfilled)
{
    IdRow navigation (44);
    navigation.setSize (100, 25);
    const auto image = render (100, 25, [&] (juce::Graphics& g)
                               { lookAndFeel->drawPropertyComponentBackground (g, 100, 25, navigation); });

    // The navigation row (id 44) is filled in the palette row colour down to row 23, while its
    // last row, 24, stays transparent.
    EXPECT_EQ (image.getPixelAt (0, 0), SwLookAndFeel::paletteRowBackground);
    EXPECT_EQ (image.getPixelAt (99, 23), SwLookAndFeel::paletteRowBackground);
    EXPECT_EQ (image.getPixelAt (50, 24).getAlpha(), 0);

    IdRow editorRow (1);
    editorRow.setSize (100, 25);
    const auto other = render (100, 25, [&] (juce::Graphics& g)
                               { lookAndFeel->drawPropertyComponentBackground (g, 100, 25, editorRow); });
    // An ordinary editor row (id 1) is filled in some other colour.
    EXPECT_NE (other.getPixelAt (50, 10), SwLookAndFeel::paletteRowBackground);
}

TEST_F (SwLookAndFeelTest, NavigationRowLabelIsDimmedWhenDisabled)
{
    IdRow row (47, "WWWW");
    row.setSize (200, 25);

    auto label = [&]
    { return render (200, 25, [&] (juce::Graphics& g) { lookAndFeel->drawPropertyComponentLabel (g, 200, 25, row); }); };

    const auto enabled = label();
    // When enabled, the label is drawn in the palette text colour and ends before x = 100, the
    // row's mid-point.
    EXPECT_TRUE (GuiTest::near (GuiTest::mostOpaquePixel (enabled), SwLookAndFeel::paletteText));
    // The label stays left of the value, which starts half-way.
    EXPECT_LT (GuiTest::inkBounds (enabled).getRight(), 100);

    row.setEnabled (false);
    // When disabled, the label's strongest alpha is about 0.6 of the enabled one, within 4 steps.
    EXPECT_NEAR (GuiTest::maxAlpha (label()), 0.6 * GuiTest::maxAlpha (enabled), 4.0);
}

TEST_F (SwLookAndFeelTest, HeaderColumnsAreAlignedByTheirPrefixWhichIsNeverDrawn)
{
    juce::TableHeaderComponent header;
    const int width = 200, height = 40;

    auto ink = [&] (const juce::String& name)
    {
        return GuiTest::inkBounds (render (width, height, [&] (juce::Graphics& g)
                                           { lookAndFeel->drawTableHeaderColumn (g, header, name, 1, width, height,
                                                                                 false, false, 0); }));
    };

    // The first three characters pick the alignment: "_L_" and any unrecognised prefix such as
    // "abc" align left, "_R_" aligns right and "_C_" centres. Only the rest of the name is drawn.
    const auto left = ink ("_L_W"), right = ink ("_R_W"), centred = ink ("_C_W"), none = ink ("abcW");
    // The header font is bold at 0.7 of the header height, so a drawn "W" should be about as wide
    // as this font's "W".
    const juce::Font font (0.7f * height, juce::Font::bold);
    const int glyph = juce::roundToInt (font.getStringWidthFloat ("W"));

    // Only the "W" is drawn: the prefix is gone whatever it is.
    for (auto bounds : { left, right, centred, none })
        EXPECT_NEAR (bounds.getWidth(), glyph, 3);

    EXPECT_NEAR (left.getX(), 4, 2);
    EXPECT_NEAR (none.getX(), 4, 2);
    EXPECT_NEAR (right.getRight(), width - 4, 2);
    EXPECT_NEAR (centred.getCentreX(), width / 2, 2);

    // Left and right keep to the top; centred is centred vertically too.
    EXPECT_EQ (left.getY(), right.getY());
    // A centred name sits more than 2 pixels below the top-aligned ones, with its centre near
    // height / 2.
    EXPECT_GT (centred.getY(), left.getY() + 2);
    EXPECT_NEAR (centred.getCentreY(), height / 2, 3);

    // Names no longer than the prefix leave nothing to draw.
    for (auto name : { "", "_", "_R", "abc", "_C_" })
        EXPECT_TRUE (ink (name).isEmpty()) << name;

    EXPECT_TRUE (GuiTest::near (GuiTest::mostOpaquePixel (render (width, height, [&] (juce::Graphics& g)
                                { lookAndFeel->drawTableHeaderColumn (g, header, "_C_W", 1, width, height, false, false, 0); })),
                                SwLookAndFeel::paletteText));
}

TEST_F (SwLookAndFeelTest, HeaderBackgroundIsOneWhiteLineAtTheBottom)
{
    juce::TableHeaderComponent header;
    header.setSize (120, 20);
    const auto image = render (120, 20, [&] (juce::Graphics& g) { lookAndFeel->drawTableHeaderBackground (g, header); });

    // Only the bottom row (y = 19) is painted, white across the full 120-pixel width.
    EXPECT_EQ (image.getPixelAt (0, 19), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (119, 19), juce::Colours::white);
    EXPECT_EQ (GuiTest::inkBounds (image), juce::Rectangle<int> (0, 19, 120, 1));
}

TEST_F (SwLookAndFeelTest, DialogsAreFilledInThePaletteBackground)
{
    // The call goes through the CLookAndFeel base, so the palette fill is also what callers
    // holding only the base type get.
    CLookAndFeel& base = *lookAndFeel;
    const auto image = render (8, 8, [&] (juce::Graphics& g) { base.fillDialogBackground (g); });
    EXPECT_EQ (image.getPixelAt (0, 0), SwLookAndFeel::paletteBackground);
    EXPECT_EQ (image.getPixelAt (7, 7), SwLookAndFeel::paletteBackground);
}

namespace
{
/** The largest difference in brightness between a pixel of the area and the ground. */
float largestContrast (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ground)
{
    // The result is the largest absolute difference in perceived brightness between any pixel of
    // the area and the ground colour. It is 0 for an empty area or one that matches the ground
    // exactly.
    float largest = 0.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            largest = std::max (largest, std::abs (image.getPixelAt (x, y).getPerceivedBrightness()
                                                   - ground.getPerceivedBrightness()));
    return largest;
}

template <typename ChildType>
ChildType* findChild (juce::Component& parent)
{
    // Only direct children are searched, and the first one of the requested type is returned.
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<ChildType*> (child))
            return found;
    return nullptr;
}
} // namespace

TEST_F (SwLookAndFeelTest, EveryTextOfTheFileChooserStandsOutFromItsGround)
{
    // A chooser as the file dialogs make it, laid out by this look-and-feel on its dialog's face.
    juce::FileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                        {}, nullptr, nullptr);
    browser.setLookAndFeel (lookAndFeel);
    browser.setSize (600, 400);
    const auto face = lookAndFeel->findColour (juce::AlertWindow::backgroundColourId);
    // A text counts as readable when some pixel of it differs from its ground by more than 0.4 in
    // perceived brightness.
    constexpr float readable = 0.4f;

    auto* label = findChild<juce::Label> (browser);
    ASSERT_NE (label, nullptr);
    // The label is painted over the dialog's face colour, because the file dialogs show the
    // chooser on that face.
    const auto labelImage = render (label->getWidth(), label->getHeight(), [&] (juce::Graphics& g) {
        g.fillAll (face);
        label->paintEntireComponent (g, false);
    });
    EXPECT_GT (largestContrast (labelImage, labelImage.getBounds(), face), readable) << "the label";

    // A row of the list: the name, then the size and the date.
    auto* list = findChild<juce::FileListComponent> (browser);
    ASSERT_NE (list, nullptr);
    const auto ground = list->findColour (juce::ListBox::backgroundColourId);
    constexpr int width = 600, height = 22;
    const auto row = render (width, height, [&] (juce::Graphics& g) {
        g.fillAll (ground);
        lookAndFeel->drawFileBrowserRow (g, width, height, {}, "live set.slw", nullptr, "1.4 KB", "15 Dec 2025 20:15",
                                         false, false, 0, *list);
    });
    // These column rectangles are where the test expects the name, size and date of a 600-wide row
    // to fall.
    const juce::Rectangle<int> name (32, 0, 388, height), size (420, 0, 60, height), date (480, 0, 112, height);
    EXPECT_GT (largestContrast (row, name, ground), readable) << "the name";
    EXPECT_GT (largestContrast (row, size, ground), readable) << "the size";
    EXPECT_GT (largestContrast (row, date, ground), readable) << "the date";

    // The look-and-feel is detached before the browser is destroyed, so no component still refers
    // to it when the fixture deletes the instance.
    browser.setLookAndFeel (nullptr);
}
