#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SwButton;

/** The glyphs of a footswitch button's four labels, laid out for the button's texts and size
    and the look-and-feel that drew them. Fitting a label into its area measures it, and more
    than once where it needs a smaller font to show whole, so the glyphs are kept and each
    paint only draws them until any of those changes. */
class SwButtonTextLayout
{
public:
    SwButtonTextLayout();
    ~SwButtonTextLayout();

    /** True when the glyphs were laid out by this look-and-feel for the button as it is now. */
    bool isFor (const SwButton& button, const juce::LookAndFeel& lookAndFeel) const;

    /** Notes that the glyphs are now laid out by this look-and-feel for the button as it is. */
    void setLaidOutFor (const SwButton& button, const juce::LookAndFeel& lookAndFeel);

    /** Forgets the glyphs: the next paint lays them out again. */
    void clear();

    juce::GlyphArrangement number, label1, stateLabel, label2;

private:
    const juce::LookAndFeel* laidOutBy = nullptr; // none: nothing laid out
    int width = 0, height = 0;
    bool hasStates = false;
    juce::String numberText, label1Text, stateText, label2Text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwButtonTextLayout)
};
