#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SwControlCfg;

/** The ten footswitch buttons that mirror the pedalboard. Events from the pedalboard and
    from the mouse both enter the engine through here. */
class JButtonsPanel : public juce::Component
{
public:
    JButtonsPanel();
    ~JButtonsPanel() override;

    /** A footswitch (1..10; other ids are ignored) went down or up: the button follows, and
        the engine gets the event on the calling thread. */
    virtual void footswitchEvent (int id, bool pressed);

    /** Redraws every button from the controls the engine displays now. */
    virtual void updateAllButtons();

    /** Redraws one button from the given control. */
    virtual void updateFootswitch (int id, SwControlCfg* control);

    static constexpr int numFootswitches = 10;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JButtonsPanel)
};
