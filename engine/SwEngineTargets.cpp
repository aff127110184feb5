/*
 * Keeps the document's MIDI output targets: gives them unique names, finds or creates them by
 * device and channel, lists output devices to choose from, and rebuilds which MIDI actions use
 * each target and whether its output is open. Actions reach their target by name, through
 * findTarget.
 */
#include "engine/SwEngine.h"

#include "engine/CMidiDevices.h"
#include "engine/CMidiPorts.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"
#include "engine/SwTarget.h"
#include "engine/SwaMidi.h"

// The document's MIDI output targets.

static const juce::String modelTargetNamePrefix ("target #");

juce::String SwEngine::makeUniqueTargetName() const
{
    // The numbers in use, taken once: of n targets at most n numbers are taken, so one of
    // 1..n+1 is free, and searching the list for every number tried took cubic time to
    // load a document of targets named as the program names them.
    std::vector<bool> taken (targets.size() + 2, false);
    const auto prefixLength = modelTargetNamePrefix.length();

    for (const auto* target : targets)
    {
        if (! target->name.startsWith (modelTargetNamePrefix))
            continue;

        // Only the prefix followed by plain decimal digits counts: a leading zero (as in "target
        // #0" or "target #07") or more than nine digits leaves the name out.
        const auto digits = target->name.substring (prefixLength);
        if (digits.isEmpty() || ! digits.containsOnly ("0123456789") || digits[0] == '0' || digits.length() > 9)
            continue;

        const auto number = (size_t) digits.getLargeIntValue();
        // Numbers beyond the table cannot block any of 1..n+1. Example: with "target #1", "target
        // #2" and "bass", the table has five entries, 1 and 2 are taken, and the loop returns
        // "target #3".
        if (number < taken.size())
            taken[number] = true;
    }

    // Index 0 is never read; the search ends at n+1 at the latest.
    for (size_t number = 1;; ++number)
        if (! taken[number])
            return modelTargetNamePrefix + juce::String ((juce::int64) number);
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
    // A new target has no output device and channel 1; its index in the list is returned.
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
    // Wanted outputs are updated before availability is read from the open outputs below.
    updateWantedOutputs();

    for (auto* target : targets)
    {
        target->users.clear();
        target->available = midiDevices != nullptr && midiDevices->getOpenOutput (target->output) != nullptr;
    }

    for (auto* patch : patches)
        for (auto& entry : patch->controls)
        {
            // States of linked controls are skipped, and an action naming no existing target is
            // counted nowhere.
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

    // The first target in list order on the device wins; with anyChannel the channel is not
    // compared, and a new target then gets channel 1.
    for (const auto* target : targets)
        if (target->output == deviceName && (anyChannelWanted || target->channel == channel))
            return target->name;

    auto* target = new SwTarget (makeUniqueTargetName(), deviceName, anyChannelWanted ? (juce::uint8) 1 : channel);
    targets.push_back (target);
    return target->name;
}

