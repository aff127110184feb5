#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SwButton;
class SwButtonTextLayout;

/** Draws what imitates the FCB1010: the footswitch buttons (black keys with a coloured
    outline and four lines of text), the pedal sliders (outline and thumb) and the pedalboard
    background behind them. It has no colours of its own: they come from what it draws.
    The application deletes it at shutdown; whatever is left of it goes when JUCE shuts down. */
class SwFCBLookAndFeel : public juce::LookAndFeel_V2,
                         private juce::DeletedAtShutdown
{
public:
    SwFCBLookAndFeel();
    ~SwFCBLookAndFeel() override;

    /** The one instance; created first when none exists and create is true. */
    static SwFCBLookAndFeel* getInstance (bool create);

    /** Deletes the instance when there is one. Whatever still draws with it must be gone. */
    static void deleteInstance();

    /** The pedalboard: a diagonal gradient from base to its contrast, the groove between the
        two rows of footswitches and the shading of the bottom edge. */
    static void drawPedalboardBackground (juce::Graphics& g, int x, int y, int w, int h, const juce::Colour& base);

    /** The same gradient with only the bottom edge's shading. */
    static void drawPanelBackground (juce::Graphics& g, int x, int y, int w, int h, const juce::Colour& base);

    /** The four text areas of a footswitch button, from the top: its number, the first label
        (one word per line), the state label (empty unless the button shows states) and the
        second label. */
    static void getButtonAreas (const SwButton& button, juce::Rectangle<int>& numberArea,
                                juce::Rectangle<int>& label1Area, juce::Rectangle<int>& stateArea,
                                juce::Rectangle<int>& label2Area);

    /** The lines of a first label: one per word, words ending at every space, tab, carriage
        return or line feed (so two in a row give an empty line), text in double quotes kept
        together with its quotes. Nothing for an empty text. */
    static juce::StringArray splitLabelWords (const juce::String& text);

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOverButton, bool isButtonDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOverButton, bool isButtonDown) override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    int getSliderThumbRadius (juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    static constexpr int maxThumbRadius = 16;

    static const char* const sliderTextBoxName; // "n"

private:
    /** Lays out the button's labels for its texts and size, each whole in its area. */
    static void layOutButtonText (const SwButton& button, SwButtonTextLayout& layout);

    static SwFCBLookAndFeel* instance;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SwFCBLookAndFeel)
};
