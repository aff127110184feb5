/*
 * Records the look-and-feel, size, state flag and four texts the glyphs were built for.
 * setLaidOutFor stores them, isFor compares every one, and clear forgets the glyphs and the
 * look-and-feel.
 */
#include "ui/SwButtonTextLayout.h"

#include "ui/SwButton.h"

SwButtonTextLayout::SwButtonTextLayout() = default;

SwButtonTextLayout::~SwButtonTextLayout() = default;

bool SwButtonTextLayout::isFor (const SwButton& button, const juce::LookAndFeel& lookAndFeel) const
{
    return laidOutBy == &lookAndFeel && width == button.getWidth() && height == button.getHeight()
        && hasStates == button.hasStates && numberText == button.getName() && label1Text == button.getButtonText()
        && stateText == button.stateLabel && label2Text == button.label2;
}

void SwButtonTextLayout::setLaidOutFor (const SwButton& button, const juce::LookAndFeel& lookAndFeel)
{
    laidOutBy = &lookAndFeel;
    width = button.getWidth();
    height = button.getHeight();
    hasStates = button.hasStates;
    numberText = button.getName();
    label1Text = button.getButtonText();
    stateText = button.stateLabel;
    label2Text = button.label2;
}

void SwButtonTextLayout::clear()
{
    // A null look-and-feel never equals a real one, so isFor fails until the next layout; the
    // stored texts need no clearing.
    laidOutBy = nullptr;
    number.clear();
    label1.clear();
    stateLabel.clear();
    label2.clear();
}
