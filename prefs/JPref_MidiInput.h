#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class JButtonsPanel;
class JSlidersPanel;

/** The MIDI input page of the preferences: connections, learning of the FCB1010's messages
    and its set-up dump. While it exists the engine mirrors the pedalboard on the page's own
    panels and hands it learning steps and dumps. */
class JPref_MidiInput : public juce::Component
{
public:
    JPref_MidiInput();
    ~JPref_MidiInput() override;

    /** Manual learning: the pedalboard sent a controller (isController) or a note-on. */
    virtual void learnStep (bool isController, int number);

    /** The FCB1010's 2352-byte set-up dump arrived. */
    virtual void parseDump (const juce::uint8* data, int size);

    /** The page's own pedalboard panels; null while the page has none. */
    JButtonsPanel* getButtonsPanel() const { return buttonsPanel.get(); }
    JSlidersPanel* getSlidersPanel() const { return slidersPanel.get(); }

    /** The page while it is shown; null otherwise. */
    static JPref_MidiInput* instance;

protected:
    std::unique_ptr<JButtonsPanel> buttonsPanel;
    std::unique_ptr<JSlidersPanel> slidersPanel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPref_MidiInput)
};
