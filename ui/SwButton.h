#pragma once

#include "ui/SwButtonTextLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A footswitch button. Its name is the footswitch number, its text the control's first
    label; the pedalboard look-and-feel draws the fields below as well. A click acts as the
    footswitch: the press on mouse down, the release on mouse up. */
class SwButton : public juce::TextButton
{
public:
    SwButton (const juce::String& name, const juce::String& tooltip);
    ~SwButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    /** Another look-and-feel may draw the labels otherwise: they are laid out again. */
    void lookAndFeelChanged() override;

    /** Sets what is drawn besides the text, repainting when anything changed. */
    void setShownFields (bool shouldShowStates, const juce::String& newLabel2,
                         const juce::String& newStateLabel, juce::uint32 newStateColour);

    /** The footswitch id 1..10 handed to the engine. */
    const int number;

    /** The shown control has two or more states: the state label area is laid out. */
    bool hasStates = false;
    juce::String label2;
    juce::String stateLabel;
    juce::uint32 stateColour = 0xFFFFFFFF;

    /** The labels' glyphs, kept by the look-and-feel that draws them. */
    SwButtonTextLayout textLayout;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwButton)
};
