/*
 * Builds the MIDI setup page of the preferences: device and channel combos, the sysex dump
 * buttons, a learn button, and the pedalboard panels of buttons and sliders. The constructor puts
 * the engine in midiSetupMode and the destructor puts it back to normalMode; the static instance
 * points at the page in between. The constructor lists the ports once, then selects the stored
 * device and channel with async notification so that their handlers run. updateControls is the
 * shared refresh: it runs on device changes, after a device is chosen and on returning to setup
 * mode, relabels the pedalboard and enables the controls to match.
 */
#include "prefs/JPref_MidiInput.h"

#include "engine/CMidiDevices.h"
#include "engine/CMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "prefs/SwPrefsDlg.h"
#include "ui/JButtonsPanel.h"
#include "ui/JSlidersPanel.h"
#include "ui/SwFCBLookAndFeel.h"
#include "ui/SwLookAndFeel.h"

// The page itself: its children, layout, connections and the state its controls show.

JPref_MidiInput* JPref_MidiInput::instance = nullptr;

const char* const JPref_MidiInput::learnGroupTitle = "learn";
const char* const JPref_MidiInput::dumpGroupTitle = "fcb 1010 sysex dump";
const char* const JPref_MidiInput::connectionsGroupTitle = "midi connections";
const char* const JPref_MidiInput::inputLabelText = "in:";
const char* const JPref_MidiInput::channelLabelText = "ch:";
const char* const JPref_MidiInput::outputLabelText = "out:";
const char* const JPref_MidiInput::startText = "start";
const char* const JPref_MidiInput::stopText = "stop";
const char* const JPref_MidiInput::receiveText = "receive";
const char* const JPref_MidiInput::sendText = "send";
const char* const JPref_MidiInput::saveText = "save";
const char* const JPref_MidiInput::loadText = "load";
const char* const JPref_MidiInput::correctText = "correct";
const char* const JPref_MidiInput::chooseDeviceText = "choose a device";
const char* const JPref_MidiInput::chooseChannelText = "choose a channel";
const char* const JPref_MidiInput::learningLabel = "?";
const char* const JPref_MidiInput::notePrefix = "Note #";
const char* const JPref_MidiInput::controllerPrefix = "CC #";

namespace
{
constexpr int numChannels = 16;
constexpr int labelFontHeight = 15;
const juce::Colour pedalboardColour (0xFFE3E3E3);

// Start, receive and send pass false and so never take keyboard focus.
std::unique_ptr<juce::TextButton> makeButton (const char* text, juce::Button::Listener* listener, bool takesFocus)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->addListener (listener);
    button->setWantsKeyboardFocus (takesFocus);
    return button;
}

std::unique_ptr<juce::ComboBox> makeCombo (const char* whenNothingSelected, juce::ComboBox::Listener* listener)
{
    auto combo = std::make_unique<juce::ComboBox>();
    combo->setEditableText (false);
    combo->setJustificationType (juce::Justification::centredLeft);
    combo->setTextWhenNoChoicesAvailable (SwPrefsDlg::noChoicesText);
    combo->setTextWhenNothingSelected (whenNothingSelected);
    combo->addListener (listener);
    return combo;
}

std::unique_ptr<juce::Label> makeLabel (const char* text)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font ((float) labelFontHeight));
    label->setJustificationType (juce::Justification::centredRight);
    label->setEditable (false, false, false);
    // Light, as the groups' titles: the labels stand on the page's dark band.
    label->setColour (juce::Label::textColourId, SwLookAndFeel::paletteText);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    return label;
}

/** The device names the system lists, once each, in its order. */
juce::StringArray deviceNames (const juce::Array<CMidiPortInfo>& devices)
{
    // Ports that share a name become one entry, so a combo index picks a name, and the engine
    // receives that name rather than a particular port.
    juce::StringArray names;
    for (const auto& device : devices)
        names.addIfNotAlreadyThere (device.name);
    return names;
}
} // namespace

JPref_MidiInput::JPref_MidiInput()
{
    learnGroup = std::make_unique<juce::GroupComponent> (juce::String(), learnGroupTitle);
    learnGroup->setTextLabelPosition (juce::Justification::centred);
    dumpGroup = std::make_unique<juce::GroupComponent> (juce::String(), dumpGroupTitle);
    connectionsGroup = std::make_unique<juce::GroupComponent> (juce::String(), connectionsGroupTitle);

    buttonsPanel = std::make_unique<JButtonsPanel>();
    slidersPanel = std::make_unique<JSlidersPanel>();

    inputCombo = makeCombo (chooseDeviceText, this);
    channelCombo = makeCombo (chooseChannelText, this);
    outputCombo = makeCombo (chooseDeviceText, this);
    inputLabel = makeLabel (inputLabelText);
    channelLabel = makeLabel (channelLabelText);
    outputLabel = makeLabel (outputLabelText);

    startButton = makeButton (startText, this, false);
    receiveButton = makeButton (receiveText, this, false);
    sendButton = makeButton (sendText, this, false);
    saveButton = makeButton (saveText, this, true);
    loadButton = makeButton (loadText, this, true);
    correctButton = makeButton (correctText, this, true);

    for (auto* child : std::initializer_list<juce::Component*> {
             learnGroup.get(), dumpGroup.get(), connectionsGroup.get(), buttonsPanel.get(), slidersPanel.get(),
             inputCombo.get(), channelCombo.get(), outputCombo.get(), inputLabel.get(), channelLabel.get(),
             outputLabel.get(), startButton.get(), receiveButton.get(), sendButton.get(), saveButton.get(),
             loadButton.get(), correctButton.get() })
        addAndMakeVisible (child);

    setSize (SwPrefsDlg::pageWidth, SwPrefsDlg::pageHeight);
    // The destructor clears this only if it still points at that page, so an older page being
    // destroyed does not wipe a newer one.
    instance = this;

    auto& e = engine();
    e.mode = SwEngine::midiSetupMode;

    inputDeviceNames = deviceNames (CMidiPorts::getCurrent().getInputDevices());
    for (int channel = 1; channel <= numChannels; ++channel)
        channelNames.add (juce::String (channel));
    outputDeviceNames = deviceNames (CMidiPorts::getCurrent().getOutputDevices());

    // fillCombo gives item i the id i + 1, so a selected item index is also the index into the
    // names array that the handlers read.
    fillCombo (*inputCombo, inputDeviceNames);
    fillCombo (*channelCombo, channelNames);
    fillCombo (*outputCombo, outputDeviceNames);

    // The stored settings are chosen as the user would choose them, so that their handlers
    // run once: a wanted device that has appeared meanwhile opens now.
    const auto select = [] (juce::ComboBox& combo, const juce::StringArray& names, const juce::String& wanted)
    {
        const int index = names.indexOf (wanted);
        // A stored name missing from the list, such as an unplugged device, selects nothing, and
        // the combo shows its "choose" text.
        if (index >= 0)
            combo.setSelectedId (index + 1, juce::sendNotificationAsync);
    };
    select (*inputCombo, inputDeviceNames, e.midiInputDevice);
    // The channel is stored 1-based: channel 5 is found as "5" at index 4 and gets id 5.
    select (*channelCombo, channelNames, juce::String ((int) e.midiChannel));
    select (*outputCombo, outputDeviceNames, e.fcbOutputDevice);

    // Device changes call updateControls, which re-enables controls but does not refill the combos
    // built above.
    e.getMidiDevices().addChangeListener (this);
    updateControls();
}

JPref_MidiInput::~JPref_MidiInput()
{
    // The timer and any pending async update are cancelled first, so neither callback reaches a
    // half-destroyed page.
    stopTimer();
    cancelPendingUpdate();

    auto& e = engine();
    e.getMidiDevices().removeChangeListener (this);
    // Leaving the page while learning stops the learning before the engine is set back to normal
    // mode.
    if (e.mode == SwEngine::manualLearnMode)
        stopManualLearning();
    e.mode = SwEngine::normalMode;

    if (instance == this)
        instance = nullptr;

    // Children go first, the panels with them, while the page's state still stands.
    removeAllChildren();
    learnGroup.reset();
    dumpGroup.reset();
    connectionsGroup.reset();
    buttonsPanel.reset();
    slidersPanel.reset();
    inputCombo.reset();
    channelCombo.reset();
    outputCombo.reset();
    inputLabel.reset();
    channelLabel.reset();
    outputLabel.reset();
    startButton.reset();
    receiveButton.reset();
    sendButton.reset();
    saveButton.reset();
    loadButton.reset();
    correctButton.reset();
}

SwEngine& JPref_MidiInput::engine() const { return *SwEngine::getInstance (true); }

void JPref_MidiInput::changeListenerCallback (juce::ChangeBroadcaster*) { updateControls(); }

void JPref_MidiInput::fillCombo (juce::ComboBox& combo, const juce::StringArray& names)
{
    for (int i = 0; i < names.size(); ++i)
        combo.addItem (names[i], i + 1);
}

//==============================================================================
void JPref_MidiInput::paint (juce::Graphics& g)
{
    g.setColour (SwLookAndFeel::paletteBackground);
    g.fillRect (0, 0, getWidth(), connectionsHeight);

    SwFCBLookAndFeel::drawPedalboardBackground (g, 0, connectionsHeight, getWidth(), getHeight() - connectionsHeight,
                                                pedalboardColour);
}

// Everything except the left-hand combos is placed from the right edge. The combos are w - 430
// wide and end at w - 392, where the channel label starts; with w = 700 they are 270 wide. The
// three groups tile from 0 to w: connections ends at w - 308, dump runs from w - 307 to w - 73,
// and learn from w - 72 to w.
void JPref_MidiInput::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    connectionsGroup->setBounds (0, 8, w - 308, 88);
    dumpGroup->setBounds (w - 307, 8, 234, 88);
    learnGroup->setBounds (w - 72, 8, 72, 88);

    inputLabel->setBounds (3, 28, 34, 24);
    inputCombo->setBounds (38, 28, w - 430, 24);
    channelLabel->setBounds (w - 392, 28, 30, 24);
    channelCombo->setBounds (w - 362, 28, 46, 24);
    outputLabel->setBounds (3, 60, 34, 24);
    outputCombo->setBounds (38, 60, w - 430, 24);

    receiveButton->setBounds (w - 297, 26, 66, 27);
    sendButton->setBounds (w - 297, 59, 66, 27);
    correctButton->setBounds (w - 223, 26, 66, 27);
    saveButton->setBounds (w - 149, 26, 66, 27);
    loadButton->setBounds (w - 149, 59, 66, 27);
    startButton->setBounds (w - 64, 43, 56, 27);

    // The sliders panel keeps a fixed 170 pixels on the right; the buttons panel takes the rest of
    // the width.
    buttonsPanel->setBounds (0, connectionsHeight, w - 170, h - connectionsHeight);
    slidersPanel->setBounds (w - 170, connectionsHeight, 170, h - connectionsHeight);
}

//==============================================================================
void JPref_MidiInput::buttonClicked (juce::Button* button)
{
    if (button == startButton.get())
        toggleManualLearning();
    else if (button == receiveButton.get())
        startAutoLearning();
    else if (button == sendButton.get())
        sendDump();
    else if (button == saveButton.get())
        saveDump();
    else if (button == loadButton.get())
        loadDump();
    else if (button == correctButton.get())
        correctSettings();
}

void JPref_MidiInput::comboBoxChanged (juce::ComboBox* comboBox)
{
    // A combo with nothing selected reports -1, and nothing changes.
    const int index = comboBox->getSelectedItemIndex();
    if (index < 0)
        return;

    if (comboBox == inputCombo.get())
        selectInputDevice (index);
    else if (comboBox == channelCombo.get())
        selectChannel (index);
    else if (comboBox == outputCombo.get())
        selectOutputDevice (index);
}

void JPref_MidiInput::selectInputDevice (int index)
{
    auto& e = engine();
    // The device is reopened with the channel already chosen, and reportedBank goes back to
    // noPatch, so no bank reported through the old device remains.
    e.setMidiInput (inputDeviceNames[index], e.midiChannel);
    e.reportedBank = SwEngine::noPatch;
    updateControls();
}

void JPref_MidiInput::selectChannel (int index)
{
    // Index 0 is channel 1. Only the engine's field changes here; unlike choosing a device, this
    // does not reopen the input.
    engine().midiChannel = (juce::uint8) (index + 1);
}

void JPref_MidiInput::selectOutputDevice (int index)
{
    auto& e = engine();
    // The name is stored first, then updateWantedOutputs acts on it; the controls are refreshed
    // afterwards because the output may now be open or closed.
    e.fcbOutputDevice = outputDeviceNames[index];
    e.updateWantedOutputs();
    e.reportedBank = SwEngine::noPatch;
    updateControls();
}

//==============================================================================
void JPref_MidiInput::updateControls()
{
    auto& e = engine();
    const int mode = e.mode;

    if (mode == SwEngine::midiSetupMode || mode == SwEngine::manualLearnMode)
    {
        // The setup patch is used in manual learn mode too, so learning shows on the same
        // controls.
        if (auto* patch = e.getPatchForMode (SwEngine::midiSetupMode))
        {
            // Each id from the first footswitch to the last pedal is visited; ids with no control
            // in the patch are skipped.
            for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            {
                auto* control = patch->getControl (id);
                if (control == nullptr)
                    continue;

                const int code = e.getMidiCode (id);

                if (mode == SwEngine::manualLearnMode && id == learningControlId)
                {
                    control->colour = SwLookAndFeel::paletteLearning.getARGB();
                    control->label1 = learningLabel;
                }
                else if (code != SwEngine::noMidiCode)
                {
                    control->colour = SwLookAndFeel::paletteLearnt.getARGB();
                    // Footswitches show their note number. Pedals show their controller, which is
                    // their code minus pedalCodeOffset, so a code of pedalCodeOffset + 7 reads "CC
                    // #7".
                    control->label1 = SwPatch::isFootswitchId (id) ? notePrefix + juce::String (code)
                                                                   : controllerPrefix + juce::String (code - SwEngine::pedalCodeOffset);
                }
                else
                {
                    control->colour = SwLookAndFeel::paletteNotLearnt.getARGB();
                    control->label1 = learningLabel;
                }
            }
        }
    }

    const bool inputOpen = e.isMidiInputOpen();
    const bool outputOpen = e.isFcbOutputOpen();
    const bool setup = mode == SwEngine::midiSetupMode;

    // Start needs the input open in setup or manual learn mode. The other buttons need
    // midiSetupMode, and receive also needs both ports open, send needs the output and a held
    // dump, save needs a held dump, and correct needs a held dump with checkFlags nonzero.
    startButton->setEnabled (inputOpen && (setup || mode == SwEngine::manualLearnMode));
    receiveButton->setEnabled (inputOpen && outputOpen && setup);
    sendButton->setEnabled (outputOpen && setup && dumpHeld);
    saveButton->setEnabled (setup && dumpHeld);
    loadButton->setEnabled (setup);
    correctButton->setEnabled (setup && dumpHeld && checkFlags != 0);
    inputCombo->setEnabled (setup);
    channelCombo->setEnabled (setup);
    outputCombo->setEnabled (setup);

    buttonsPanel->updateAllButtons();
    slidersPanel->updateAllPedals();
}

// The button is turned off without notification, so its click handler does not run again; a null
// buttonOff changes only the mode and the controls.
void JPref_MidiInput::backToSetupMode (juce::TextButton* buttonOff)
{
    engine().mode = SwEngine::midiSetupMode;
    if (buttonOff != nullptr)
        buttonOff->setToggleState (false, juce::dontSendNotification);
    updateControls();
}
