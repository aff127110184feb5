/*
 * Draws the panel's own grey message while it holds no rows, and gives the band that a selection
 * frame covers: the message band while empty, otherwise the visible height of the rows' viewport.
 */
#include "editor/SwPropertyPanel.h"

#include "ui/SwLookAndFeel.h"

void SwPropertyPanel::paint (juce::Graphics& g)
{
    if (! isEmpty())
        return;

    g.setColour (SwLookAndFeel::paletteDimText);
    g.setFont (messageFontHeight);
    g.drawText (getMessageWhenEmpty(), getLocalBounds().withHeight (messageHeight), juce::Justification::centred, true);
}

juce::Rectangle<int> SwPropertyPanel::getFirstRowBounds() const
{
    if (isEmpty())
        return getLocalBounds().withHeight (messageHeight);

    // The first child is taken as the viewport holding the rows; if it is anything else, the
    // result is an empty rectangle.
    if (auto* rowsView = dynamic_cast<juce::Viewport*> (getChildComponent (0)))
        return getLocalBounds().withHeight (rowsView->getViewHeight());

    return {};
}
