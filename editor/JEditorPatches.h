#pragma once

#include "editor/JEditorPanel.h"

/** The editor's left panel: the document's patches, with the moves. */
class JEditorPatches : public JEditorPanel
{
public:
    JEditorPatches();
    ~JEditorPatches() override;

    void resized() override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<juce::DrawableButton> moveUpButton;
    std::unique_ptr<juce::DrawableButton> moveDownButton;

    static const char* const title; // "patches"
    static constexpr int width = 286;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorPatches)
};
