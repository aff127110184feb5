#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SwButton;
class SwControlCfg;

/** The ten footswitch buttons, laid out like the FCB1010's two rows. Footswitch events from
    the pedalboard are shown on the buttons and handed to the engine through here; the panel
    paints nothing itself, its owner paints the pedalboard behind it. */
class JButtonsPanel : public juce::Component
{
public:
    JButtonsPanel();
    ~JButtonsPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A footswitch (1..10; other ids are ignored entirely) went down (any value but 0) or up
        (0): the button shows it, then the engine gets the event on the calling thread. */
    virtual void footswitchEvent (int id, juce::uint8 value);

    /** Shows on every button the control the engine displays on it now. */
    virtual void updateAllButtons();

    /** Shows the control on the button of footswitch id (1..10; other ids are ignored). */
    virtual void updateFootswitch (int id, SwControlCfg* control);

    /** Shows one control, or none, on one button. */
    static void updateButton (SwButton& button, SwControlCfg* control);

    /** The button of footswitch id (1..10) within the panel; empty for any other id. */
    juce::Rectangle<int> getButtonBounds (int id) const;

    /** The button of footswitch id (1..10); null for any other id. */
    SwButton* getButton (int id) const;

    static constexpr int numFootswitches = 10;

    static const char* const newButtonText; // "new button"

private:
    std::unique_ptr<SwButton> buttons[numFootswitches];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JButtonsPanel)
};
