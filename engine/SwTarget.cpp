/*
 * Describes a MIDI destination by name, output device and channel, and keeps the actions that use
 * it in step with it. The users list is filled by the engine's usage survey, so setName and
 * deleteUserActions run a fresh survey before walking it. createXml and readXml carry the three
 * fields as attributes of a target element.
 */
#include "engine/SwTarget.h"

#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwXml.h"
#include "engine/SwaMidi.h"

#include <algorithm>

const char* const SwTarget::xmlTag = "target";
const char* const SwTarget::nameAttribute = "name";
const char* const SwTarget::outputAttribute = "output";
const char* const SwTarget::channelAttribute = "channel";

namespace
{
/** The user list is valid only right after a survey; one is made before it is followed,
    so that no action deleted meanwhile is touched. */
void surveyTargetUsers (const SwTarget* target)
{
    auto* engine = SwEngine::getInstance (false);
    // The survey runs only for a target the engine holds; for any other target the user list is
    // left as it is.
    if (engine != nullptr && std::find (engine->targets.begin(), engine->targets.end(), target) != engine->targets.end())
        engine->updateTargetUsage();
}
} // namespace

SwTarget::SwTarget (const juce::String& targetName, const juce::String& outputDevice, juce::uint8 midiChannel)
    : name (targetName),
      output (outputDevice),
      channel (midiChannel)
{
}

void SwTarget::setName (const juce::String& newName)
{
    surveyTargetUsers (this);
    name = newName;
    for (auto* action : users)
        action->targetName = newName;
}

void SwTarget::deleteUserActions()
{
    surveyTargetUsers (this);

    auto* engine = SwEngine::getInstance (false);
    if (engine != nullptr)
        for (auto* action : users)
            if (auto* state = engine->findStateOfAction (action))
                state->removeAction (action);

    // Cleared after the removal, since otherwise the list would still hold the removed actions.
    users.clear();
}

juce::XmlElement* SwTarget::createXml() const
{
    auto* element = new juce::XmlElement (xmlTag);
    element->setAttribute (nameAttribute, name);
    element->setAttribute (outputAttribute, output);
    element->setAttribute (channelAttribute, (int) channel);
    return element;
}

bool SwTarget::readXml (const juce::XmlElement& element)
{
    return SwXml::readText (element, nameAttribute, name)
        && SwXml::readText (element, outputAttribute, output)
        && SwXml::readUInt8 (element, channelAttribute, channelField, channel);
}
