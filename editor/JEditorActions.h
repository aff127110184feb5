#pragma once

#include "editor/JEditorPanel.h"

/** The editor's right panel: the actions of the selected state, with the moves and the two
    test buttons, which perform a press when they go down and a release on the click that
    follows, as a footswitch would. */
class JEditorActions : public JEditorPanel
{
public:
    JEditorActions();
    ~JEditorActions() override;

    void resized() override;
    void buttonStateChanged (juce::Button* button) override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<juce::DrawableButton> moveUpButton;
    std::unique_ptr<juce::DrawableButton> moveDownButton;
    std::unique_ptr<juce::TextButton> testSingleButton;
    std::unique_ptr<juce::TextButton> testAllButton;

    static const char* const title;          // "actions"
    static const char* const testSingleText; // "test single"
    static const char* const testAllText;    // "test all"
    static constexpr int width = 416;
    static constexpr int testButtonsX = 330;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorActions)
};
