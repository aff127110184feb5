#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SwControlCfg;
class SwSlider;

/** The two expression pedals as vertical sliders, each with its control's first label above
    and its second label below. Pedal messages move a slider first; the engine hears of the
    movement through the slider's asynchronous notification, on the message thread. */
class JSlidersPanel : public juce::Component, public juce::Slider::Listener
{
public:
    JSlidersPanel();
    ~JSlidersPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A pedal (11 or 12; other ids are ignored) moved to value 0..127. */
    virtual void pedalEvent (int id, int value);

    /** Shows on both sliders the controls the engine displays now. */
    virtual void updateAllPedals();

    /** Shows one control, or none, on a slider and its two labels. */
    static void updatePedal (SwSlider& slider, juce::Label& nameLabel, juce::Label& targetLabel, SwControlCfg* control);

    /** Hands a slider's movement to the engine, unless a takeover is pending. */
    void sliderValueChanged (juce::Slider* slider) override;

    /** The slider of pedal 11 or 12 within the panel; empty for any other id. */
    juce::Rectangle<int> getPedalBounds (int id) const;

    /** The slider of pedal 11 or 12; null for any other id. */
    SwSlider* getSlider (int id) const;
    juce::Label* getNameLabel (int id) const;
    juce::Label* getTargetLabel (int id) const;

    static const char* const nameLabelText;   // "Control name"
    static const char* const targetLabelText; // "Target"

private:
    std::unique_ptr<SwSlider> slider11;
    std::unique_ptr<juce::Label> name11, name12, target11, target12;
    std::unique_ptr<SwSlider> slider12;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JSlidersPanel)
};
