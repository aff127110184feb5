/*
 * Turns the foot controller's MIDI input into engine actions and holds the MIDI device settings.
 * Each message is classified by SwFcb1010, then either applied as SysEx, passed to the learn step,
 * shown on the MIDI setup page, or mapped through learnedCodes to a control id. That id goes to a
 * window first and, if none takes it, straight to the current patch's control. Footswitches act
 * only in normalMode and navigationMode, pedals only in normalMode. setMidiCode and the dispatch
 * both add pedalCodeOffset to pedal numbers, so footswitches and pedals share one map without
 * colliding.
 */
#include "engine/SwEngine.h"

#include "engine/CMidiDevices.h"
#include "engine/CMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwEngineView.h"
#include "engine/SwFcb1010.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwaMidi.h"

// Input dispatch, the footswitch and pedal entry points, sending, and the MIDI settings.

const char* const SwEngine::deviceAttribute = "device";
const char* const SwEngine::fcbOutDeviceAttribute = "fcb_out_device";
const char* const SwEngine::channelAttribute = "channel";
const char* const SwEngine::refBankAttribute = "refbank";

// Prefixes of the preference attribute names, so footswitch id 3 is written as "fs3".
static const char* const coreFootswitchCodePrefix = "fs";
static const char* const corePedalCodePrefix = "ep";

void SwEngine::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // The input's queue brings every message here on the message thread, in order, so the
    // engine, the model and the windows are only ever touched there.
    JUCE_ASSERT_MESSAGE_THREAD

    const auto event = SwFcb1010::classify (message, midiChannel, mode);

    // Only footswitch and pedal events get past this switch; ignored messages and SysEx replies
    // end here.
    switch (event.kind)
    {
        case SwFcb1010::Kind::ignored:
            return;

        case SwFcb1010::Kind::bankReply:
        case SwFcb1010::Kind::setupDump:
            applyFcbSysEx (event, message.getRawData(), message.getRawDataSize());
            return;

        case SwFcb1010::Kind::footswitchPressed:
        case SwFcb1010::Kind::footswitchReleased:
        case SwFcb1010::Kind::pedalMoved:
            break;
    }

    const bool isPedal = event.kind == SwFcb1010::Kind::pedalMoved;

    // Learning sees the raw number before the lookup, so a number that has not been learned yet
    // can still be learned.
    if (mode == manualLearnMode)
    {
        SwEngineView::get().learnStep (isPedal, event.number);
        return;
    }

    // Numbers with no learned code are dropped here.
    const auto found = learnedCodes.find ((juce::int16) (isPedal ? event.number + pedalCodeOffset : event.number));
    if (found == learnedCodes.end())
        return;

    const int id = found->second;

    // On the setup page, events are only shown there and change no patch.
    if (mode == midiSetupMode)
    {
        if (isPedal)
            SwEngineView::get().midiPagePedalEvent (id, event.value);
        else
            SwEngineView::get().midiPageFootswitchEvent (id, event.kind == SwFcb1010::Kind::footswitchPressed);
        return;
    }

    if (isPedal)
        deliverPedal (id, event.value);
    else
        deliverFootswitch (id, event.kind == SwFcb1010::Kind::footswitchPressed);
}

// Partial SysEx is dropped; only complete messages are read, in handleIncomingMidiMessage.
void SwEngine::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) {}

void SwEngine::deliverFootswitch (int id, bool pressed)
{
    // A window that takes the event returns true, and the engine then leaves it alone.
    if (SwEngineView::get().footswitchEvent (id, pressed))
        return;

    // No window: the same as the buttons panel does, without the button.
    if (SwPatch::isFootswitchId (id))
        handleFootswitch (id, pressed ? 1 : 0);
}

void SwEngine::deliverPedal (int id, int value)
{
    if (SwEngineView::get().pedalEvent (id, value))
        return;

    // No window: we are on the message thread, so acting now is what the slider's later
    // notification there would do.
    if (SwPatch::isPedalId (id))
        handlePedal (id, (juce::uint8) juce::jlimit (0, 127, value));
}

void SwEngine::handleFcbSysEx (const juce::uint8* data, int size)
{
    // Raw bytes from outside the dispatch; null or empty data is ignored.
    if (data == nullptr || size <= 0)
        return;

    // The same reading of the FCB1010's messages as the dispatch's.
    applyFcbSysEx (SwFcb1010::classify (juce::MidiMessage (data, size), midiChannel, mode), data, size);
}

void SwEngine::applyFcbSysEx (const SwFcb1010::Event& event, const juce::uint8* data, int size)
{
    if (event.kind == SwFcb1010::Kind::bankReply)
    {
        // The bank is stored before the pending bit is triggered, so whatever the bit wakes finds
        // the new value.
        reportedBank = (juce::uint16) event.value;
        triggerPendingBit (bankReplyBit);
    }
    else if (event.kind == SwFcb1010::Kind::setupDump)
    {
        SwEngineView::get().parseDump (data, size);
    }
}

void SwEngine::handleFootswitch (int id, juce::uint8 value)
{
    if (! SwPatch::isFootswitchId (id))
        return;

    if (mode == navigationMode)
    {
        handleNavigationFootswitch (id, value);
        return;
    }

    if (mode != normalMode)
        return;

    // With allBanks there is no activation footswitch to look up.
    const int activation = referenceBank != allBanks ? getNavigationControl (activationFunction) : noFootswitch;

    if (id == activation)
    {
        // Only the press enters navigation mode, and the release also returns here, so neither
        // reaches the patch.
        if (value != 0)
            enterNavigationMode();
        return;
    }

    if (auto* patch = getCurrentPatch())
        if (auto* control = patch->getControl (id))
            control->handleEvent (id, value);
}

void SwEngine::handlePedal (int id, juce::uint8 value)
{
    // Pedals do nothing in navigation mode or any other non-normal mode.
    if (mode != normalMode || ! SwPatch::isPedalId (id))
        return;

    if (auto* patch = getCurrentPatch())
        if (auto* control = patch->getControl (id))
            control->handleEvent (id, value);
}

void SwEngine::sendMidiMessage (const juce::String& outputDevice, const juce::MidiMessage& message)
{
    // Without devices, or for a malformed message, nothing is sent and no error is given.
    if (midiDevices == nullptr || ! SwaMidi::isWellFormed (message))
        return;

    if (auto* output = midiDevices->getOpenOutput (outputDevice))
        output->sendMessageNow (message);
}


void SwEngine::updateWantedOutputs()
{
    // The list is rebuilt from scratch: the FCB output plus the output of each target.
    midiDevices->clearWantedOutputs();

    if (fcbOutputDevice.isNotEmpty())
        midiDevices->addWantedOutput (fcbOutputDevice);

    for (auto* target : targets)
        midiDevices->addWantedOutput (target->output);

    midiDevices->updateOutputs();
}

bool SwEngine::isMidiInputOpen() const
{
    return midiDevices->getOpenInput (midiInputDevice) != nullptr;
}

bool SwEngine::isFcbOutputOpen() const
{
    return midiDevices->getOpenOutput (fcbOutputDevice) != nullptr;
}

void SwEngine::setMidiInput (const juce::String& deviceName, int channel)
{
    // The old input is released only when the name changes; an empty name leaves no input wanted.
    if (deviceName != midiInputDevice)
    {
        midiDevices->removeWantedInput (midiInputDevice);
        midiInputDevice = deviceName;
        if (deviceName.isNotEmpty())
            midiDevices->addWantedInput (deviceName);
    }

    // Also with the same name, so that a wanted input that has just appeared opens now.
    midiDevices->updateInputs();

    // The channel is cut to 8 bits before the clamp, so 0 becomes 1, 17 becomes 16, and -1 (255)
    // becomes 16.
    midiChannel = (juce::uint8) juce::jlimit (1, 16, (int) (juce::uint8) channel);
}

bool SwEngine::setMidiCode (int id, int value)
{
    // noMidiCode is tested on the value before the pedal offset is added.
    const bool none = (juce::int16) value == noMidiCode;
    const auto code = (juce::int16) (SwPatch::isPedalId (id) ? value + pedalCodeOffset : value);

    // Any earlier code of this id is erased first, so each id keeps at most one code.
    for (auto it = learnedCodes.begin(); it != learnedCodes.end();)
    {
        if (it->second == id)
            it = learnedCodes.erase (it);
        else
            ++it;
    }

    if (none)
        return true;

    // If another id already holds the code, this returns false and the id is left with no code.
    return learnedCodes.emplace (code, id).second;
}

// A linear scan of the map; for pedals the returned key still includes pedalCodeOffset.
int SwEngine::getMidiCode (int id) const
{
    for (const auto& [code, control] : learnedCodes)
        if (control == id)
            return code;
    return noMidiCode;
}

juce::String SwEngine::getMidiCodeAttribute (int id)
{
    if (SwPatch::isFootswitchId (id))
        return coreFootswitchCodePrefix + juce::String (id);
    if (SwPatch::isPedalId (id))
        return corePedalCodePrefix + juce::String (id - SwPatch::lastFootswitchId);
    return {};
}

void SwEngine::writePreferences (juce::XmlElement& midiIn) const
{
    midiIn.setAttribute (deviceAttribute, midiInputDevice);
    midiIn.setAttribute (fcbOutDeviceAttribute, fcbOutputDevice);
    midiIn.setAttribute (channelAttribute, (int) midiChannel);
    midiIn.setAttribute (refBankAttribute, (int) referenceBank);

    // Every id in the range gets an attribute, with noMidiCode written for ids that have no code.
    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        midiIn.setAttribute (getMidiCodeAttribute (id), (int) (juce::int16) getMidiCode (id));
}

