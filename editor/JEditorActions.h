#pragma once

#include "editor/JEditorPanel.h"

/** The editor's right panel: the actions of the selected state, with the moves and the two
    test buttons, which perform a press when they go down and a release when the mouse goes
    up, as a footswitch would: once each per use, wherever the mouse is released and however
    often it leaves the button and comes back meanwhile. */
class JEditorActions : public JEditorPanel
{
public:
    JEditorActions();
    ~JEditorActions() override;

    void resized() override;
    void buttonStateChanged (juce::Button* button) override;
    void buttonClicked (juce::Button* button) override;

    /** The mouse released a test button, over it or elsewhere. */
    void mouseUp (const juce::MouseEvent& event) override;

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
    bool isTestButton (const juce::Component* component) const;

    /** Performs the release of the test button pressed, when it is the one given. */
    void releaseTest (const juce::Component* button);

    /** The test button whose press was performed and whose release is still due. */
    juce::Button* heldTestButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorActions)
};
