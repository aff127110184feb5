/*
 * Tests the editor window's content as laid out and painted: where the four panels and their
 * children are, the green frames around the selected rows and the links between lists, found by
 * sampling a snapshot image, row counts that follow the selection above, what clicking below a
 * list clears, how a list row is painted, and faded move arrows. The fixture gives patch 0 a
 * control with three states and one action, plus a single-state control, so every list has rows to
 * select. Clicks go through a real peer, so the component is put on the desktop and has to be
 * removed again.
 */
#include "EditorTestSupport.h"

#include "support/GuiTestUtils.h"

// The editor window's content: the panels' layout, the green selection chain and the lists.

using namespace edtest;

namespace
{
/** Every component below the content whose bounds are in the content's coordinates. */
struct Placed
{
    juce::String what;
    juce::Rectangle<int> area;
};

// Walks two levels below the content and converts each child's bounds into content coordinates, so
// children of different panels can be compared with each other.
std::vector<Placed> panelChildren (JEditorContentComponent& content)
{
    std::vector<Placed> placed;
    for (auto* panel : content.getChildren())
        for (auto* child : panel->getChildren())
        {
            juce::String what;
            if (auto* button = dynamic_cast<juce::Button*> (child))
                what = button->getButtonText();
            else if (auto* label = dynamic_cast<juce::Label*> (child))
                what = "title " + label->getText();
            else
                what = child->getName().isNotEmpty() ? child->getName() : juce::String ("property panel");
            // The panel's x position is added to the label, because every panel has children with
            // the same text.
            placed.push_back ({ what + " of panel at " + juce::String (panel->getX()),
                                content.getLocalArea (panel, child->getBounds()) });
        }
    return placed;
}

bool isSelectionGreen (juce::Colour c)
{
    // The selection colour is recognised by its loose colour range, so antialiased edge pixels
    // still count as green.
    return c.getGreen() > 120 && c.getRed() < 90 && c.getBlue() < 90;
}
} // namespace

class EditorLayout : public EditorTest
{
protected:
    void SetUp() override
    {
        addPatches (3);
        // Control 2 has three states and one action on its first state, while control 5 has a
        // single state; the tests below depend on these counts (2 controls, 3 states, 1 action).
        auto* control = addControl (*engine().getPatch (0), 2, 3);
        control->getOwnStates()[0]->actions.push_back (new PlainAction());
        addControl (*engine().getPatch (0), 5);
    }

    juce::Image snapshot (SwEditor& editor)
    {
        auto& c = content (editor);
        // The snapshot is rendered at scale 1, so its pixel coordinates are the same as content
        // coordinates.
        return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    }

    /** Clicks at the point of the component through a window of its own, as a user would. */
    void click (juce::Component& target, juce::Point<int> at)
    {
        auto& c = *target.getTopLevelComponent();
        // A mouse event needs a peer, so the window is added to the desktop the first time; the
        // test that clicks removes it at the end.
        if (! c.isOnDesktop())
        {
            c.setVisible (true);
            c.addToDesktop (0);
        }
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);

        const auto where = c.getLocalPoint (&target, at).toFloat();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, left,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
        // The release comes 5 ms after the press at the same point, which makes one complete
        // click.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 5);
        // Moving the clock a second forward keeps successive clicks apart, so they are not taken
        // for a double click.
        time += 1000;
    }

    juce::int64 time = juce::Time::getCurrentTime().toMilliseconds();
};

TEST_F (EditorLayout, NoChildOverlapsAnotherAndAllLieInTheWindow)
{
    auto& editor = openContent();
    auto& c = content (editor);
    ASSERT_EQ (c.getBounds(), juce::Rectangle<int> (0, 0, 1164, 638));

    const auto placed = panelChildren (c);
    // The number of children expected across all four panels; a child added to or removed from any
    // panel changes it.
    ASSERT_EQ (placed.size(), 4u * 10u + 2u + 1u + 2u + 4u);

    for (auto* panel : c.getChildren())
        EXPECT_TRUE (c.getLocalBounds().contains (panel->getBounds())) << panel->getX();

    for (size_t i = 0; i < placed.size(); ++i)
    {
        EXPECT_FALSE (placed[i].area.isEmpty()) << placed[i].what;
        EXPECT_TRUE (c.getLocalBounds().contains (placed[i].area)) << placed[i].what;

        // Every pair is compared exactly once, and the message names both children that overlap.
        for (size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE (placed[i].area.intersects (placed[j].area)) << placed[i].what << " / " << placed[j].what;
    }

    // The panels side by side, each from top to bottom.
    EXPECT_EQ (c.patchesPanel->getBounds(), juce::Rectangle<int> (0, 0, 286, 638));
    EXPECT_EQ (c.controlsPanel->getBounds(), juce::Rectangle<int> (295, 0, 266, 638));
    EXPECT_EQ (c.statesPanel->getBounds(), juce::Rectangle<int> (570, 0, 167, 638));
    EXPECT_EQ (c.actionsPanel->getBounds(), juce::Rectangle<int> (746, 0, 416, 638));
    EXPECT_EQ (c.actionsPanel->propertyPanel->getBounds(), juce::Rectangle<int> (8, 305, 400, 325));
}

TEST_F (EditorLayout, TheSelectionChainFramesEachPanelsRowsAndLinksTheLists)
{
    auto& editor = openContent();
    auto& c = content (editor);
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    auto image = snapshot (editor);

    // The patch panel's rows are framed 5 pixels outside, 3 pixels thick.
    auto& patchRows = *c.patchesPanel->propertyPanel;
    // The frame lies 5 pixels outside the rows, so the pixel at x+1 falls inside its 3-pixel
    // stroke and x+4 falls in the gap between the stroke and the rows.
    const auto frame = c.getSelectionFrame (patchRows);
    const auto rows = c.getLocalArea (&patchRows, patchRows.getFirstRowBounds());
    EXPECT_EQ (frame, rows.expanded (5));
    EXPECT_GT (rows.getHeight(), 30);
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (frame.getX() + 1, frame.getCentreY())));
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (frame.getCentreX(), frame.getY() + 1)));
    EXPECT_FALSE (isSelectionGreen (image.getPixelAt (frame.getX() + 4, frame.getCentreY())));

    // The link leaves the list beside the selected row, and reaches the controls list's row.
    auto& patches = *c.patchesPanel->list;
    const auto row = c.getLocalArea (&patches, patches.getRowPosition (0, true));
    const auto listRight = c.getLocalArea (c.patchesPanel.get(), patches.getBounds()).getRight();
    // One point sits just right of the list at the selected row's height and another beyond the
    // frame, and both have to be green for the link to run from the row to the next panel.
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (listRight + 4, row.getCentreY())));
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (frame.getRight() + 8, frame.getCentreY() - 20)));

    // The selected action's rows are framed as the patch's are.
    auto& actionRows = *c.actionsPanel->propertyPanel;
    ASSERT_FALSE (actionRows.isEmpty());
    const auto actionFrame = c.getSelectionFrame (actionRows);
    EXPECT_EQ (actionFrame, c.getLocalArea (&actionRows, actionRows.getFirstRowBounds()).expanded (5));
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (actionFrame.getX() + 1, actionFrame.getCentreY())));

    // The empty state panel of a one-state control frames the band of its message.
    editor.getList (SwEditor::controlsKind)->selectRow (1);
    image = snapshot (editor);
    auto& stateRows = *c.statesPanel->propertyPanel;
    ASSERT_TRUE (stateRows.isEmpty());
    const auto stateFrame = c.getSelectionFrame (stateRows);
    EXPECT_EQ (stateFrame.getHeight(), 40);
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (stateFrame.getX() + 1, stateFrame.getCentreY())));
}

TEST_F (EditorLayout, AListWithoutSelectionDrawsNoFrameAndNoLinkToIt)
{
    auto& editor = openContent();
    auto& c = content (editor);
    editor.getList (SwEditor::controlsKind)->deselectAllRows();
    ASSERT_EQ (editor.getSelectedControl(), nullptr);
    auto image = snapshot (editor);

    const auto controlsFrame = c.getSelectionFrame (*c.controlsPanel->propertyPanel);
    EXPECT_FALSE (isSelectionGreen (image.getPixelAt (controlsFrame.getX() + 1, controlsFrame.getCentreY())));

    // The patches' frame is drawn, but no path leaves it towards the controls.
    const auto patchFrame = c.getSelectionFrame (*c.patchesPanel->propertyPanel);
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (patchFrame.getX() + 1, patchFrame.getCentreY())));
    // With no control selected, the point where the link to the controls would be drawn stays not
    // green.
    EXPECT_FALSE (isSelectionGreen (image.getPixelAt (patchFrame.getRight() + 8, patchFrame.getCentreY() - 20)));
}

TEST_F (EditorLayout, ListsCountTheirRowsFromTheEditor)
{
    addPatches (30);
    auto& editor = openContent();
    auto& c = content (editor);

    EXPECT_EQ (c.patchesPanel->list->getNumRows(), 30);
    EXPECT_EQ (c.controlsPanel->list->getNumRows(), 2);
    EXPECT_EQ (c.statesPanel->list->getNumRows(), 3);
    EXPECT_EQ (c.actionsPanel->list->getNumRows(), 1);

    // Twelve controls fill the controls list exactly, without a scroll bar.
    EXPECT_EQ (c.controlsPanel->list->getRowHeight() * 12, c.controlsPanel->list->getHeight());
    EXPECT_FALSE (c.controlsPanel->list->getVerticalScrollBar().isVisible());
    EXPECT_TRUE (c.patchesPanel->list->getVerticalScrollBar().isVisible());

    // The lists below follow the selection above them.
    c.controlsPanel->list->selectRow (1);
    EXPECT_EQ (c.statesPanel->list->getNumRows(), 1);
    EXPECT_EQ (c.actionsPanel->list->getNumRows(), 0);
    // Patch 1 has no controls, so the controls list is empty and the states list below it is
    // disabled.
    c.patchesPanel->list->selectRow (1);
    EXPECT_EQ (c.controlsPanel->list->getNumRows(), 0);
    EXPECT_FALSE (c.statesPanel->list->isEnabled());
}

TEST_F (EditorLayout, ClickingBelowTheControlsOrActionsClearsTheSelectionsBelow)
{
    auto& editor = openContent();
    auto& c = content (editor);
    // In list coordinates this point lies below the rows that exist (two controls, one action), so
    // the click falls on empty list space.
    const auto below = juce::Point<int> (20, 250);

    // Clicking below the actions clears only the action selection and leaves the state selected;
    // clicking below the controls clears the control and state and empties both lists below.
    click (*c.actionsPanel->list, below);
    EXPECT_EQ (editor.getSelectedAction(), nullptr);
    EXPECT_NE (editor.getSelectedState(), nullptr);

    click (*c.controlsPanel->list, below);
    EXPECT_EQ (editor.getSelectedControl(), nullptr);
    EXPECT_EQ (editor.getSelectedState(), nullptr);
    EXPECT_EQ (c.statesPanel->list->getNumRows(), 0);
    EXPECT_EQ (c.actionsPanel->list->getNumRows(), 0);

    // Below the patches or the states, the selection stays.
    c.controlsPanel->list->selectRow (0);
    click (*c.statesPanel->list, below);
    EXPECT_NE (editor.getSelectedState(), nullptr);
    click (*c.patchesPanel->list, below);
    EXPECT_EQ (engine().currentPatch, 0);
    EXPECT_EQ (c.patchesPanel->list->getSelectedRow(), 0);

    // click() put the window on the desktop, so it is removed before the editor is torn down.
    c.removeFromDesktop();
}

TEST_F (EditorLayout, ARowIsFramedWhenSelectedAndItsTextCutNotSqueezed)
{
    auto& editor = openContent();
    auto& actions = *content (editor).actionsPanel->list;

    auto paintRow = [&] (bool selected) {
        return GuiTest::render (224, 22, [&] (juce::Graphics& g) { actions.paintListBoxItem (0, g, 224, 22, selected); });
    };

    const auto plain = paintRow (false);
    const auto framed = paintRow (true);
    // An unselected row leaves its edge transparent, while a selected row draws the selection
    // colour along its left edge and its top, within a tolerance of 3.
    EXPECT_EQ (plain.getPixelAt (1, 11).getAlpha(), 0);
    EXPECT_TRUE (GuiTest::near (framed.getPixelAt (1, 11), SwLookAndFeel::paletteSelection, 3));
    EXPECT_TRUE (GuiTest::near (framed.getPixelAt (112, 1), SwLookAndFeel::paletteSelection, 3));

    // The text begins 5 pixels in.
    const auto ink = GuiTest::inkBounds (plain);
    ASSERT_FALSE (ink.isEmpty());
    // The text's first ink appears between 5 and 8 pixels from the left, so the row's text starts
    // there and is cut off at the row's end rather than squeezed to fit.
    EXPECT_GE (ink.getX(), 5);
    EXPECT_LE (ink.getX(), 8);
}

TEST_F (EditorLayout, TheLinkFollowsTheSelectedRowWhenTheListScrolls)
{
    addPatches (30);
    auto& editor = openContent();
    auto& c = content (editor);
    auto& patches = *c.patchesPanel->list;
    const int linkX = c.getLocalArea (c.patchesPanel.get(), patches.getBounds()).getRight() + 4;

    auto linkY = [&] { return c.getLocalArea (&patches, patches.getRowPosition (20, true)).getCentreY(); };

    // Row 20 of the 30 patches is selected, and linkX lies 4 pixels right of the list where the
    // link leaves it.
    patches.selectRow (20);
    const int shownAt = linkY();
    ASSERT_TRUE (c.getLocalArea (c.patchesPanel.get(), patches.getBounds()).contains (linkX - 5, shownAt));
    EXPECT_TRUE (isSelectionGreen (snapshot (editor).getPixelAt (linkX, shownAt)));

    // Scrolling by 15 rows moves row 20 up within the viewport, so the link has to be redrawn at
    // the row's new height, and its old spot is no longer green.
    patches.getViewport()->setViewPosition (0, 15 * SwEditorList::rowHeight);
    ASSERT_NE (linkY(), shownAt);
    const auto image = snapshot (editor);
    EXPECT_TRUE (isSelectionGreen (image.getPixelAt (linkX, linkY())));
    EXPECT_FALSE (isSelectionGreen (image.getPixelAt (linkX, shownAt)));
}

TEST_F (EditorLayout, AMoveArrowThatCannotMoveIsDrawnFaded)
{
    auto& editor = openContent();
    auto& c = content (editor);
    // Patch row 0 is the first, so its up arrow is disabled while the down arrow stays enabled.
    editor.getList (SwEditor::patchesKind)->selectRow (0);
    ASSERT_FALSE (c.patchesPanel->moveUpButton->isEnabled());
    ASSERT_TRUE (c.patchesPanel->moveDownButton->isEnabled());
    const auto image = snapshot (editor);

    // The brightest pixel of a button is its arrow's.
    const auto arrowBrightness = [&] (juce::Button& button)
    {
        const auto area = c.getLocalArea (button.getParentComponent(), button.getBounds());
        float brightest = 0.0f;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
        return brightest;
    };

    const auto enabled = arrowBrightness (*c.patchesPanel->moveDownButton);
    EXPECT_GT (enabled, 0.9f);
    // The disabled arrow's brightest pixel must be under 70% of the enabled arrow's, which itself
    // is above 0.9.
    EXPECT_LT (arrowBrightness (*c.patchesPanel->moveUpButton), enabled * 0.7f);
}
