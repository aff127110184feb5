#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class JButtonsPanel;
class JSlidersPanel;
class SwPatchesList;

/** The main window's content: the footswitch buttons on the left, the pedal sliders in the
    middle and the patch list on the right, over a pedalboard painted in the current patch's
    colour. While the editor runs, a red frame shows the control it has selected. The engine
    and the dialogs reach the panels through the static instance. */
class JContentComponent : public juce::Component
{
public:
    JContentComponent();
    ~JContentComponent() override;

    JButtonsPanel* getButtonsPanel() const { return buttonsPanel.get(); }
    JSlidersPanel* getSlidersPanel() const { return slidersPanel.get(); }
    SwPatchesList* getPatchesList() const { return patchesList.get(); }

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The frame drawn around the control id selected in the editor, in this component's
        coordinates; empty when that id shows no button or slider. */
    juce::Rectangle<int> getEditingFrame (int id) const;

    /** The one content component; null while no main window exists. */
    static JContentComponent* instance;

    static constexpr int slidersWidth = 170;
    static constexpr int listWidth = 210;
    static constexpr int editingFrameMargin = 7;
    static constexpr float editingFrameThickness = 10.0f;
    static constexpr float pedalFrameCorner = 20.0f;

private:
    /** The pedalboard in the colour at the size: every repaint of a pressed button shows a
        piece of it, so it is drawn once and then only copied. */
    const juce::Image& getBackground (juce::Colour colour, float scale);

    std::unique_ptr<SwPatchesList> patchesList;
    std::unique_ptr<JButtonsPanel> buttonsPanel;
    std::unique_ptr<JSlidersPanel> slidersPanel;

    juce::Image background;
    juce::Colour backgroundColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JContentComponent)
};
