/*
 * Builds and holds the single engine: the constructor registers itself as the instance, then
 * creates the MIDI devices, the default navigation footswitches, a learn control for every
 * footswitch and pedal, and the default learnt codes. The destructor first stops the bank poll and
 * pending updates, then empties the document, then closes the devices. The lookups choose the
 * patch or control that the current mode works on. Adding or swapping patches invalidates the
 * go-up index, because it is keyed by patch number.
 */
#include "engine/SwEngine.h"

#include "engine/CMidiDevices.h"
#include "engine/SwControlCfg.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"

SwEngine* SwEngine::instance = nullptr;

// Pedalboard defaults: footswitch n sends note n, the pedals controllers 1 and 7.
static constexpr int coreDefaultPedalControllers[] = { 1, 7 };
// Footswitches of navigation functions 1..6 in a new engine.
static constexpr int coreDefaultNavigationFootswitches[] = { 10, 9, 4, 5, 1, 2 };

SwEngine::SwEngine()
{
    // getInstance discards the result of new, so the engine is findable only because this line
    // stores it.
    instance = this;
    midiDevices = std::make_unique<CMidiDevices> (this);

    // Function f takes entry f - 1 of the defaults. Activation (1) gets footswitch 10 and next (6)
    // gets footswitch 2; no rearrangement is asked for.
    for (int f = activationFunction; f <= nextFunction; ++f)
        setNavigationFunction (f, coreDefaultNavigationFootswitches[f - 1], false);

    // The loop from the first footswitch id to the last pedal id gives the learn patch one fresh
    // control for each id in that range.
    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        learnPatch.addControl (id, new SwControlCfg());

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastFootswitchId; ++id)
        setMidiCode (id, id);
    for (int id = SwPatch::firstPedalId; id <= SwPatch::lastPedalId; ++id)
        setMidiCode (id, coreDefaultPedalControllers[id - SwPatch::firstPedalId]);
}

// The timer and the pending update are stopped before the reset, so no bank request and no
// asynchronous goToPatch runs on a document being emptied.
SwEngine::~SwEngine()
{
    stopTimer();
    cancelPendingUpdate();
    reset (true, true, true);

    // Closing the inputs drops what they still hold: no delivery runs once they are closed.
    midiDevices.reset();

    // Another engine that has since registered is left as the instance.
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
SwPatch* SwEngine::getCurrentPatch()
{
    // In navigation mode the navigation patch stands in for whatever currentPatch holds.
    if (mode == navigationMode)
        return &navigationPatch;
    return getPatch (currentPatch);
}

SwPatch* SwEngine::getPatch (int index) const
{
    // Negative and out-of-range indexes give null, and so does noPatch (65535), since a document
    // holds at most maxPatches.
    return juce::isPositiveAndBelow (index, (int) patches.size()) ? patches[(size_t) index] : nullptr;
}

SwPatch* SwEngine::getPatchForMode (int forMode)
{
    // Only MIDI set-up mode maps to the learn patch here; every other mode except navigation gets
    // the current patch.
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
            // Outside all-banks mode, the activation footswitch shows the navigation control in
            // place of the patch's own control.
            if (referenceBank != allBanks && id == getNavigationControl (activationFunction))
                return navigationPatch.getControl (id);
            auto* patch = getPatch (currentPatch);
            return patch != nullptr ? patch->getControl (id) : nullptr;
        }

        case navigationMode:
        {
            const int function = getNavigationFunction (id);
            // Go-up to next functions with no target show nothing; the activation control is
            // always shown.
            if (function > activationFunction && function <= nextFunction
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
    invalidateGoUpIndex();
    SwEngineView::get().refreshPatchList();
    // The returned number is the new patch's index as the last element of the list.
    return (juce::uint16) (patches.size() - 1);
}

void SwEngine::swapPatches (int a, int b)
{
    const int count = (int) patches.size();
    // An index out of range on either side makes the swap do nothing.
    if (! juce::isPositiveAndBelow (a, count) || ! juce::isPositiveAndBelow (b, count))
        return;

    std::swap (patches[(size_t) a], patches[(size_t) b]);
    invalidateGoUpIndex();
}

