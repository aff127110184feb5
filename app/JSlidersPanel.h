#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The two expression-pedal sliders that mirror the pedalboard. */
class JSlidersPanel : public juce::Component
{
public:
    JSlidersPanel();
    ~JSlidersPanel() override;

    /** A pedal (11 or 12; other ids are ignored) moved to value 0..127. The engine hears of
        it later on the message thread, as from a slider's asynchronous notification. */
    virtual void pedalEvent (int id, int value);

    /** Redraws both sliders from the controls the engine displays now. */
    virtual void updateAllPedals();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JSlidersPanel)
};
