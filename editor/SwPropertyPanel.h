#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The property panel of an editor panel: draws its own grey message while it holds no rows,
    and tells the content component where its rows lie for the selection frame. */
class SwPropertyPanel : public juce::PropertyPanel
{
public:
    SwPropertyPanel() = default;

    void paint (juce::Graphics& g) override;

    /** In the panel's coordinates: the band of the message while empty, otherwise the rows
        shown (the panel's width, the visible height of its rows); empty in any other case. */
    juce::Rectangle<int> getFirstRowBounds() const;

    static constexpr int messageHeight = 30;
    static constexpr float messageFontHeight = 14.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwPropertyPanel)
};
