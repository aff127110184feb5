#include "app/WindowTestSupport.h"

#include "app/JContentComponent.h"
#include "app/SwPatchesList.h"
#include "editor/SwEditor.h"
#include "ui/SwLookAndFeel.h"

// The patch list: its rows, what selecting and clicking does, the double click, and the one
// list of the main window.

using namespace windowtest;
using namespace enginetest;

namespace
{
/** Twelve patches in a main window's content of 830 x 400, patch 0 current; the row colours
    of the current patch are the test colour's. */
class PatchList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fillPatches (engine, 12);
        for (auto* patch : engine.patches)
            patch->colour = testColour;
        content.setSize (830, 400);
        list.refresh();
    }

    /** One row as the list paints it. */
    juce::Image paintRow (int row)
    {
        juce::Image image (juce::Image::ARGB, list.getWidth(), SwPatchesList::rowHeight, true);
        juce::Graphics g (image);
        list.paintListBoxItem (row, g, image.getWidth(), image.getHeight(), false);
        return image;
    }

    /** The colour of one gradient across the whole content at a point of a row. */
    juce::Colour tabColourAt (int row, int x, int y)
    {
        const juce::Colour base (testColour);
        juce::Image whole (juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
        {
            juce::Graphics g (whole);
            g.setGradientFill (juce::ColourGradient (base, 0.0f, 0.0f, base.contrasting (0.3f),
                                                     (float) content.getWidth(), (float) content.getHeight(), false));
            g.fillAll();
        }
        const auto inContent = list.getPosition() + list.getRowPosition (row, true).getPosition() + juce::Point<int> (x, y);
        return whole.getPixelAt (inContent.x, inContent.y);
    }

    /** A real click on a row, through a window of the content's own. */
    void click (int row, int clicks = 1)
    {
        if (! content.isOnDesktop())
        {
            content.setVisible (true);
            content.addToDesktop (0);
        }
        auto* peer = content.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto at = (list.getPosition() + list.getRowPosition (row, true).getCentre()).toFloat();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        for (int i = 0; i < clicks; ++i)
        {
            time += 20;
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, left,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 5);
        }
    }

    std::vector<juce::uint16> history (std::initializer_list<int> patches) const { return { patches.begin(), patches.end() }; }

    FcbLookAndFeelScope lookAndFeel;
    InstalledAppView appView;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
    JContentComponent content;
    SwPatchesList& list = *content.getPatchesList();
    juce::int64 time = juce::Time::getCurrentTime().toMilliseconds();

    const juce::Colour listText { 0xFF606060u }, listFarText { 0xFF202020u };
    const juce::Colour currentNumber { 0xFF00FF00u }, currentName { 0xFFFFFFFFu };
    const juce::Rectangle<int> numberArea { 0, 0, 50, SwPatchesList::rowHeight };
    const juce::Rectangle<int> nameArea { 54, 0, 210 - 62, SwPatchesList::rowHeight };
};
} // namespace

TEST_F (PatchList, TheCurrentRowIsATabInThePatchColourAndTheOthersGreyText)
{
    engine.goToPatch (2, true);

    const auto current = paintRow (2);
    EXPECT_TRUE (pixelIs (current, 120, 20, tabColourAt (2, 120, 20)));
    EXPECT_TRUE (pixelIs (current, 206, 20, tabColourAt (2, 206, 20))); // the tab ends 3 pixels before the edge
    EXPECT_TRUE (isClear (current, { 208, 10, 2, 20 }));
    EXPECT_TRUE (areaContains (current, numberArea, currentNumber));
    EXPECT_TRUE (areaContains (current, nameArea, currentName));

    const auto other = paintRow (3);
    EXPECT_TRUE (isClear (other, { 120, 0, 30, 40 }));
    EXPECT_TRUE (areaContains (other, numberArea, listText));
    EXPECT_TRUE (areaContains (other, nameArea, listText));
    EXPECT_FALSE (areaContains (other, numberArea, currentNumber));

    // Each row shows its own slice of the one gradient.
    engine.goToPatch (9, true);
    EXPECT_TRUE (pixelIs (paintRow (9), 120, 20, tabColourAt (9, 120, 20)));
    EXPECT_FALSE (near (tabColourAt (9, 120, 20), tabColourAt (2, 120, 20), 1));
}

TEST_F (PatchList, InNavigationModeOnlyTheBrowsedRowIsOutlined)
{
    engine.goToPatch (2, true);
    engine.navigationColour = 0xFFFF8000;
    engine.mode = SwEngine::navigationMode;
    engine.browsePatch (5);

    const auto browsed = paintRow (5);
    EXPECT_TRUE (pixelIs (browsed, 4, 20, juce::Colour (engine.navigationColour)));
    EXPECT_TRUE (pixelIs (browsed, 120, 2, juce::Colour (engine.navigationColour)));
    EXPECT_TRUE (isClear (browsed, { 120, 8, 20, 24 }));
    EXPECT_TRUE (areaContains (browsed, numberArea, currentNumber));

    // The patch made current before no longer has its tab.
    const auto before = paintRow (2);
    EXPECT_TRUE (isClear (before, { 120, 0, 30, 40 }));
    EXPECT_TRUE (areaContains (before, numberArea, listText));
}

TEST_F (PatchList, InAllBanksModeRowsThePedalboardCannotReachAreDarker)
{
    engine.referenceBank = SwEngine::allBanks;

    for (int row : { 1, 9 })
        EXPECT_TRUE (areaContains (paintRow (row), numberArea, listText)) << row;
    for (int row : { 10, 11 })
    {
        const auto image = paintRow (row);
        EXPECT_TRUE (areaContains (image, numberArea, listFarText)) << row;
        EXPECT_FALSE (areaContains (image, numberArea, listText)) << row;
    }

    // A click on such a row still makes its patch current.
    engine.referenceBank = 0;
    list.selectRow (11);
    EXPECT_EQ (engine.currentPatch, 11);
}

TEST_F (PatchList, SelectingRowRMakesPatchRCurrent)
{
    for (int row : { 4, 0, 11, 7 })
    {
        list.selectRow (row);
        EXPECT_EQ (engine.currentPatch, row);
    }
    EXPECT_EQ (engine.history, history ({ 0, 4, 0, 11, 7 }));

    // Clearing the selection leaves the current patch alone.
    list.deselectAllRows();
    EXPECT_EQ (engine.currentPatch, 7);
}

TEST_F (PatchList, GoingToTheSelectedPatchOrClickingItsRowSelectsItAgain)
{
    list.selectRow (2);

    // The engine makes patch 5 current without the list, which still shows row 2 selected.
    engine.selectPatch (5);
    ASSERT_EQ (list.getSelectedRow (0), 2);

    engine.goToPatch (2, true);
    EXPECT_EQ (engine.currentPatch, 2);
    EXPECT_EQ (engine.history, history ({ 0, 2, 5, 2 }));

    engine.selectPatch (7);
    click (2);
    EXPECT_EQ (engine.currentPatch, 2);
    EXPECT_EQ (engine.history, history ({ 0, 2, 5, 2, 7, 2 }));
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::backFunction), 7);

    // A click on another row selects through the selection, once.
    click (4);
    EXPECT_EQ (engine.currentPatch, 4);
    EXPECT_EQ (engine.history, history ({ 0, 2, 5, 2, 7, 2, 4 }));
}

TEST_F (PatchList, ADoubleClickRunsTheEditorAndLeavesNoneBehind)
{
    // The editor's window is worked by the test: it sees the run and closes at once.
    int modeDuringRun = 0, patchDuringRun = -1;
    SwEditor::setModalRun ([&] (SwEditor&)
    {
        modeDuringRun = engine.mode;
        patchDuringRun = engine.currentPatch;
        return 0;
    });

    const int runs = SwEditor::getNumRuns();
    click (3, 2);
    SwEditor::setModalRun (nullptr);

    EXPECT_EQ (SwEditor::getNumRuns(), runs + 1);
    EXPECT_EQ (modeDuringRun, SwEngine::editingMode);
    EXPECT_EQ (patchDuringRun, 3); // on the patch clicked
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
    EXPECT_EQ (engine.currentPatch, 3);

    SwLookAndFeel::deleteInstance(); // the editor's window content made it
}

TEST_F (PatchList, TheOneListIsTheWindowsAndLookingItUpMakesNone)
{
    EXPECT_EQ (SwPatchesList::getInstance (false), &list);
    EXPECT_EQ (SwPatchesList::getInstance (true), &list);
}

TEST (PatchListAlone, WithoutAWindowLookingUpMakesNoListAndAnOrphanPaintsNothing)
{
    EngineRig rig;
    ASSERT_EQ (SwPatchesList::getInstance (false), nullptr);
    EXPECT_EQ (SwPatchesList::getInstance (true), nullptr);
    EXPECT_EQ (SwPatchesList::getInstance (false), nullptr);

    // A list outside a window has no gradient to take its tab from.
    SwPatchesList orphan;
    orphan.setSize (210, 400);
    orphan.refresh();
    juce::Image image (juce::Image::ARGB, 210, SwPatchesList::rowHeight, true);
    {
        juce::Graphics g (image);
        orphan.paintListBoxItem (0, g, 210, SwPatchesList::rowHeight, true);
    }
    EXPECT_TRUE (isClear (image, image.getBounds()));
}

TEST (PatchListAlone, AnEmptyDocumentShowsAnEmptyBlackList)
{
    FcbLookAndFeelScope lookAndFeel;
    EngineRig rig;
    rig.engine->reset (true, true, true);

    JContentComponent content;
    content.setSize (830, 400);
    auto& list = *content.getPatchesList();
    list.refresh();
    EXPECT_EQ (list.getNumRows(), 0);

    const auto image = render (list);
    EXPECT_TRUE (pixelIs (image, 100, 100, juce::Colours::black));
    EXPECT_TRUE (pixelIs (image, 20, 20, juce::Colours::black));
}
