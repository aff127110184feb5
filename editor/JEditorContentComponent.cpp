/*
 * Lays out the editor's four panels in a fixed row and paints the links between their selections.
 * Each panel gets a fixed x, its class's width and the full height. paint fills the background and
 * then walks the chain patches, controls, states, actions. For each panel it draws a frame around
 * the first property row, then an elbow line from the list's selected row to that frame and on to
 * the next list's selected row.
 */
#include "editor/JEditorContentComponent.h"

#include "editor/JEditorActions.h"
#include "editor/JEditorControls.h"
#include "editor/JEditorPatches.h"
#include "editor/JEditorStates.h"
#include "ui/SwLookAndFeel.h"

namespace
{
constexpr int patchesX = 0;
constexpr int controlsX = 295;
constexpr int statesX = 570;
constexpr int actionsX = 746;
} // namespace

JEditorContentComponent::JEditorContentComponent()
{
    // Each panel's list registers with the editor as it is made.
    patchesPanel = std::make_unique<JEditorPatches>();
    controlsPanel = std::make_unique<JEditorControls>();
    actionsPanel = std::make_unique<JEditorActions>();
    statesPanel = std::make_unique<JEditorStates>();

    addAndMakeVisible (*patchesPanel);
    addAndMakeVisible (*controlsPanel);
    addAndMakeVisible (*actionsPanel);
    addAndMakeVisible (*statesPanel);

    // This comes after the panels exist, because setSize runs resized, which places them.
    setSize (width, height);
}

JEditorContentComponent::~JEditorContentComponent() = default;

void JEditorContentComponent::resized()
{
    const int h = getHeight();
    // The panels' x positions are 0, 295, 570 and 746; the actions panel is 416 wide and starts at
    // 746, so it ends at 1162 of the 1164-pixel width.
    patchesPanel->setBounds (patchesX, 0, JEditorPatches::width, h);
    controlsPanel->setBounds (controlsX, 0, JEditorControls::width, h);
    statesPanel->setBounds (statesX, 0, JEditorStates::width, h);
    actionsPanel->setBounds (actionsX, 0, JEditorActions::width, h);
}

void JEditorContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (SwLookAndFeel::paletteBackground);

    paintSelectionLink (g, *patchesPanel->list, *patchesPanel->propertyPanel, controlsPanel->list.get());
    paintSelectionLink (g, *controlsPanel->list, *controlsPanel->propertyPanel, statesPanel->list.get());
    paintSelectionLink (g, *statesPanel->list, *statesPanel->propertyPanel, actionsPanel->list.get());
    // The last panel has no next list, so its link ends at its own frame.
    paintSelectionLink (g, *actionsPanel->list, *actionsPanel->propertyPanel, nullptr);
}

juce::Rectangle<int> JEditorContentComponent::getSelectionFrame (SwPropertyPanel& panel) const
{
    // The first row's bounds are mapped from the property panel into this component and grown by
    // frameMargin on every side. For example, a row at 300, 305, 250 wide and 30 high gives a
    // frame at 295, 300, 260 by 40; jmax keeps the size from going negative.
    const auto rows = getLocalArea (&panel, panel.getFirstRowBounds());
    return { rows.getX() - frameMargin, rows.getY() - frameMargin,
             juce::jmax (0, rows.getWidth() + 2 * frameMargin), juce::jmax (0, rows.getHeight() + 2 * frameMargin) };
}

void JEditorContentComponent::paintSelectionLink (juce::Graphics& g, SwEditorList& list, SwPropertyPanel& panel,
                                                  SwEditorList* next)
{
    g.setColour (SwLookAndFeel::paletteSelection);

    // A list without a selection returns a negative row, so neither this panel's frame nor either
    // link segment is drawn.
    const int row = list.getSelectedRow (0);
    if (row < 0)
        return;

    const auto frame = getSelectionFrame (panel);
    g.drawRect (frame, frameThickness);

    // Mitered joints and butt ends keep the right-angle turns square and the line ends flush.
    const juce::PathStrokeType stroke (linkThickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    // From the selected row down to the frame.
    const auto rowArea = getLocalArea (&list, list.getRowPosition (row, true));
    // The list's bounds are in its parent's coordinates, so they are mapped from the parent, not
    // from the list itself.
    const auto listArea = getLocalArea (list.getParentComponent(), list.getBounds());
    const float rowY = (float) (rowArea.getY() + rowArea.getHeight() / 2);
    // The vertical segment runs 8 pixels right of the list's edge, from the middle of the selected
    // row down to the top of the frame.
    const float turnX = (float) (listArea.getRight() + linkStep);

    juce::Path down;
    down.startNewSubPath ((float) listArea.getRight(), rowY);
    down.lineTo (turnX, rowY);
    down.lineTo (turnX, (float) frame.getY());
    g.strokePath (down, stroke);

    // From the frame on to the selected row of the next list.
    const int nextRow = next != nullptr ? next->getSelectedRow (0) : -1;
    // The second segment is drawn only when the next list also has a selection.
    if (nextRow < 0)
        return;

    const auto nextArea = getLocalArea (next, next->getRowPosition (nextRow, true));
    const float frameY = (float) (frame.getY() + frame.getHeight() / 2);
    const float nextY = (float) (nextArea.getY() + nextArea.getHeight() / 2);
    // This segment leaves the frame's right edge at its vertical middle, turns 8 pixels out, runs
    // to the middle of the next row and ends at that row's left edge.
    const float outX = (float) (frame.getRight() + linkStep);

    juce::Path across;
    across.startNewSubPath ((float) frame.getRight(), frameY);
    across.lineTo (outX, frameY);
    across.lineTo (outX, nextY);
    across.lineTo ((float) nextArea.getX(), nextY);
    g.strokePath (across, stroke);
}
