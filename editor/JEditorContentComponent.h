#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class JEditorActions;
class JEditorControls;
class JEditorPatches;
class JEditorStates;
class SwEditorList;
class SwPropertyPanel;

/** The editor window's content: the four panels side by side, following the selection chain
    from left to right, over a dark background on which the chain of the current selection is
    drawn in green, from each list's selected row to a frame around its panel's rows and on to
    the selected row of the next list. */
class JEditorContentComponent : public juce::Component
{
public:
    JEditorContentComponent();
    ~JEditorContentComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** One panel's part of the chain: nothing without a selected row in the list. */
    void paintSelectionLink (juce::Graphics& g, SwEditorList& list, SwPropertyPanel& panel, SwEditorList* next);

    /** The frame around a panel's rows, in this component's coordinates. */
    juce::Rectangle<int> getSelectionFrame (SwPropertyPanel& panel) const;

    std::unique_ptr<JEditorPatches> patchesPanel;
    std::unique_ptr<JEditorControls> controlsPanel;
    std::unique_ptr<JEditorActions> actionsPanel;
    std::unique_ptr<JEditorStates> statesPanel;

    static constexpr int width = 1164;
    static constexpr int height = 638;

    static constexpr int frameMargin = 5;
    static constexpr int frameThickness = 3;
    static constexpr int linkStep = 8;
    static constexpr float linkThickness = 3.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JEditorContentComponent)
};
