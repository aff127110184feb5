#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A pedal slider: 0..127, with a bar of coloured segments that shows the value in effect
    and a soft takeover. After a newly shown control hands in its stored value, movements of
    the slider (mouse or pedal) take no effect until they reach or cross that value. */
class SwSlider : public juce::Slider
{
public:
    explicit SwSlider (const juce::String& name);
    ~SwSlider() override;

    /** The control's stored value: a takeover is pending unless the slider stands there. */
    void setPickupValue (juce::uint8 value);

    /** Completes a pending takeover when the new value reaches or crosses the stored one. */
    void valueChanged() override;

    void setBarColour (juce::uint32 colour);

    /** The slider's bounds; the bar pictures follow its size. */
    void setBarBounds (int x, int y, int width, int height);

    /** The pedal is muted: the bar is drawn dimmed. */
    void setDimmed (bool shouldBeDimmed);

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::uint8 getShownValue() const { return shownValue; }
    int getPickupDirection() const { return pickupDirection; }
    bool isDimmed() const { return dimmed; }
    int getStripeCount() const { return stripeCount; }
    const juce::Image& getBarImage() const { return barImage; }

    static constexpr int segmentHeight = 5;
    static constexpr int stripeHeight = 3;
    static constexpr int barMargin = 16;
    static constexpr float dimmedAlpha = 0.6f;

private:
    void rebuildBarImages();

    juce::uint8 shownValue = 0;
    int pickupDirection = 0;
    bool dimmed = false;
    juce::uint32 barColour = 0xFFFFFFFF;
    int stripeCount = 0;
    juce::Image barImage;
    juce::Image dimmedBarImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwSlider)
};
