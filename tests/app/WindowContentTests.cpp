#include "app/WindowTestSupport.h"

#include "app/JContentComponent.h"
#include "app/SwPatchesList.h"
#include "engine/SwDocumentFile.h"
#include "support/GuiTestUtils.h"
#include "ui/JButtonsPanel.h"
#include "ui/JSlidersPanel.h"
#include "ui/SwButton.h"
#include "ui/SwSlider.h"

// What the main window shows of the document it is given: the empty pedalboard of a document
// without a current patch, and patch numbers as wide as the document's.

using namespace windowtest;
using namespace enginetest;

namespace
{
class WindowContent : public ::testing::Test
{
protected:
    void SetUp() override { content.setSize (830, 400); }

    /** Loads the document text as Open does. */
    void open (const juce::String& xml)
    {
        juce::MemoryBlock data (xml.toRawUTF8(), xml.getNumBytesAsUTF8());
        ASSERT_TRUE (SwDocumentFile::loadFromData (data, false).wasOk());
    }

    static juce::String documentWith (const juce::String& patches, int current, const juce::String& navigation = {})
    {
        return "<solewise version=\"2\"><navigation color=\"ff00ff00\">" + navigation + "</navigation><targets/>"
               "<patches current=\"" + juce::String (current) + "\">" + patches + "</patches></solewise>";
    }

    FcbLookAndFeelScope lookAndFeel;
    InstalledAppView appView;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
    JContentComponent content;
    JButtonsPanel& buttons = *content.getButtonsPanel();
    JSlidersPanel& sliders = *content.getSlidersPanel();
};
} // namespace

TEST_F (WindowContent, ADocumentWithoutACurrentPatchShowsTheEmptyPedalboard)
{
    const struct
    {
        const char* what;
        juce::String patches;
        int current;
    } cases[] = {
        { "no patches", {}, 0 },
        { "current patch past the end", "<patch name=\"One\" level=\"0\" color=\"ff3080c0\" comment=\"\"/>", 5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // First a patch whose footswitch 3 and pedal 12 have labels, on its coloured board.
        engine.reset (true, true, true);
        engine.newDocument();
        auto* patch = engine.getPatch (0);
        patch->colour = testColour;
        addControl (*patch, 3)->label1 = "Old";
        addControl (*patch, 12)->label1 = "Wah";
        engine.goToPatch (0, true);
        ASSERT_EQ (buttons.getButton (3)->getButtonText(), "Old");
        ASSERT_TRUE (sliders.getSlider (12)->isEnabled());
        ASSERT_GT (render (content).getPixelAt (20, 1).getAlpha(), 0);

        open (documentWith (c.patches, c.current));
        ASSERT_EQ (engine.getCurrentPatch(), nullptr);

        // Every button dark grey, disabled and without labels; both pedals empty and disabled.
        for (int id = 1; id <= 10; ++id)
        {
            auto& button = *buttons.getButton (id);
            EXPECT_FALSE (button.isEnabled()) << id;
            EXPECT_EQ (button.getButtonText(), "") << id;
            EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), juce::Colours::darkgrey) << id;
        }
        for (int id : { 11, 12 })
        {
            EXPECT_FALSE (sliders.getSlider (id)->isEnabled()) << id;
            EXPECT_EQ (sliders.getNameLabel (id)->getText(), "") << id;
        }

        // No board is painted: the window's own background shows.
        const auto image = render (content);
        EXPECT_EQ (image.getPixelAt (20, 1).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (300, 395).getAlpha(), 0);
    }
}

TEST_F (WindowContent, NavigationModeShowsTheBoardOnlyWithABrowsedPatch)
{
    const struct
    {
        const char* what;
        juce::String patches;
        int current;
        bool board;
    } cases[] = {
        { "no patches", {}, 0, false },
        { "current patch past the end", "<patch name=\"One\" level=\"0\" color=\"ff3080c0\" comment=\"\"/>", 5, false },
        { "a current patch", "<patch name=\"One\" level=\"0\" color=\"ff3080c0\" comment=\"\"/>", 0, true },
    };

    // Inside buttons 1 and 3 (no text there), the pedal panel's first slider, and the board
    // around them.
    const juce::Point<int> places[] = { { 31, 300 }, { 204, 300 }, { 497, 200 }, { 20, 1 }, { 300, 395 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // A coloured patch was current before, so the navigation patch has had a colour.
        engine.reset (true, true, true);
        engine.newDocument();
        engine.getPatch (0)->colour = 0xFFC03080;
        engine.goToPatch (0, true);

        open (documentWith (c.patches, c.current, "<function type=\"1\" control=\"10\"/>"));
        ASSERT_EQ (engine.getCurrentPatch() != nullptr, c.board);

        // The activation footswitch, then two others, from the pedalboard.
        for (int footswitch : { 10, 1, 3 })
        {
            rig.press (footswitch);
            rig.release (footswitch);
        }
        ASSERT_EQ (engine.mode, SwEngine::navigationMode);

        // Whatever part of the window is painted, it is painted one way: the window's own
        // background without a patch to browse, the browsed patch's board with one.
        const auto image = render (content);
        for (auto place : places)
            EXPECT_EQ (image.getPixelAt (place.x, place.y).getAlpha() > 0, c.board) << place.toString();
        if (c.board)
        {
            EXPECT_TRUE (pixelIs (image, 0, 0, juce::Colour (testColour), 3));
        }

        // Back to normal mode for the next case.
        rig.press (10);
        rig.release (10);
    }
}

TEST_F (WindowContent, PatchNumbersAreShownWhole)
{
    auto& list = *content.getPatchesList();
    const juce::Font numberFont (28.0f, juce::Font::bold);

    // The number of the last patch as the row paints it, in a row of a patch without a name.
    const auto numberInk = [&list] (int row)
    {
        juce::Image image (juce::Image::ARGB, list.getWidth(), SwPatchesList::rowHeight, true);
        {
            juce::Graphics g (image);
            list.paintListBoxItem (row, g, image.getWidth(), image.getHeight(), false);
        }
        return GuiTest::inkBounds (image);
    };

    for (int count : { 12, 1000, 32767 })
    {
        SCOPED_TRACE (count);
        // Straight into the list: the window's list is refreshed once, below.
        while (engine.getNumPatches() < count)
            engine.patches.push_back (new SwPatch());
        const int last = count - 1;
        engine.getPatch (last)->name = {};
        list.refresh();

        const auto ink = numberInk (last);
        EXPECT_GE (ink.getWidth(), numberFont.getStringWidth (juce::String (last)) - 4);
        EXPECT_GE (ink.getX(), 0);

        // A document of fewer than a thousand patches keeps the 50 pixels of a two-digit one.
        if (count < 1000)
        {
            EXPECT_EQ (list.getNumberWidth(), 50);
        }
    }

    // The name moves over to make room, and still shows.
    engine.getPatch (32766)->name = "Coda";
    juce::Image image (juce::Image::ARGB, list.getWidth(), SwPatchesList::rowHeight, true);
    {
        juce::Graphics g (image);
        list.paintListBoxItem (32766, g, image.getWidth(), image.getHeight(), false);
    }
    EXPECT_TRUE (isClear (image, { list.getNumberWidth(), 0, 4, SwPatchesList::rowHeight }));
    EXPECT_FALSE (isClear (image, { list.getNumberWidth() + 4, 0, 60, SwPatchesList::rowHeight }));
}
