#pragma once

#include "framework/CAsyncUpdater.h"
#include "prefs/SwFcbDump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class JButtonsPanel;
class JSlidersPanel;
class SwEngine;

/** The "input" page of the preferences: the MIDI connections of the FCB1010, its pedalboard
    mirrored on the page's own panels, the learning of the messages its footswitches and pedals
    send (one control at a time, or from its set-up dump), and the set-up dump itself, which is
    received, checked, corrected, saved, loaded and sent from here.

    While the page exists the engine is in its MIDI set-up mode and hands the pedalboard's
    messages to the page instead of performing patches. Learning steps and dumps arrive from the
    input's queue, in the middle of its delivery: they change only the held state and raise
    result bits, whose message boxes show later, once that delivery has returned. */
class JPref_MidiInput : public juce::Component,
                        public juce::Timer,
                        public CAsyncUpdater,
                        public juce::Button::Listener,
                        public juce::ComboBox::Listener,
                        private juce::ChangeListener
{
public:
    /** The results served by handleAsyncUpdate, in this order (pending-bit numbers). */
    enum ResultBit
    {
        messageInUseBit = 0, // the learnt message is already another control's
        timeOutBit = 1,      // no dump came within the time-out
        dumpSuitableBit = 2, // a dump was taken in and suits the program
        invalidFileBit = 3,  // the chosen file is not a dump
        dumpUnsuitableBit = 4, // a dump was taken in and does not suit the program
        dumpSentBit = 5      // the dump was handed to the FCB1010's output
    };

    JPref_MidiInput();
    ~JPref_MidiInput() override;

    /** Labels and colours of the learning patch, enabling of the children, and the panels. */
    void updateControls();

    // ---- learning ---------------------------------------------------------------------
    /** Manual learning: the pedalboard sent a controller (isController) or a note-on. */
    virtual void learnStep (bool isController, int number);

    /** "start": asks, then learns pedal A, footswitches 1 to 10 and pedal B in turn; "stop"
        ends it at once. */
    void toggleManualLearning();

    /** "receive": asks, then requests the FCB1010's dump and waits for it. */
    void startAutoLearning();

    // ---- the set-up dump ----------------------------------------------------------------
    /** A dump message (F0 first, 2352 bytes) from the FCB1010 or a file: held, turned into the
        channel and the learnt codes, checked, and reported. Anything else changes nothing. */
    virtual void parseDump (const juce::uint8* data, int size);

    /** The held settings as the dump message. */
    juce::MidiMessage buildDump() const;

    /** OR the check bits of one bank, or of every bank with the comparison to bank 0, into
        checkFlags. */
    void checkBank (int bank);
    void checkAllBanks();

    /** "correct": mends the held settings for the current check bits, then checks again. */
    void correctBank (int bank);
    void correctSettings();

    /** "send": asks, then sends the held settings to the FCB1010. */
    void sendDump();

    /** Hands the held settings to the FCB1010's output; false when that output is not open,
        in which case nothing was sent. */
    bool transmitDump();

    /** "save" and "load": a dump file is the message as it travels. */
    void saveDump();
    void loadDump();

    // ---- connections ----------------------------------------------------------------------
    void selectInputDevice (int index);
    void selectChannel (int index);
    void selectOutputDevice (int index);

    // ---- what the engine, the dialog and the tests reach ----------------------------------
    /** The page's own pedalboard panels. */
    JButtonsPanel* getButtonsPanel() const { return buttonsPanel.get(); }
    JSlidersPanel* getSlidersPanel() const { return slidersPanel.get(); }

    juce::TextButton& getStartButton() const { return *startButton; }
    juce::TextButton& getReceiveButton() const { return *receiveButton; }
    juce::TextButton& getSendButton() const { return *sendButton; }
    juce::TextButton& getSaveButton() const { return *saveButton; }
    juce::TextButton& getLoadButton() const { return *loadButton; }
    juce::TextButton& getCorrectButton() const { return *correctButton; }
    juce::ComboBox& getInputCombo() const { return *inputCombo; }
    juce::ComboBox& getChannelCombo() const { return *channelCombo; }
    juce::ComboBox& getOutputCombo() const { return *outputCombo; }

    int getLearningControlId() const { return learningControlId; }
    bool isDumpHeld() const { return dumpHeld; }
    juce::uint16 getCheckFlags() const { return checkFlags; }
    const SwFcbDump& getHeldDump() const { return fcbDump; }

    // ---- juce overrides ---------------------------------------------------------------------
    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void timerCallback() override;
    void handleAsyncUpdate() override;

    /** The page while it is shown; null otherwise. */
    static JPref_MidiInput* instance;

    /** How long the dump is waited for after the request. */
    static constexpr int dumpTimeOutMs = 3000;
    /** The height of the band above the pedalboard panels. */
    static constexpr int connectionsHeight = 104;

    // Texts of the page.
    static const char* const learnGroupTitle;       // "learn"
    static const char* const dumpGroupTitle;        // "fcb 1010 sysex dump"
    static const char* const connectionsGroupTitle; // "midi connections"
    static const char* const inputLabelText;        // "in:"
    static const char* const channelLabelText;      // "ch:"
    static const char* const outputLabelText;       // "out:"
    static const char* const startText;             // "start"
    static const char* const stopText;              // "stop"
    static const char* const receiveText;           // "receive"
    static const char* const sendText;              // "send"
    static const char* const saveText;              // "save"
    static const char* const loadText;              // "load"
    static const char* const correctText;           // "correct"
    static const char* const chooseDeviceText;      // "choose a device"
    static const char* const chooseChannelText;     // "choose a channel"
    static const char* const learningLabel;         // "?"
    static const char* const notePrefix;            // "Note #"
    static const char* const controllerPrefix;      // "CC #"

    // Questions and results.
    static const char* const manualLearningTitle;   // "Entering MIDI manual learning mode"
    static const char* const manualLearningMessage;
    static const char* const autoLearningTitle;     // "Entering MIDI auto learning mode"
    static const char* const autoLearningMessage;
    static const char* const programmingTitle;      // "Entering FCB 1010 programming mode"
    static const char* const programmingMessage;
    static const char* const inUseTitle;            // "This message is already in use"
    static const char* const inUseMessage;
    static const char* const timeOutTitle;          // "Time out!"
    static const char* const timeOutMessage;
    static const char* const receivedTitle;         // "FCB 1010 SysEx dump succesfully received"
    static const char* const suitableMessage;       // "... suitable for use with <app>."
    static const char* const invalidDumpTitle;      // "Invalid SysEx dump"
    static const char* const invalidDumpMessage;
    static const char* const incompatibleTitle;     // "Incompatible settings"
    static const char* const unsuitableMessage;     // "... not suitable for use with <app>. ..."
    static const char* const sentTitle;             // "SysEx dump sent to FCB 1010"
    static const char* const sentMessage;
    static const char* const notSentTitle;          // "SysEx dump not sent"
    static const char* const notSentMessage;
    static const char* const unreadableTitle;       // "Unable to load the FCB 1010 SysEx dump"
    static const char* const unreadableMessage;
    static const char* const saveChooserTitle;      // "Save FCB 1010 sysex dump"
    static const char* const loadChooserTitle;      // "Load FCB 1010 sysex dump"
    static const char* const dumpFileExtension;     // ".syx"

    /** Where the messages name the application, and the page's buttons and group by their
        current texts. */
    static const char* const applicationPlaceholder; // "<app>"
    static const char* const correctPlaceholder;     // "<correct>"
    static const char* const sendPlaceholder;        // "<send>"
    static const char* const receivePlaceholder;     // "<receive>"
    static const char* const dumpGroupPlaceholder;   // "<dump>"

    /** A message with its placeholders replaced. */
    juce::String fillMessage (const char* message) const;

private:
    SwEngine& engine() const;
    /** A MIDI device was opened or closed (the FCB1010 unplugged or back): the buttons that
        need the input or the output follow at once. */
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    /** Fills a combo with the names, item id = index + 1. */
    static void fillCombo (juce::ComboBox& combo, const juce::StringArray& names);
    void stopManualLearning();
    /** Learning is back in the page's normal mode: the engine in mode 3, the button that
        showed the work under way (if any) off, the page updated. */
    void backToSetupMode (juce::TextButton* buttonOff);

    std::unique_ptr<juce::GroupComponent> learnGroup, dumpGroup, connectionsGroup;
    std::unique_ptr<JButtonsPanel> buttonsPanel;
    std::unique_ptr<JSlidersPanel> slidersPanel;
    std::unique_ptr<juce::ComboBox> inputCombo, channelCombo, outputCombo;
    std::unique_ptr<juce::Label> inputLabel, channelLabel, outputLabel;
    std::unique_ptr<juce::TextButton> startButton, receiveButton, sendButton, saveButton, loadButton, correctButton;

    juce::StringArray inputDeviceNames, channelNames, outputDeviceNames;

    int learningControlId = -1;
    bool dumpHeld = false;
    juce::uint16 checkFlags = 0;
    SwFcbDump fcbDump;

    /** The codes the controls held before manual learning cleared them: a control that the
        learning did not reach when it was stopped gets its own back. */
    std::array<int, SwFcbDump::numControls> codesBeforeLearning {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JPref_MidiInput)
};
