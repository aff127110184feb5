#include "prefs/JPref_MidiInput.h"

#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwFcb1010.h"
#include "engine/SwPatch.h"
#include "framework/CUserQuestions.h"

#include <algorithm>
#include <iterator>

// Learning the FCB1010's messages, by hand or from its dump, and the results' message boxes.

const char* const JPref_MidiInput::manualLearningTitle = "Entering MIDI manual learning mode";
const char* const JPref_MidiInput::manualLearningMessage =
    "When a footswitch or an expression pedal is shown in green, press the corresponding control on your FCB 1010.";
const char* const JPref_MidiInput::autoLearningTitle = "Entering MIDI auto learning mode";
const char* const JPref_MidiInput::autoLearningMessage =
    "The currently selected MIDI ports will be probed searching for your FCB 1010. Please make sure it is switched on.";
const char* const JPref_MidiInput::inUseTitle = "This message is already in use";
const char* const JPref_MidiInput::inUseMessage =
    "Either you pressed the wrong control or the FCB 1010 is programmed to emit the same message from different controls.";
const char* const JPref_MidiInput::timeOutTitle = "Time out!";
const char* const JPref_MidiInput::timeOutMessage = "No message received from the FCB 1010, please check your settings.";
const char* const JPref_MidiInput::receivedTitle = "FCB 1010 SysEx dump succesfully received";
const char* const JPref_MidiInput::suitableMessage = "The current FCB 1010 settings are suitable for use with <app>.";
const char* const JPref_MidiInput::invalidDumpTitle = "Invalid SysEx dump";
const char* const JPref_MidiInput::invalidDumpMessage =
    "The file you are trying to load is not a valid FCB 1010 SysEx dump.";
const char* const JPref_MidiInput::incompatibleTitle = "Incompatible settings";
const char* const JPref_MidiInput::unsuitableMessage =
    "The current FCB 1010 settings are not suitable for use with <app>.\n\n"
    "You can either program the FCB 1010 appropriately using an editor, or have <app> do that for you "
    "using the '<correct>' and '<send>' buttons.\n\n"
    "Please refer to the manual for further information.";
const char* const JPref_MidiInput::sentTitle = "SysEx dump sent to FCB 1010";
const char* const JPref_MidiInput::sentMessage =
    "When the board has finished receiving the dump, the led on button '7' will turn off.\n\n"
    "To conclude the FCB 1010 setup, hold down the 'DOWN' button until the board display shows '00'.\n\n"
    "After exiting this dialog, press the '<receive>' button in the '<dump>' panel to acquire and verify the new settings.";

const char* const JPref_MidiInput::applicationPlaceholder = "<app>";
const char* const JPref_MidiInput::correctPlaceholder = "<correct>";
const char* const JPref_MidiInput::sendPlaceholder = "<send>";
const char* const JPref_MidiInput::receivePlaceholder = "<receive>";
const char* const JPref_MidiInput::dumpGroupPlaceholder = "<dump>";

namespace
{
/** The order in which manual learning takes the controls: pedal A, footswitches 1 to 10, pedal B. */
constexpr int learningOrder[] = { 11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12 };

/** The control learnt after id; -1 after the last. */
int nextToLearn (int id)
{
    const auto* found = std::find (std::begin (learningOrder), std::end (learningOrder), id);
    if (found == std::end (learningOrder) || found + 1 == std::end (learningOrder))
        return -1;
    return *(found + 1);
}

/** A learnt code as SwEngine::setMidiCode takes it back: a pedal's without the offset. */
int toMidiCodeValue (int id, int code)
{
    if (code == SwEngine::noMidiCode || ! SwPatch::isPedalId (id))
        return code;
    return code - SwEngine::pedalCodeOffset;
}
} // namespace

juce::String JPref_MidiInput::fillMessage (const char* message) const
{
    return juce::String (message)
        .replace (applicationPlaceholder, SwEngineView::get().getApplicationName())
        .replace (correctPlaceholder, correctButton->getButtonText())
        .replace (sendPlaceholder, sendButton->getButtonText())
        .replace (receivePlaceholder, receiveButton->getButtonText())
        .replace (dumpGroupPlaceholder, dumpGroup->getText());
}

//==============================================================================
void JPref_MidiInput::toggleManualLearning()
{
    auto& e = engine();

    if (e.mode == SwEngine::manualLearnMode)
    {
        stopManualLearning();
        return;
    }

    if (e.mode != SwEngine::midiSetupMode)
        return;

    const juce::Component::SafePointer<JPref_MidiInput> page (this);
    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::info, manualLearningTitle, manualLearningMessage)
        || page == nullptr)
        return;

    // Learning starts from a clean slate: a code of an earlier learning must not keep a control
    // from the message it sends now (a pedal moved to another controller). Each control's
    // old code is kept, to be given back if the learning stops before reaching it.
    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
    {
        codesBeforeLearning[(size_t) (id - 1)] = toMidiCodeValue (id, e.getMidiCode (id));
        e.setMidiCode (id, SwEngine::noMidiCode);
    }

    e.mode = SwEngine::manualLearnMode;
    learningControlId = learningOrder[0];
    startButton->setButtonText (stopText);
    startButton->setToggleState (true, juce::dontSendNotification);
    updateControls();
}

void JPref_MidiInput::stopManualLearning()
{
    auto& e = engine();

    // The controls the learning has not reached get their old codes back, unless a control
    // learnt meanwhile took the same message.
    if (learningControlId != -1)
    {
        const auto* from = std::find (std::begin (learningOrder), std::end (learningOrder), learningControlId);
        for (const auto* it = from; it != std::end (learningOrder); ++it)
        {
            const int id = *it;
            const int code = codesBeforeLearning[(size_t) (id - 1)];
            if (code != SwEngine::noMidiCode)
                e.setMidiCode (id, code);
        }
    }

    e.mode = SwEngine::midiSetupMode;
    learningControlId = -1;

    if (startButton != nullptr)
    {
        startButton->setButtonText (startText);
        startButton->setToggleState (false, juce::dontSendNotification);
        updateControls();
    }
}

void JPref_MidiInput::learnStep (bool isController, int number)
{
    auto& e = engine();
    if (e.mode != SwEngine::manualLearnMode || learningControlId == -1)
        return;

    // A pedal learns a controller, a footswitch a note; the other kind is ignored.
    if (isController != SwPatch::isPedalId (learningControlId))
        return;

    if (! e.setMidiCode (learningControlId, number))
    {
        triggerPendingBit (messageInUseBit);
        updateControls();
        return;
    }

    learningControlId = nextToLearn (learningControlId);

    if (learningControlId == -1)
        stopManualLearning();
    else
        updateControls();
}

//==============================================================================
void JPref_MidiInput::startAutoLearning()
{
    auto& e = engine();
    if (e.mode == SwEngine::autoLearnMode)
        return;

    const juce::Component::SafePointer<JPref_MidiInput> page (this);
    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::info, autoLearningTitle, autoLearningMessage)
        || page == nullptr)
        return;

    e.mode = SwEngine::autoLearnMode;
    receiveButton->setToggleState (true, juce::dontSendNotification);
    updateControls();

    e.sendMidiMessage (e.fcbOutputDevice, SwFcb1010::createDumpRequest());
    startTimer (dumpTimeOutMs);
}

void JPref_MidiInput::timerCallback()
{
    stopTimer();

    // The mode goes back at once, so that a dump arriving late, while the time-out is being
    // reported, is no longer taken in.
    auto& e = engine();
    if (e.mode != SwEngine::autoLearnMode)
        return;

    e.mode = SwEngine::midiSetupMode;
    triggerPendingBit (timeOutBit);
}

//==============================================================================
void JPref_MidiInput::handleAsyncUpdate()
{
    // Each bit is taken before its box shows: a result raised while a box is open is served
    // by the update it triggers, never twice. The page may not outlive a box.
    const juce::Component::SafePointer<JPref_MidiInput> page (this);
    auto& questions = CUserQuestions::get();
    const auto warn = [&] (const char* title, const juce::String& message)
    {
        questions.showMessage (CUserQuestions::Icon::warning, title, message);
        return page != nullptr;
    };

    if (takePendingBit (messageInUseBit))
        if (! warn (inUseTitle, inUseMessage))
            return;

    if (takePendingBit (timeOutBit))
    {
        if (! warn (timeOutTitle, timeOutMessage))
            return;
        backToSetupMode (receiveButton.get());
    }

    if (takePendingBit (dumpSuitableBit))
    {
        dumpHeld = true;
        if (! warn (receivedTitle, fillMessage (suitableMessage)))
            return;
        backToSetupMode (receiveButton.get());
    }

    if (takePendingBit (invalidFileBit))
    {
        if (! warn (invalidDumpTitle, invalidDumpMessage))
            return;
        backToSetupMode (nullptr);
    }

    if (takePendingBit (dumpUnsuitableBit))
    {
        dumpHeld = true;
        if (! warn (incompatibleTitle, fillMessage (unsuitableMessage)))
            return;
        backToSetupMode (receiveButton.get());
    }

    if (takePendingBit (dumpSentBit))
    {
        if (! warn (sentTitle, fillMessage (sentMessage)))
            return;
        backToSetupMode (sendButton.get());
    }
}
