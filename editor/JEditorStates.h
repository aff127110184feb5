#pragma once

#include "editor/JEditorPanel.h"

/** The editor's third panel: the states of the selected control, with the moves. */
class JEditorStates : public JEditorPanel
{
public:
    JEditorStates();
    ~JEditorStates() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<juce::DrawableButton> moveUpButton;
    std::unique_ptr<juce::DrawableButton> moveDownButton;

    static const char* const title; // "states"
    static constexpr int width = 167;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorStates)
};
