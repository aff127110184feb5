/*
 * A text button that acts as a footswitch: a mouse press and release reach the engine as 1 and 0
 * for its number. It also keeps the fields the look-and-feel draws besides its text.
 */
#include "ui/SwButton.h"

#include "engine/SwEngine.h"

// The number is read from the name: "7" gives 7, and a name without leading digits gives 0.
SwButton::SwButton (const juce::String& name, const juce::String& tooltip)
    : juce::TextButton (name, tooltip), number (name.getIntValue())
{
}

SwButton::~SwButton() = default;

void SwButton::mouseDown (const juce::MouseEvent& event)
{
    // The engine hears of the press before the button shows it, as from the pedalboard.
    if (auto* engine = SwEngine::getInstance (false))
        engine->handleFootswitch (number, 1);

    juce::TextButton::mouseDown (event);
}

void SwButton::mouseUp (const juce::MouseEvent& event)
{
    if (auto* engine = SwEngine::getInstance (false))
        engine->handleFootswitch (number, 0);

    juce::TextButton::mouseUp (event);
}

void SwButton::lookAndFeelChanged()
{
    // The layout is cleared before the base call so the next paint lays it out again, even if the
    // new look-and-feel has the old one's address.
    textLayout.clear();
    juce::TextButton::lookAndFeelChanged();
}

void SwButton::setShownFields (bool shouldShowStates, const juce::String& newLabel2,
                               const juce::String& newStateLabel, juce::uint32 newStateColour)
{
    // Unchanged fields skip the repaint.
    if (hasStates == shouldShowStates && label2 == newLabel2 && stateLabel == newStateLabel
        && stateColour == newStateColour)
        return;

    hasStates = shouldShowStates;
    label2 = newLabel2;
    stateLabel = newStateLabel;
    stateColour = newStateColour;
    repaint();
}
