/*
 * Moves the FCB1010's set-up dump between the board, files and the engine. parseDump takes in
 * bytes from the board or a loaded file, gives the engine the channel and learnt codes, and raises
 * a result bit that handleAsyncUpdate reports later. sendDump, transmitDump and saveDump write the
 * held settings out. checkFlags is shared state: checkBank and checkAllBanks only add bits to it,
 * the correct methods read it, and parseDump and correctSettings replace it. Each method that
 * opens a dialog guards the page with a SafePointer, because the page may be deleted while the
 * dialog is open.
 */
#include "prefs/JPref_MidiInput.h"

#include "engine/SwEngine.h"
#include "framework/CUserQuestions.h"

// The FCB1010's set-up dump on the page: the held settings are an SwFcbDump, which does the
// reading, checking, correcting and writing; the page takes them in and out.

const char* const JPref_MidiInput::programmingTitle = "Entering FCB 1010 programming mode";
const char* const JPref_MidiInput::programmingMessage =
    "The currently selected output device port will be used send a SysEx dump to your FCB 1010. "
    "Please read the instructions below and press OK when you are ready.\n\n"
    "1. Make sure your FCB 1010 has a valid MIDI connection.\n\n"
    "2. Power up the FCB 1010 holding down the 'DOWN' button until the 'Direct Select' led is on.\n\n"
    "3. Press the board 'UP' button twice: the 'CONFIG' led should now be lit.\n\n"
    "4. Press the board '7' button to enable the 'SYSEX RCV' mode.\n\n"
    "5. Click the OK button in this dialog.";
const char* const JPref_MidiInput::notSentTitle = "SysEx dump not sent";
const char* const JPref_MidiInput::notSentMessage =
    "The FCB 1010 output device is not open, so nothing was sent. Please check the 'out:' connection and try again.";
const char* const JPref_MidiInput::unreadableTitle = "Unable to load the FCB 1010 SysEx dump";
const char* const JPref_MidiInput::unreadableMessage = "This file could not be read: ";
const char* const JPref_MidiInput::saveChooserTitle = "Save FCB 1010 sysex dump";
const char* const JPref_MidiInput::loadChooserTitle = "Load FCB 1010 sysex dump";
const char* const JPref_MidiInput::dumpFileExtension = ".syx";

void JPref_MidiInput::parseDump (const juce::uint8* data, int size)
{
    // The time-out stops before the bytes are checked, so any message handed here ends the wait,
    // whether or not it is a dump.
    stopTimer();

    if (! fcbDump.read (data, size))
        return;

    auto& e = engine();

    // A channel byte that names no channel leaves the pedalboard's channel as it is.
    if (const int channel = fcbDump.getChannel(); channel != 0)
    {
        // Combo item ids are index + 1, as fillCombo sets them; for example, channel 5 at index 4
        // gives id 5. A channel not in the list makes indexOf return -1, which gives id 0.
        channelCombo->setSelectedId (channelNames.indexOf (juce::String (channel)) + 1, juce::dontSendNotification);
        e.midiChannel = (juce::uint8) channel;
    }

    // The codes are read against the engine's reference bank and go through setMidiCode, the same
    // setter that manual learning uses.
    fcbDump.applyLearntCodes (e.referenceBank, [&e] (int id, int value) { return e.setMidiCode (id, value); });

    // The bits are replaced here, not OR-ed as in checkBank, so bits from an earlier dump do not
    // carry over.
    checkFlags = fcbDump.check (e.referenceBank);
    triggerPendingBit (checkFlags != 0 ? dumpUnsuitableBit : dumpSuitableBit);
}

juce::MidiMessage JPref_MidiInput::buildDump() const { return fcbDump.createMessage(); }

// checkBank and checkAllBanks only add bits; neither of them clears any.
void JPref_MidiInput::checkBank (int bank) { checkFlags = (juce::uint16) (checkFlags | fcbDump.checkBank (bank)); }

void JPref_MidiInput::checkAllBanks() { checkFlags = (juce::uint16) (checkFlags | fcbDump.checkAllBanks()); }

void JPref_MidiInput::correctBank (int bank) { fcbDump.correctBank (bank, checkFlags); }

void JPref_MidiInput::correctSettings()
{
    // Only the held settings change: the engine learns them when the corrected dump, sent to
    // the board, is received again.
    checkFlags = fcbDump.correct (engine().referenceBank, checkFlags);
    // correct returns the bits still set after mending, and these replace checkFlags before the
    // page is updated.
    updateControls();
}

//==============================================================================
bool JPref_MidiInput::transmitDump()
{
    auto& e = engine();
    // When the output is closed, nothing is sent; the caller decides how to report it.
    if (! e.isFcbOutputOpen())
        return false;

    e.sendMidiMessage (e.fcbOutputDevice, buildDump());
    return true;
}

void JPref_MidiInput::sendDump()
{
    auto& e = engine();
    // Programming mode means a send is already under way, so a second click does nothing.
    if (e.mode == SwEngine::fcbProgrammingMode)
        return;

    sendButton->setToggleState (true, juce::dontSendNotification);

    const juce::Component::SafePointer<JPref_MidiInput> page (this);
    const bool confirmed = CUserQuestions::get().askOkCancel (CUserQuestions::Icon::info, programmingTitle, programmingMessage);
    // The page may have been deleted while the question was open; if so, nothing of it is touched.
    if (page == nullptr)
        return;

    if (! confirmed)
    {
        sendButton->setToggleState (false, juce::dontSendNotification);
        return;
    }

    // The mode is set before transmitting; backToSetupMode undoes it if nothing leaves.
    e.mode = SwEngine::fcbProgrammingMode;
    updateControls();

    if (transmitDump())
    {
        // The sent box shows later from handleAsyncUpdate, which also turns sendButton off and
        // returns to set-up mode.
        triggerPendingBit (dumpSentBit);
        return;
    }

    // The output went away while the user was getting the board ready: say so rather than
    // tell of a dump that never left.
    backToSetupMode (sendButton.get());
    CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, notSentTitle, notSentMessage);
}

void JPref_MidiInput::saveDump()
{
    saveButton->setToggleState (true, juce::dontSendNotification);

    const juce::Component::SafePointer<JPref_MidiInput> page (this);
    // A name without extension gets ".syx", so that "load" lists the file.
    const auto file = CUserQuestions::get().chooseFileToSaveAs (saveChooserTitle, {}, dumpFileExtension);
    if (page == nullptr)
        return;

    // An empty File counts as no choice: nothing is saved, and only the toggle is reset.
    if (file != juce::File())
    {
        const auto result = fcbDump.save (file);
        if (result.failed())
            CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, SwFcbDump::saveFailedTitle,
                                               result.getErrorMessage());
        // The failure box may also outlive the page, so the page is checked again.
        if (page == nullptr)
            return;
    }

    saveButton->setToggleState (false, juce::dontSendNotification);
}

void JPref_MidiInput::loadDump()
{
    loadButton->setToggleState (true, juce::dontSendNotification);

    const juce::Component::SafePointer<JPref_MidiInput> page (this);
    const auto file = CUserQuestions::get().chooseFileToOpen (loadChooserTitle, {}, juce::String ("*") + dumpFileExtension);
    if (page == nullptr)
        return;

    if (file != juce::File())
    {
        juce::MemoryBlock bytes;

        switch (SwFcbDump::readFile (file, bytes))
        {
            case SwFcbDump::FileResult::loaded:
                // parseDump raises the suitable or unsuitable bit itself; bytes it cannot read
                // leave everything as it was.
                parseDump (static_cast<const juce::uint8*> (bytes.getData()), (int) bytes.getSize());
                break;

            case SwFcbDump::FileResult::notADump:
                // The invalid-file box ends in set-up mode with no button to turn off; loadButton
                // is reset below.
                triggerPendingBit (invalidFileBit);
                break;

            case SwFcbDump::FileResult::unreadable:
                CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, unreadableTitle,
                                                   unreadableMessage + file.getFullPathName());
                if (page == nullptr)
                    return;
                break;
        }
    }

    loadButton->setToggleState (false, juce::dontSendNotification);
}
