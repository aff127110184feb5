#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class JButtonsPanel;
class JSlidersPanel;
class SwPatchesList;

/** The main window's content: the pedalboard's buttons and sliders and the patch list.
    The engine and the dialogs reach the panels through the static instance. */
class JContentComponent : public juce::Component
{
public:
    JContentComponent();
    ~JContentComponent() override;

    JButtonsPanel* getButtonsPanel() const { return buttonsPanel.get(); }
    JSlidersPanel* getSlidersPanel() const { return slidersPanel.get(); }
    SwPatchesList* getPatchesList() const { return patchesList.get(); }

    void resized() override;

    /** The one content component; null while no main window exists. */
    static JContentComponent* instance;

private:
    std::unique_ptr<JButtonsPanel> buttonsPanel;
    std::unique_ptr<JSlidersPanel> slidersPanel;
    std::unique_ptr<SwPatchesList> patchesList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JContentComponent)
};
