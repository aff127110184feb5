#pragma once

#include "editor/JEditorPanel.h"

/** The editor's second panel: the controls of the current patch, with the swap. */
class JEditorControls : public JEditorPanel
{
public:
    JEditorControls();
    ~JEditorControls() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<juce::TextButton> swapButton;

    static const char* const title;    // "controls"
    static const char* const swapText; // "swap"
    static constexpr int width = 266;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorControls)
};
