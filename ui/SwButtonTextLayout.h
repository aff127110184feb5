#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The glyphs of a footswitch button's four labels, each laid out whole in its area. */
class SwButtonTextLayout
{
public:
    SwButtonTextLayout();
    ~SwButtonTextLayout();

    juce::GlyphArrangement number, label1, stateLabel, label2;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwButtonTextLayout)
};
