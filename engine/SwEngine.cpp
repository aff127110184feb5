#include "engine/SwEngine.h"

#include "app/JButtonsPanel.h"
#include "app/JContentComponent.h"
#include "app/JSlidersPanel.h"
#include "app/SwPatchesList.h"
#include "editor/SwEditor.h"
#include "engine/CMidiDevices.h"
#include "engine/CMidiPorts.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwFcb1010.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwXml.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMidi.h"
#include "framework/CUserQuestions.h"
#include "prefs/JPref_MidiInput.h"
#include "prefs/SwPrefsDlg.h"

#include <algorithm>

SwEngine* SwEngine::instance = nullptr;

const char* const SwEngine::deviceAttribute = "device";
const char* const SwEngine::fcbOutDeviceAttribute = "fcb_out_device";
const char* const SwEngine::channelAttribute = "channel";
const char* const SwEngine::refBankAttribute = "refbank";
const char* const SwEngine::rearrangementTitle = "Rearrangement of the foot switches";
const char* const SwEngine::rearrangementMessage =
    "When possible, conflicting foot switches will be automatically rearranged.";

// Labels of navigation functions 1..6, as shown on their buttons.
static const char* const coreNavigationLabels[] = { "*", "^", "<", ">", "-", "+" };
static const char* const coreFootswitchCodePrefix = "fs";
static const char* const corePedalCodePrefix = "ep";

static constexpr int coreFirstNavigationFunction = SwEngine::activationFunction;
static constexpr int coreLastNavigationFunction = SwEngine::nextFunction;
static constexpr int corePedalCodeOffset = 128;
static constexpr int coreNoFootswitch = -1;

// Pedalboard defaults: footswitch n sends note n, the pedals controllers 1 and 7.
static constexpr int coreDefaultPedalControllers[] = { 1, 7 };
// Footswitches of navigation functions 1..6 in a new engine.
static constexpr int coreDefaultNavigationFootswitches[] = { 10, 9, 4, 5, 1, 2 };

//==============================================================================
SwEngine::SwEngine()
{
    instance = this;
    midiDevices = std::make_unique<CMidiDevices> (this);

    for (int f = coreFirstNavigationFunction; f <= coreLastNavigationFunction; ++f)
        setNavigationFunction (f, coreDefaultNavigationFootswitches[f - 1], false);

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        learnPatch.addControl (id, new SwControlCfg());

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastFootswitchId; ++id)
        setMidiCode (id, id);
    for (int id = SwPatch::firstPedalId; id <= SwPatch::lastPedalId; ++id)
        setMidiCode (id, coreDefaultPedalControllers[id - SwPatch::firstPedalId]);
}

SwEngine::~SwEngine()
{
    stopTimer();
    cancelPendingUpdate();
    reset (true, true, true);

    // Closing the inputs lets a delivery that waits for the message-manager lock give up,
    // and no delivery runs once they are closed.
    midiDevices.reset();

    // A patch list made on demand without a window belongs to nobody else.
    if (auto* list = SwPatchesList::getInstance (false); list != nullptr && list->getParentComponent() == nullptr)
        delete list;

    if (instance == this)
        instance = nullptr;
}

SwEngine* SwEngine::getInstance (bool create)
{
    if (instance == nullptr && create)
        new SwEngine();
    return instance;
}

//==============================================================================
void SwEngine::handleIncomingMidiMessage (juce::MidiInput*, const juce::MidiMessage& message)
{
    // Everything, the reads of mode, channel and learnt codes included, happens under the
    // lock, so nothing here races with the message thread. The lock gives up when the input
    // is being closed (its thread is told to exit), so closing it never waits on us forever.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (! lock.lockWasGained())
        return;

    const auto event = SwFcb1010::classify (message, midiChannel, mode);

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

    if (mode == manualLearnMode)
    {
        if (auto* page = JPref_MidiInput::instance)
            page->learnStep (isPedal, event.number);
        return;
    }

    const auto found = learnedCodes.find ((juce::int16) (isPedal ? event.number + corePedalCodeOffset : event.number));
    if (found == learnedCodes.end())
        return;

    const int id = found->second;

    if (mode == midiSetupMode)
    {
        if (auto* page = JPref_MidiInput::instance)
        {
            if (isPedal)
            {
                if (auto* sliders = page->getSlidersPanel())
                    sliders->pedalEvent (id, event.value);
            }
            else if (auto* buttons = page->getButtonsPanel())
            {
                buttons->footswitchEvent (id, event.kind == SwFcb1010::Kind::footswitchPressed);
            }
        }
        return;
    }

    if (isPedal)
        deliverPedal (id, event.value);
    else
        deliverFootswitch (id, event.kind == SwFcb1010::Kind::footswitchPressed);
}

void SwEngine::handlePartialSysexMessage (juce::MidiInput*, const juce::uint8*, int, double) {}

void SwEngine::deliverFootswitch (int id, bool pressed)
{
    if (auto* content = JContentComponent::instance)
    {
        if (auto* buttons = content->getButtonsPanel())
        {
            buttons->footswitchEvent (id, pressed);
            return;
        }
    }

    // No window: the same as the buttons panel does, without the button.
    if (SwPatch::isFootswitchId (id))
        handleFootswitch (id, pressed ? 1 : 0);
}

void SwEngine::deliverPedal (int id, int value)
{
    if (auto* content = JContentComponent::instance)
    {
        if (auto* sliders = content->getSlidersPanel())
        {
            sliders->pedalEvent (id, value);
            return;
        }
    }

    // No window: we already hold the message-manager lock, so acting now is what the
    // slider's later notification on the message thread would do.
    if (SwPatch::isPedalId (id))
        handlePedal (id, (juce::uint8) juce::jlimit (0, 127, value));
}

void SwEngine::handleFcbSysEx (const juce::uint8* data, int size)
{
    if (data == nullptr || size <= 0)
        return;

    // The same reading of the FCB1010's messages as the dispatch's.
    applyFcbSysEx (SwFcb1010::classify (juce::MidiMessage (data, size), midiChannel, mode), data, size);
}

void SwEngine::applyFcbSysEx (const SwFcb1010::Event& event, const juce::uint8* data, int size)
{
    if (event.kind == SwFcb1010::Kind::bankReply)
    {
        reportedBank = (juce::uint16) event.value;
        triggerPendingBit (bankReplyBit);
    }
    else if (event.kind == SwFcb1010::Kind::setupDump)
    {
        if (auto* page = JPref_MidiInput::instance)
            page->parseDump (data, size);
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

    const int activation = referenceBank != allBanks ? getNavigationControl (activationFunction) : coreNoFootswitch;

    if (id == activation)
    {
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
    if (mode != normalMode || ! SwPatch::isPedalId (id))
        return;

    if (auto* patch = getCurrentPatch())
        if (auto* control = patch->getControl (id))
            control->handleEvent (id, value);
}

void SwEngine::sendMidiMessage (const juce::String& outputDevice, const juce::MidiMessage& message)
{
    if (midiDevices == nullptr)
        return;

    if (auto* output = midiDevices->getOpenOutput (outputDevice))
        output->sendMessageNow (message);
}

//==============================================================================
SwPatch* SwEngine::getCurrentPatch()
{
    if (mode == navigationMode)
        return &navigationPatch;
    return getPatch (currentPatch);
}

SwPatch* SwEngine::getPatch (int index) const
{
    return juce::isPositiveAndBelow (index, (int) patches.size()) ? patches[(size_t) index] : nullptr;
}

SwPatch* SwEngine::getPatchForMode (int forMode)
{
    if (forMode == midiSetupMode)
        return &learnPatch;
    if (forMode == navigationMode)
        return &navigationPatch;
    return getPatch (currentPatch);
}

SwControlCfg* SwEngine::getDisplayedControl (int id)
{
    switch (mode)
    {
        case normalMode:
        case editingMode:
        {
            if (referenceBank != allBanks && id == getNavigationControl (activationFunction))
                return navigationPatch.getControl (id);
            auto* patch = getPatch (currentPatch);
            return patch != nullptr ? patch->getControl (id) : nullptr;
        }

        case navigationMode:
        {
            const int function = getNavigationFunction (id);
            if (function > activationFunction && function <= coreLastNavigationFunction
                && getNavigationTarget (function) == -1)
                return nullptr;
            return navigationPatch.getControl (id);
        }

        case midiSetupMode:
        case manualLearnMode:
            return learnPatch.getControl (id);

        default:
            return nullptr;
    }
}

juce::uint16 SwEngine::addPatch (SwPatch* patch)
{
    patches.push_back (patch);
    SwPatchesList::getInstance (true)->refresh();
    return (juce::uint16) (patches.size() - 1);
}

void SwEngine::swapPatches (int a, int b)
{
    const int count = (int) patches.size();
    if (! juce::isPositiveAndBelow (a, count) || ! juce::isPositiveAndBelow (b, count))
        return;

    std::swap (patches[(size_t) a], patches[(size_t) b]);
}

void SwEngine::updateWantedOutputs()
{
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
    if (deviceName != midiInputDevice)
    {
        midiDevices->removeWantedInput (midiInputDevice);
        midiInputDevice = deviceName;
        if (deviceName.isNotEmpty())
            midiDevices->addWantedInput (deviceName);
    }

    // Also with the same name, so that a wanted input that has just appeared opens now.
    midiDevices->updateInputs();

    midiChannel = (juce::uint8) juce::jlimit (1, 16, (int) (juce::uint8) channel);
}

bool SwEngine::setMidiCode (int id, int value)
{
    const bool none = (juce::int16) value == noMidiCode;
    const auto code = (juce::int16) (SwPatch::isPedalId (id) ? value + corePedalCodeOffset : value);

    for (auto it = learnedCodes.begin(); it != learnedCodes.end();)
    {
        if (it->second == id)
            it = learnedCodes.erase (it);
        else
            ++it;
    }

    if (none)
        return true;

    return learnedCodes.emplace (code, id).second;
}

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

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        midiIn.setAttribute (getMidiCodeAttribute (id), (int) (juce::int16) getMidiCode (id));
}

//==============================================================================
void SwEngine::goToPatch (int index, bool addToHistoryFlag)
{
    const auto patchIndex = (juce::uint16) index;

    // In all-banks mode the pedalboard's bank keys reach patches 0..9 only; the editor may
    // still show any patch.
    if (mode != editingMode && patchIndex >= SwFcb1010::numBanks && referenceBank == allBanks)
        return;

    addToHistory = addToHistoryFlag;

    auto* list = SwPatchesList::getInstance (true);
    list->ensureRowsCurrent();

    // The list's selection callback makes the patch current before selectRow returns; a row
    // beyond the list clears the selection instead, which the list ignores.
    if (list->getSelectedRow (0) == (int) patchIndex)
        selectPatch (patchIndex);
    else
        list->selectRow (patchIndex);

    addToHistory = true;
}

void SwEngine::selectPatch (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    const auto patchIndex = (juce::uint16) index;

    if (addToHistory && patchIndex != currentPatch)
    {
        int position = std::min ((int) historyPosition, (int) history.size() - 1);

        if (position < 0 || history[(size_t) position] != patchIndex)
        {
            history.resize ((size_t) (position + 1));
            history.push_back (patchIndex);
            ++position;

            // A long evening must not outgrow the 16-bit position: the oldest visits go first.
            if ((int) history.size() > maxHistory)
            {
                const int dropped = (int) history.size() - maxHistory;
                history.erase (history.begin(), history.begin() + dropped);
                position -= dropped;
            }
        }

        historyPosition = (juce::int16) position;
    }

    currentPatch = patchIndex;
    updateNavigationTargets();
    refreshAfterSelection (true);
}

void SwEngine::refreshAfterSelection (bool updatePedals)
{
    if (auto* list = SwPatchesList::getInstance (false))
        list->scrollToEnsureRowIsOnscreen (currentPatch);

    auto* content = JContentComponent::instance;
    if (content == nullptr)
        return;

    if (auto* buttons = content->getButtonsPanel())
        buttons->updateAllButtons();
    if (updatePedals)
        if (auto* sliders = content->getSlidersPanel())
            sliders->updateAllPedals();
    content->repaint();
}

void SwEngine::updateNavigationTargets()
{
    auto* patch = getPatch (currentPatch);

    goUpTarget = noPatch;
    previousTarget = noPatch;
    nextTarget = noPatch;

    const int size = (int) history.size();
    backTarget = (juce::int16) (size > 0 && historyPosition > 0 ? historyPosition - 1 : -1);
    forwardTarget = (juce::int16) (size > 0 && historyPosition < size - 1 ? historyPosition + 1 : -1);

    if (patch == nullptr)
        return;

    navigationPatch.colour = patch->colour;

    std::vector<juce::uint16> candidates;
    if (findGoUpCandidates (currentPatch, patch->level, candidates))
    {
        // The oldest visit among the candidates wins: the way the musician came down.
        const auto visited = std::find_if (history.begin(), history.end(), [&] (juce::uint16 entry)
        {
            return std::find (candidates.begin(), candidates.end(), entry) != candidates.end();
        });
        goUpTarget = visited != history.end() ? *visited : candidates.front();
    }

    if (currentPatch > 0)
        previousTarget = (juce::uint16) (currentPatch - 1);
    if ((int) currentPatch < (int) patches.size() - 1)
        nextTarget = (juce::uint16) (currentPatch + 1);
}

void SwEngine::browsePatch (int index)
{
    if (! juce::isPositiveAndBelow (index, (int) patches.size()))
        return;

    currentPatch = (juce::uint16) index;
    updateNavigationTargets();
    refreshAfterSelection (false);
}

int SwEngine::getNavigationTarget (int function) const
{
    const auto historyEntry = [this] (int position)
    {
        return juce::isPositiveAndBelow (position, (int) history.size()) ? (int) (juce::int16) history[(size_t) position] : -1;
    };

    switch (function)
    {
        case goUpFunction:       return (juce::int16) goUpTarget;
        case backFunction:       return historyEntry (backTarget);
        case forwardFunction:    return historyEntry (forwardTarget);
        case previousFunction:   return (juce::int16) previousTarget;
        case nextFunction:       return (juce::int16) nextTarget;
        default:                 return -1;
    }
}

void SwEngine::enterNavigationMode()
{
    mode = navigationMode;
    savedPatch = currentPatch;

    if (auto* list = SwPatchesList::getInstance (false))
        list->refresh();

    if (auto* content = JContentComponent::instance)
    {
        if (auto* buttons = content->getButtonsPanel())
            buttons->updateAllButtons();
        if (auto* sliders = content->getSlidersPanel())
            sliders->updateAllPedals();
    }
}

void SwEngine::handleNavigationFootswitch (int id, juce::uint8 value)
{
    if (value == 0)
        return;

    const int function = getNavigationFunction (id);

    switch (function)
    {
        case activationFunction:
        {
            const auto browsed = currentPatch;
            currentPatch = savedPatch;
            savedPatch = noPatch;
            mode = normalMode;
            goToPatch (browsed, true);

            // When nothing could be selected the window still shows the navigation patch.
            if (currentPatch != browsed)
                refreshAfterSelection (true);
            break;
        }

        case goUpFunction:
            if (goUpTarget != noPatch)
                browsePatch (goUpTarget);
            break;

        case previousFunction:
            if (previousTarget != noPatch)
                browsePatch (previousTarget);
            break;

        case nextFunction:
            if (nextTarget != noPatch)
                browsePatch (nextTarget);
            break;

        case backFunction:
        case forwardFunction:
        {
            const int position = function == backFunction ? backTarget : forwardTarget;
            if (juce::isPositiveAndBelow (position, (int) history.size()))
            {
                historyPosition = (juce::int16) position;
                browsePatch (history[(size_t) position]);
            }
            break;
        }

        default:
            break;
    }
}

void SwEngine::setNavigationFunction (int function, int footswitch, bool rearrange)
{
    if (const auto existing = navigationFunctions.find (function); existing != navigationFunctions.end())
    {
        if (auto* control = navigationPatch.getControl (existing->second))
            navigationPatch.removeControl (control);
        navigationFunctions.erase (existing);
    }

    // A footswitch carries one function at most; "no footswitch" is not a footswitch, so
    // other functions without one keep their entries.
    if (footswitch != coreNoFootswitch)
    {
        for (auto it = navigationFunctions.begin(); it != navigationFunctions.end();)
        {
            if (it->second == footswitch)
            {
                if (auto* control = navigationPatch.getControl (footswitch))
                    navigationPatch.removeControl (control);
                it = navigationFunctions.erase (it);
            }
            else
            {
                ++it;
            }
        }
    }

    if (function != 0 && footswitch != coreNoFootswitch)
    {
        auto* control = new SwControlCfg();
        control->colour = navigationColour;
        if (function >= coreFirstNavigationFunction && function <= coreLastNavigationFunction)
            control->label1 = coreNavigationLabels[function - 1];

        if (function == activationFunction && rearrange)
        {
            CUserQuestions::get().showMessage (CUserQuestions::Icon::info, rearrangementTitle, rearrangementMessage);

            if (SwPatch::isFootswitchId (footswitch))
                for (auto* patch : patches)
                    patch->moveControlToFreeFootswitch (footswitch);
        }

        if (! navigationPatch.addControl (footswitch, control))
            delete control;
    }

    navigationFunctions[function] = footswitch;
}

void SwEngine::clearNavigationFunctions()
{
    for (const auto& [function, footswitch] : navigationFunctions)
        if (auto* control = navigationPatch.getControl (footswitch))
            navigationPatch.removeControl (control);

    navigationFunctions.clear();
}

int SwEngine::getNavigationControl (int function) const
{
    const auto found = navigationFunctions.find (function);
    return found != navigationFunctions.end() ? found->second : coreNoFootswitch;
}

int SwEngine::getNavigationFunction (int footswitch) const
{
    if (footswitch == coreNoFootswitch)
        return 0;

    for (const auto& [function, id] : navigationFunctions)
        if (id == footswitch)
            return function;
    return 0;
}

bool SwEngine::hasActivationFootswitch() const
{
    return referenceBank != allBanks && getNavigationControl (activationFunction) != coreNoFootswitch;
}

void SwEngine::setNavigationColour (juce::uint32 colour)
{
    navigationColour = colour;

    for (const auto& [function, footswitch] : navigationFunctions)
        if (auto* control = navigationPatch.getControl (footswitch))
            control->colour = colour;
}

bool SwEngine::collectLinkCandidates (int id, std::map<juce::uint16, std::vector<int>>& candidates, const SwPatch* excluded)
{
    candidates.clear();
    const bool footswitch = SwPatch::isFootswitchId (id);

    for (size_t index = 0; index < patches.size(); ++index)
    {
        const auto* patch = patches[index];
        if (patch == excluded)
            continue;

        std::vector<int> ids;
        for (const auto& [controlId, control] : patch->controls)
        {
            const bool sameKind = footswitch ? SwPatch::isFootswitchId (controlId) : SwPatch::isPedalId (controlId);
            if (sameKind && control != nullptr && ! control->linked)
                ids.push_back (controlId);
        }

        if (! ids.empty())
            candidates[(juce::uint16) index] = std::move (ids);
    }

    return ! candidates.empty();
}

bool SwEngine::collectPedalControls (std::map<juce::uint16, std::vector<int>>& pedals)
{
    pedals.clear();

    for (size_t index = 0; index < patches.size(); ++index)
    {
        std::vector<int> ids;
        for (int id = SwPatch::firstPedalId; id <= SwPatch::lastPedalId; ++id)
            if (patches[index]->getControl (id) != nullptr)
                ids.push_back (id);

        if (! ids.empty())
            pedals[(juce::uint16) index] = std::move (ids);
    }

    return ! pedals.empty();
}

bool SwEngine::findGoUpCandidates (int patchIndex, int patchLevel, std::vector<juce::uint16>& candidates)
{
    candidates.clear();
    int highest = 0;

    for (size_t index = 0; index < patches.size(); ++index)
    {
        const auto* patch = patches[index];
        if ((int) patch->level >= patchLevel)
            continue;

        for (const auto& [id, control] : patch->controls)
        {
            if (control == nullptr || control->linked)
                continue;

            for (const auto* state : control->getOwnStates())
            {
                for (auto* action : state->actions)
                {
                    const auto* goTo = dynamic_cast<const SwaGoTo*> (action);
                    if (goTo == nullptr || (int) goTo->getPatchNumber() != patchIndex)
                        continue;

                    if (patch->level > highest)
                    {
                        candidates.clear();
                        highest = patch->level;
                    }
                    if (patch->level == highest)
                        candidates.push_back ((juce::uint16) index);
                }
            }
        }
    }

    return ! candidates.empty();
}

//==============================================================================
void SwEngine::setReferenceBank (int bank)
{
    referenceBank = (juce::uint8) bank;

    // In all-banks mode the pedalboard's bank keys choose the patch, not the list.
    auto* list = SwPatchesList::getInstance (true);
    list->setEnabled (referenceBank != allBanks);
    list->repaint();

    if (referenceBank != allBanks && isTimerRunning())
        stopTimer();
    else if (referenceBank == allBanks && ! isTimerRunning())
        startTimer (bankPollPeriodMs);
}

void SwEngine::timerCallback()
{
    // The editor and the preferences work on patches and on the pedalboard themselves.
    if (SwPrefsDlg::getInstance (false) != nullptr || SwEditor::getInstance (false) != nullptr)
        return;

    sendMidiMessage (fcbOutputDevice, SwFcb1010::createBankRequest());
}

void SwEngine::handleAsyncUpdate()
{
    if (takePendingBit (bankReplyBit))
        if (reportedBank < SwFcb1010::numBanks && reportedBank != currentPatch)
            goToPatch (reportedBank, true);
}

// ---- colour sets ---------------------------------------------------------------------

namespace
{
const juce::uint32 modelDefaultPatchColours[] = { 0xFF00FA9A, 0xFF1E90FF, 0xFF66CDAA, 0xFF778899, 0xFF7B68EE, 0xFF90EE90,
                                                  0xFFE3E3E3, 0xFFEE687B, 0xFFEEE8AA, 0xFFFAFAD2, 0xFFFFA500, 0xFFFFFACD };
const juce::uint32 modelDefaultControlColours[] = { 0xFF00FF00, 0xFFFFA500, 0xFFFFFF00, 0xFFFFFFFF };
const juce::uint32 modelDefaultStateColours[] = { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF };

const juce::String modelTargetNamePrefix ("target #");

enum class ModelColourKind
{
    none,
    patch,
    control,
    state
};

ModelColourKind modelColourKindOf (const SwEngine& engine, const CColourSet* set)
{
    if (set == &engine.patchColours)
        return ModelColourKind::patch;
    if (set == &engine.controlColours)
        return ModelColourKind::control;
    if (set == &engine.stateColours)
        return ModelColourKind::state;
    return ModelColourKind::none;
}

/** Gives every document element of the set's kind a new colour where the rule says so.
    Controls are tested on their effective colour and painted in their own field; states
    are those of controls that are not linked. */
void modelRepaintColours (SwEngine& engine, ModelColourKind kind,
                          const std::function<bool (juce::uint32)>& shouldRepaint, juce::uint32 newColour)
{
    // Controls are all tested before any is painted: painting a link's target first would
    // hide from the test the colour the link showed.
    std::vector<SwControlCfg*> controlsToPaint;

    for (auto* patch : engine.patches)
    {
        if (kind == ModelColourKind::patch)
        {
            if (shouldRepaint (patch->colour))
                patch->colour = newColour;
            continue;
        }

        for (auto& entry : patch->controls)
        {
            auto* control = entry.second;
            if (kind == ModelColourKind::control)
            {
                if (shouldRepaint (control->getColour()))
                    controlsToPaint.push_back (control);
                continue;
            }

            if (control->linked)
                continue;

            for (auto* state : control->getOwnStates())
                if (shouldRepaint (state->colour))
                    state->colour = newColour;
        }
    }

    for (auto* control : controlsToPaint)
        control->colour = newColour;
}

void modelInsertDefaults (CColourSet& set, ModelColourKind kind)
{
    if (kind == ModelColourKind::patch)
        set.insert (std::begin (modelDefaultPatchColours), std::end (modelDefaultPatchColours));
    else if (kind == ModelColourKind::control)
        set.insert (std::begin (modelDefaultControlColours), std::end (modelDefaultControlColours));
    else if (kind == ModelColourKind::state)
        set.insert (std::begin (modelDefaultStateColours), std::end (modelDefaultStateColours));
}
} // namespace

void SwEngine::resetColourSet (CColourSet* set)
{
    const auto kind = modelColourKindOf (*this, set);
    if (kind == ModelColourKind::none)
        return;

    set->clear();
    modelInsertDefaults (*set, kind);
    modelRepaintColours (*this, kind, [set] (juce::uint32 c) { return set->count (c) == 0; }, getDefaultColour (set));
}

juce::uint32 SwEngine::getDefaultColour (CColourSet* set)
{
    switch (modelColourKindOf (*this, set))
    {
        case ModelColourKind::patch:   return SwPatch::defaultColour;
        case ModelColourKind::control: return SwControlCfg::defaultColour;
        case ModelColourKind::state:   return SwControlState::defaultColour;
        case ModelColourKind::none:    break;
    }
    return 0xFFFFFFFF;
}

void SwEngine::addColour (CColourSet* set, juce::uint32 colour)
{
    if (modelColourKindOf (*this, set) != ModelColourKind::none)
        set->insert (colour);
}

void SwEngine::replaceColour (CColourSet* set, juce::uint32 oldColour, juce::uint32 newColour)
{
    const auto kind = modelColourKindOf (*this, set);
    if (kind == ModelColourKind::none)
        return;

    modelRepaintColours (*this, kind, [oldColour] (juce::uint32 c) { return c == oldColour; }, newColour);
}

void SwEngine::removeColour (CColourSet* set, juce::uint32 colour)
{
    const auto kind = modelColourKindOf (*this, set);
    const auto defaultColour = getDefaultColour (set);
    if (kind == ModelColourKind::none || colour == defaultColour)
        return;

    set->erase (colour);
    modelRepaintColours (*this, kind, [colour] (juce::uint32 c) { return c == colour; }, defaultColour);
}

void SwEngine::removeAllColours (CColourSet* set)
{
    const auto kind = modelColourKindOf (*this, set);
    if (kind == ModelColourKind::none)
        return;

    const auto defaultColour = getDefaultColour (set);
    set->clear();
    set->insert (defaultColour);
    modelRepaintColours (*this, kind, [] (juce::uint32) { return true; }, defaultColour);
}

// ---- targets -------------------------------------------------------------------------

juce::String SwEngine::makeUniqueTargetName() const
{
    for (int number = 1;; ++number)
    {
        const auto name = modelTargetNamePrefix + juce::String (number);
        if (isTargetNameFree (name))
            return name;
    }
}

juce::StringArray SwEngine::getOutputDeviceNames() const
{
    juce::StringArray present;
    for (const auto& device : CMidiPorts::getCurrent().getOutputDevices())
        present.addIfNotAlreadyThere (device.name);
    present.sort (false);

    // Devices that targets name but that are not plugged in now follow after an empty entry.
    juce::StringArray missing;
    for (const auto* target : targets)
        if (! present.contains (target->output))
            missing.addIfNotAlreadyThere (target->output);

    if (! missing.isEmpty())
    {
        missing.sort (false);
        present.add ({});
        present.addArray (missing);
    }
    return present;
}

SwTarget* SwEngine::getTarget (int index) const
{
    if (index < 0 || index >= (int) targets.size())
        return nullptr;
    return targets[(size_t) index];
}

SwTarget* SwEngine::findTarget (const juce::String& name) const
{
    for (auto* target : targets)
        if (target->name == name)
            return target;
    return nullptr;
}

bool SwEngine::isTargetNameFree (const juce::String& name) const
{
    return findTarget (name) == nullptr;
}

int SwEngine::addTarget()
{
    targets.push_back (new SwTarget (makeUniqueTargetName(), {}, 1));
    return (int) targets.size() - 1;
}

juce::StringArray SwEngine::getTargetNames() const
{
    juce::StringArray names;
    for (const auto* target : targets)
        names.add (target->name);
    return names;
}

void SwEngine::updateTargetUsage()
{
    updateWantedOutputs();

    for (auto* target : targets)
    {
        target->users.clear();
        target->available = midiDevices != nullptr && midiDevices->getOpenOutput (target->output) != nullptr;
    }

    for (auto* patch : patches)
        for (auto& entry : patch->controls)
        {
            if (entry.second->linked)
                continue;

            for (auto* state : entry.second->getOwnStates())
                for (auto* action : state->actions)
                    if (auto* midiAction = dynamic_cast<SwaMidi*> (action))
                        if (auto* target = findTarget (midiAction->targetName))
                            target->users.push_back (midiAction);
        }
}

juce::String SwEngine::findOrCreateTarget (const juce::String& deviceName, juce::uint8 channel)
{
    const bool anyChannelWanted = channel == anyChannel;

    for (const auto* target : targets)
        if (target->output == deviceName && (anyChannelWanted || target->channel == channel))
            return target->name;

    auto* target = new SwTarget (makeUniqueTargetName(), deviceName, anyChannelWanted ? (juce::uint8) 1 : channel);
    targets.push_back (target);
    return target->name;
}

// ---- searches ------------------------------------------------------------------------

// Searches start at the patch where the previous one succeeded and widen from there in both
// directions: a state's actions, a patch's controls and the patches a patch refers to lie
// together, so loading, saving or playing a large document does not scan it from its start
// for every action. The hint is an index, checked against the list each time, so it can never
// point at a deleted patch.
template <typename Test>
static size_t swModelFindPatchIndex (const std::vector<SwPatch*>& patches, size_t& hint, Test&& test)
{
    const auto count = patches.size();
    const auto start = hint < count ? hint : 0;

    for (size_t distance = 0; distance < count; ++distance)
    {
        const bool above = start + distance < count;
        const bool below = distance != 0 && distance <= start;

        if (! above && ! below)
            break;

        if (above && test (patches[start + distance]))
            return hint = start + distance;

        if (below && test (patches[start - distance]))
            return hint = start - distance;
    }

    return count;
}

juce::int16 SwEngine::indexOfPatch (const SwPatch* patch) const
{
    if (patch == nullptr)
        return -1;

    const auto index = swModelFindPatchIndex (patches, searchHint, [patch] (const SwPatch* p) { return p == patch; });
    return index < patches.size() ? (juce::int16) index : (juce::int16) -1;
}

SwPatch* SwEngine::findPatchOfControl (const SwControlCfg* control) const
{
    if (control == nullptr)
        return nullptr;

    const auto index = swModelFindPatchIndex (patches, searchHint, [control] (const SwPatch* patch) {
        for (const auto& entry : patch->controls)
            if (entry.second == control)
                return true;
        return false;
    });
    return index < patches.size() ? patches[index] : nullptr;
}

SwControlCfg* SwEngine::findControlOfState (const SwControlState* state) const
{
    if (state == nullptr)
        return nullptr;

    SwControlCfg* found = nullptr;
    swModelFindPatchIndex (patches, searchHint, [state, &found] (const SwPatch* patch) {
        for (const auto& entry : patch->controls)
        {
            const auto& own = entry.second->getOwnStates();
            if (std::find (own.begin(), own.end(), state) != own.end())
            {
                found = entry.second;
                return true;
            }
        }
        return false;
    });
    return found;
}

SwControlState* SwEngine::findStateOfAction (const SwAction* action) const
{
    if (action == nullptr)
        return nullptr;

    SwControlState* found = nullptr;
    swModelFindPatchIndex (patches, searchHint, [action, &found] (const SwPatch* patch) {
        for (const auto& entry : patch->controls)
            for (auto* state : entry.second->getOwnStates())
                if (std::find (state->actions.begin(), state->actions.end(), action) != state->actions.end())
                {
                    found = state;
                    return true;
                }
        return false;
    });
    return found;
}

int documentVersion = 2;

const char* const SwEngine::navigationTag = "navigation";
const char* const SwEngine::functionTag = "function";
const char* const SwEngine::targetsTag = "targets";
const char* const SwEngine::patchesTag = "patches";
const char* const SwEngine::currentAttribute = "current";
const char* const SwEngine::colourAttribute = "color";
const char* const SwEngine::typeAttribute = "type";
const char* const SwEngine::controlAttribute = "control";

// The texts of the link report, of the deletion confirmations and of the texts that name
// patches, controls and states in them.
static const char* const swDocFileDataErrorTitle = "Error in file data";
static const char* const swDocCannotFindTarget = "cannot find its target.";
static const char* const swDocDeletingPatchesTitle = "Deleting Patches...";
static const char* const swDocDeletePatchQuestion = "Do you really want to delete this patch?";
static const char* const swDocDeletingControlsTitle = "Deleting Controls...";
static const char* const swDocDeleteControlQuestion = "Do you really want to delete this control?";
static const char* const swDocDeleteAllControlsQuestion = "Do you really want to delete all controls?";
static const char* const swDocDependentsFollow = "\nThe following elements will be deleted too:";
static const char* const swDocDeletingTargetTitle = "Deleting target...";
static const char* const swDocTargetUsedBy = "This target is used by ";
static const char* const swDocTargetUsersGoToo = " actions.\nIf you delete this target they will be deleted as well.\nDo you confirm the deletion?";
static const char* const swDocFootswitchText = "footswitch ";
static const char* const swDocPedalText = "expression pedal ";
static const char* const swDocReportEnd = "\n\n";
static const char* const swDocLinkedControlText = "Linked control <";
static const char* const swDocActionText = "Action <";
static const char* const swDocOfStateText = "> of state <";
static const char* const swDocOfControlText = "> of control <";
static const char* const swDocOfPatchText = "> of patch <";
static const char* const swDocReportOfPatch = " of patch #";
static const char* const swDocReportAction = "action \"";
static const char* const swDocReportOfState = " of state ";
static const char* const swDocReportInPatchesClipboard = " in the patches clipboard";
static const char* const swDocReportInControlsClipboard = " in the controls clipboard";
static const char* const swDocReportInStatesClipboard = " in the states clipboard";
static const char* const swDocReportControlsClipboard = "the controls clipboard";
static const char* const swDocReportActionsClipboard = "the actions clipboard";

/** The most patches a document can hold: the numbers from 65531 up name navigation functions. */
static constexpr size_t swDocMaxPatches = 65531;

static void swDocRefreshPatchList()
{
    if (auto* list = SwPatchesList::getInstance (true))
        list->refresh();
}

//==============================================================================
void SwEngine::reset (bool clearHistory, bool clearPatches, bool clearTargets)
{
    if (clearHistory)
    {
        history.clear();
        historyPosition = -1;
    }

    if (clearPatches)
    {
        for (auto* patch : patches)
            delete patch;

        patches.clear();
        currentPatch = noPatch;
    }

    if (clearTargets)
    {
        for (auto* target : targets)
            delete target;

        targets.clear();
    }
}

void SwEngine::newDocument()
{
    resetColourSet (&patchColours);
    resetColourSet (&controlColours);
    resetColourSet (&stateColours);

    const auto index = addPatch (new SwPatch());
    goToPatch (index, true);
    updateWantedOutputs();
}

//==============================================================================
juce::XmlElement* SwEngine::createNavigationXml() const
{
    auto* element = new juce::XmlElement (navigationTag);
    element->setAttribute (colourAttribute, SwXml::colourToString (navigationColour));

    // The map is ordered by function number; prepending in reverse keeps each insertion cheap.
    for (auto it = navigationFunctions.rbegin(); it != navigationFunctions.rend(); ++it)
    {
        auto* function = new juce::XmlElement (functionTag);
        function->setAttribute (typeAttribute, it->first);
        function->setAttribute (controlAttribute, it->second);
        element->prependChildElement (function);
    }

    return element;
}

bool SwEngine::readNavigationXml (bool append, const juce::XmlElement& element)
{
    if (append)
        return true;

    clearNavigationFunctions();

    juce::uint32 colour = 0;

    if (! SwXml::readColour (element, colourAttribute, colour))
        return false;

    navigationColour = colour;
    addColour (&controlColours, colour);

    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, functionTag))
            continue;

        int function = 0, footswitch = 0;
        SwXml::readInt (*child, typeAttribute, function);
        SwXml::readInt (*child, controlAttribute, footswitch);
        setNavigationFunction (function, footswitch, false);
    }

    return true;
}

juce::XmlElement* SwEngine::createTargetsXml() const
{
    auto* element = new juce::XmlElement (targetsTag);

    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        element->prependChildElement ((*it)->createXml());

    return element;
}

bool SwEngine::readTargetsXml (bool append, const juce::XmlElement& element)
{
    if (append)
        return true;

    reset (false, false, true);

    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, SwTarget::xmlTag))
            continue;

        // The target is owned by the list before it reads, so a failed read leaves nothing
        // behind that its caller does not discard.
        auto* target = new SwTarget (makeUniqueTargetName(), {}, 1);
        targets.push_back (target);

        if (! target->readXml (*child))
            return false;
    }

    return true;
}

juce::XmlElement* SwEngine::createPatchesFrameXml() const
{
    auto* element = new juce::XmlElement (patchesTag);
    element->setAttribute (currentAttribute, (int) currentPatch);
    return element;
}

juce::XmlElement* SwEngine::createPatchesXml() const
{
    auto* element = createPatchesFrameXml();

    // Written in list order, so that each patch's references are found near it; attached by
    // prepending, since addChildElement walks the whole list each time.
    std::vector<juce::XmlElement*> children;
    children.reserve (patches.size());

    for (auto* patch : patches)
        children.push_back (patch->createXml());

    for (auto it = children.rbegin(); it != children.rend(); ++it)
        element->prependChildElement (*it);

    return element;
}

bool SwEngine::readPatchesXml (bool append, const juce::XmlElement& element)
{
    juce::uint16 patchOffset = 0;

    if (append)
    {
        patchOffset = (juce::uint16) patches.size();
    }
    else
    {
        reset (true, true, documentVersion < 2);

        juce::uint16 current = 0;

        if (! SwXml::readUInt16 (element, currentAttribute, current))
            return false;

        savedPatch = current;
    }

    // The patch list is refreshed once at the end rather than for every patch read.
    for (auto* child : element.getChildIterator())
    {
        if (! SwXml::hasTag (*child, SwPatch::xmlTag))
            continue;

        if (patches.size() >= swDocMaxPatches)
            return false;

        auto* patch = new SwPatch();
        patches.push_back (patch);

        if (! patch->readXml (*child, patchOffset))
            return false;
    }

    swDocRefreshPatchList();
    updateWantedOutputs();
    return true;
}

//==============================================================================
juce::String SwEngine::getControlText (int id)
{
    if (SwPatch::isPedalId (id))
        return swDocPedalText + juce::String (id - 10);

    return swDocFootswitchText + juce::String (id);
}

juce::String SwEngine::getStateText (int stateIndex)
{
    return "#" + juce::String (stateIndex + 1);
}

juce::String SwEngine::getPatchText (int patchIndex) const
{
    const auto* patch = getPatch (patchIndex);
    return juce::String (patchIndex) + ". " + (patch != nullptr ? patch->name : juce::String());
}

void SwEngine::checkLinks (juce::uint16 firstPatch)
{
    for (size_t p = firstPatch; p < patches.size(); ++p)
    {
        auto* patch = patches[p];

        for (auto& [id, control] : patch->controls)
        {
            if (control->linked)
            {
                if (! control->resolveLink())
                    CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, swDocFileDataErrorTitle,
                                                       swDocLinkedControlText + getControlText (id) + swDocOfPatchText
                                                           + getPatchText ((int) p) + "> " + swDocCannotFindTarget);
                continue;
            }

            const auto& states = control->getOwnStates();

            for (size_t s = 0; s < states.size(); ++s)
                for (auto* action : states[s]->actions)
                    if (! action->resolveLinks())
                        CUserQuestions::get().showMessage (CUserQuestions::Icon::warning, swDocFileDataErrorTitle,
                                                           swDocActionText + action->typeName + swDocOfStateText
                                                               + getStateText ((int) s) + swDocOfControlText
                                                               + getControlText (id) + swDocOfPatchText
                                                               + getPatchText ((int) p) + "> " + swDocCannotFindTarget);
        }
    }
}

void SwEngine::applyInitialStates (juce::uint16 firstPatch)
{
    mode = initialisingMode;

    for (size_t p = firstPatch; p < patches.size(); ++p)
        for (auto& [id, control] : patches[p]->controls)
            if (SwPatch::isPedalId (id))
                control->applyInitialValue();

    for (size_t p = firstPatch; p < patches.size(); ++p)
        for (auto& [id, control] : patches[p]->controls)
            if (SwPatch::isFootswitchId (id))
                control->applyInitialState();

    mode = normalMode;

    if (referenceBank == allBanks && savedPatch >= 10)
        savedPatch = 0;

    goToPatch (savedPatch, true);
}

//==============================================================================
static juce::String swDocReportText (const SwEngine::LinkReport& links, const SwEngine::ActionReport& actions)
{
    juce::String text;

    for (auto& record : links)
        text << record.line;

    for (auto& record : actions)
        text << record.line;

    return text;
}

static bool swDocConfirm (const juce::String& title, const juce::String& question, const juce::String& report)
{
    if (report.isEmpty())
        return CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, title, question);

    return CUserQuestions::get().confirmWithDependents (title, question + swDocDependentsFollow, report);
}

bool SwEngine::deletePatch (SwPatch* patch)
{
    if (patches.size() < 2)
        return false;

    const int number = indexOfPatch (patch);

    if (number < 0)
        return false;

    auto* editor = SwEditor::getInstance (false);

    LinkReport links;
    collectDocumentLinksToPatch (number, links);

    if (editor != nullptr)
        editor->collectClipboardLinksToPatch (number, links);

    ActionReport actions;
    collectDocumentActionsOnPatch (patch, actions);

    if (editor != nullptr)
        editor->collectClipboardActionsOnPatch (patch, actions);

    if (! swDocConfirm (swDocDeletingPatchesTitle, swDocDeletePatchQuestion, swDocReportText (links, actions)))
        return false;

    applyLinkDependencies (links);
    applyActionDependencies (actions);

    delete patch;
    patches.erase (patches.begin() + number);
    swDocRefreshPatchList();

    if (currentPatch == number)
    {
        goToPatch (0, false);
    }
    else if (currentPatch != noPatch && number < (int) currentPatch && currentPatch <= patches.size())
    {
        // The patch that was current moved up by one: it stays current under its new number.
        currentPatch = (juce::uint16) (currentPatch - 1);
        goToPatch (currentPatch, false);
        updateNavigationTargets();
    }
    else if (getPatch (currentPatch) != nullptr)
    {
        updateNavigationTargets();
    }

    return true;
}

bool SwEngine::deleteControls (SwControlCfg* control)
{
    auto* patch = getPatch (currentPatch);

    if (patch == nullptr || (control != nullptr && patch->getControlId (control) < 0))
        return false;

    auto* editor = SwEditor::getInstance (false);
    const int number = currentPatch;

    auto isDeleted = [control] (SwControlCfg* c) { return control == nullptr || c == control; };

    LinkReport links;

    for (auto& [id, c] : patch->controls)
    {
        if (! isDeleted (c))
            continue;

        collectDocumentLinksToControl (number, id, links);

        if (editor != nullptr)
            editor->collectClipboardLinksToControl (number, id, links);
    }

    // A control that a file linked to itself would be deleted twice: it goes with the deletion anyway.
    if (control != nullptr)
        links.remove_if ([control] (const SwLinkDependency& record) { return record.control == control; });

    ActionReport actions;

    for (auto& [id, c] : patch->controls)
    {
        if (! isDeleted (c))
            continue;

        collectDocumentActionsOnControl (patch, c, actions);

        if (editor != nullptr)
            editor->collectClipboardActionsOnControl (patch, c, actions);
    }

    const auto* question = control != nullptr ? swDocDeleteControlQuestion : swDocDeleteAllControlsQuestion;

    if (! swDocConfirm (swDocDeletingControlsTitle, question, swDocReportText (links, actions)))
        return false;

    applyLinkDependencies (links);
    applyActionDependencies (actions);

    if (control != nullptr)
        patch->removeControl (control);
    else
        patch->removeAllControls();

    return true;
}

bool SwEngine::deleteTarget (juce::uint16 index)
{
    if (index >= targets.size())
        return false;

    // The count must match what will be deleted, so the users are surveyed now.
    updateTargetUsage();

    auto* target = targets[index];
    const auto count = (int) target->users.size();

    if (count != 0
        && ! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, swDocDeletingTargetTitle,
                                                swDocTargetUsedBy + juce::String (count) + swDocTargetUsersGoToo))
        return false;

    target->deleteUserActions();
    targets.erase (targets.begin() + index);
    delete target;
    return true;
}

//==============================================================================
void SwEngine::collectDocumentLinksToPatch (int patchNumber, LinkReport& report)
{
    for (auto* patch : patches)
        collectPatchLinksToPatch (SwLinkDependency::document, patch, patchNumber, report);
}

void SwEngine::collectDocumentActionsOnPatch (SwPatch* patch, ActionReport& report)
{
    for (auto* holder : patches)
        if (holder != patch)
            collectPatchActionsOnPatch (SwActionDependency::document, holder, patch, report);
}

void SwEngine::collectDocumentLinksToControl (int patchNumber, int controlId, LinkReport& report)
{
    for (auto* patch : patches)
        collectPatchLinksToControl (SwLinkDependency::document, patch, patchNumber, controlId, report);
}

void SwEngine::collectDocumentActionsOnControl (SwPatch* owner, SwControlCfg* control, ActionReport& report)
{
    for (auto* holder : patches)
        if (holder != owner)
            collectPatchActionsOnControl (SwActionDependency::document, holder, control, report);
}

void SwEngine::collectPatchLinksToPatch (int where, SwPatch* patch, int patchNumber, LinkReport& report)
{
    if (patch == nullptr)
        return;

    for (auto& [id, control] : patch->controls)
        collectControlLinkToPatch (where, patch, id, control, patchNumber, report);
}

void SwEngine::collectControlLinkToPatch (int where, SwPatch* patch, int id, SwControlCfg* control, int patchNumber, LinkReport& report)
{
    // Links are compared by the resolved patch: the number is looked up once, not searched per control.
    auto* target = getPatch (patchNumber);

    if (control != nullptr && control->linked && target != nullptr && control->linkPatch == target)
        addLinkDependency (where, patch, id, control, report);
}

void SwEngine::collectPatchLinksToControl (int where, SwPatch* patch, int patchNumber, int controlId, LinkReport& report)
{
    if (patch == nullptr)
        return;

    for (auto& [id, control] : patch->controls)
        collectControlLinkToControl (where, patch, id, control, patchNumber, controlId, report);
}

void SwEngine::collectControlLinkToControl (int where, SwPatch* patch, int id, SwControlCfg* control, int patchNumber, int controlId, LinkReport& report)
{
    auto* targetPatch = getPatch (patchNumber);
    auto* target = targetPatch != nullptr ? targetPatch->getControl (controlId) : nullptr;

    if (control != nullptr && control->linked && target != nullptr
        && control->linkPatch == targetPatch && control->linkControl == target)
        addLinkDependency (where, patch, id, control, report);
}

void SwEngine::collectPatchActionsOnPatch (int where, SwPatch* holder, SwPatch* target, ActionReport& report)
{
    if (holder == nullptr)
        return;

    for (auto& [id, control] : holder->controls)
        collectControlActionsOnPatch (where, holder, id, control, target, report);
}

void SwEngine::collectControlActionsOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwPatch* target, ActionReport& report)
{
    if (control == nullptr || control->linked)
        return;

    for (auto* state : control->getOwnStates())
        collectStateActionsOnPatch (where, holder, id, control, state, target, report);
}

void SwEngine::collectStateActionsOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwPatch* target, ActionReport& report)
{
    if (state == nullptr)
        return;

    for (auto* action : state->actions)
        collectActionOnPatch (where, holder, id, control, state, action, target, report);
}

void SwEngine::collectActionOnPatch (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwAction* action, SwPatch* target, ActionReport& report)
{
    if (action != nullptr && action->refersToPatch (target))
        addActionDependency (where, holder, id, control, state, action, report);
}

void SwEngine::collectPatchActionsOnControl (int where, SwPatch* holder, SwControlCfg* target, ActionReport& report)
{
    if (holder == nullptr)
        return;

    for (auto& [id, control] : holder->controls)
        collectControlActionsOnControl (where, holder, id, control, target, report);
}

void SwEngine::collectControlActionsOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlCfg* target, ActionReport& report)
{
    if (control == nullptr || control->linked)
        return;

    for (auto* state : control->getOwnStates())
        collectStateActionsOnControl (where, holder, id, control, state, target, report);
}

void SwEngine::collectStateActionsOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwControlCfg* target, ActionReport& report)
{
    if (state == nullptr)
        return;

    for (auto* action : state->actions)
        collectActionOnControl (where, holder, id, control, state, action, target, report);
}

void SwEngine::collectActionOnControl (int where, SwPatch* holder, int id, SwControlCfg* control, SwControlState* state, SwAction* action, SwControlCfg* target, ActionReport& report)
{
    if (action != nullptr && action->refersToControl (target))
        addActionDependency (where, holder, id, control, state, action, report);
}

void SwEngine::addLinkDependency (int where, SwPatch* patch, int id, SwControlCfg* control, LinkReport& report)
{
    SwLinkDependency record;
    record.control = control;
    record.where = where;
    record.patch = where == SwLinkDependency::controlsClipboard ? nullptr : patch;

    switch (where)
    {
        case SwLinkDependency::document:
            record.line = getControlText (id) + swDocReportOfPatch + juce::String (indexOfPatch (patch))
                          + " (\"" + patch->name + "\")" + swDocReportEnd;
            break;
        case SwLinkDependency::patchesClipboard:
            record.line = getControlText (id) + swDocReportInPatchesClipboard + swDocReportEnd;
            break;
        default:
            record.line = juce::String (swDocReportControlsClipboard) + swDocReportEnd;
            break;
    }

    report.push_back (record);
}

void SwEngine::addActionDependency (int where, SwPatch* patch, int id, SwControlCfg* control, SwControlState* state, SwAction* action, ActionReport& report)
{
    SwActionDependency record;
    record.action = action;
    record.where = where;
    record.patch = where <= SwActionDependency::patchesClipboard ? patch : nullptr;
    record.control = where <= SwActionDependency::controlsClipboard ? control : nullptr;
    record.state = where <= SwActionDependency::statesClipboard ? state : nullptr;

    const juce::String type = swDocReportAction + action->typeName + "\"";
    const juce::String stateText = control != nullptr && state != nullptr
                                       ? getStateText (control->indexOfState (state))
                                       : juce::String();

    switch (where)
    {
        case SwActionDependency::document:
            record.line = type + swDocReportOfState + stateText + " of " + getControlText (id) + swDocReportOfPatch
                          + juce::String (indexOfPatch (patch)) + " (\"" + patch->name + "\")" + swDocReportEnd;
            break;
        case SwActionDependency::patchesClipboard:
            record.line = type + swDocReportOfState + stateText + " of " + getControlText (id)
                          + swDocReportInPatchesClipboard + swDocReportEnd;
            break;
        case SwActionDependency::controlsClipboard:
            record.line = type + swDocReportOfState + stateText + swDocReportInControlsClipboard + swDocReportEnd;
            break;
        case SwActionDependency::statesClipboard:
            record.line = type + swDocReportInStatesClipboard + swDocReportEnd;
            break;
        default:
            record.line = juce::String (swDocReportActionsClipboard) + swDocReportEnd;
            break;
    }

    report.push_back (record);
}

// Emptying a clipboard is the editor's own business: its hooks produce the clipboard
// records, and it clears the clipboards that these records leave empty or name whole.
void SwEngine::applyLinkDependencies (LinkReport& report)
{
    for (auto& record : report)
    {
        if (record.where == SwLinkDependency::controlsClipboard)
            continue;

        if (record.patch != nullptr)
            record.patch->removeControl (record.control);
    }
}

void SwEngine::applyActionDependencies (ActionReport& report)
{
    for (auto& record : report)
    {
        if (record.where == SwActionDependency::actionsClipboard || record.state == nullptr)
            continue;

        record.state->removeAction (record.action);

        const bool inClipboardControl = record.where == SwActionDependency::patchesClipboard
                                        || record.where == SwActionDependency::controlsClipboard;

        if (inClipboardControl && record.control != nullptr && record.state->actions.empty())
            record.control->removeState (record.state);
    }
}
