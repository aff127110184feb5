/*
 * Shared behaviour of the MIDI actions: each names a target, which it writes and reads as the
 * target attribute, or builds from a version-1 document's device and channel through the engine.
 * At perform time sendToTarget looks the name up in the engine, gets the output and channel,
 * builds the message for that channel and hands it to the engine. Static helpers scale a pedal
 * value, clamp data bytes and check that a message is well formed.
 */
#include "engine/SwaMidi.h"

#include "engine/SwEngine.h"
#include "engine/SwTarget.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

#include <cmath>

const char* const SwaMidi::targetAttribute = "target";
const char* const SwaMidi::deviceAttribute = "device";
const char* const SwaMidi::channelAttribute = "channel";
const char* const SwaMidi::newTargetName = "???";
const char* const SwaMidi::targetLabel = "send message to";
const char* const SwaMidi::minimumValueLabel = "minimum value";
const char* const SwaMidi::maximumValueLabel = "maximum value";

const juce::Identifier SwaMidi::targetAttributeId { targetAttribute };

SwaMidi::SwaMidi (const juce::String& name)
    : SwAction (name)
{
}

void SwaMidi::writeXml (juce::XmlElement*& element) const
{
    SwAction::writeXml (element);
    if (element != nullptr)
        element->setAttribute (targetAttributeId, targetName);
}

bool SwaMidi::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    // Short-circuits: the target is read only when the base read succeeded.
    return SwAction::readXml (element, patchOffset) && readTarget (element, true);
}

void SwaMidi::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwAction::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, targetLabel, SwPropertyIds::targetName);
}

bool SwaMidi::readTarget (const juce::XmlElement& element, bool withChannel)
{
    // Any other version reads the name as text; false when the attribute is absent.
    if (documentVersion != 1)
        return SwXml::readText (element, targetAttribute, targetName);

    // Documents of version 1 named the device and channel in each action; they become
    // targets shared by every action on the same pair.
    juce::String device;
    if (! SwXml::readText (element, deviceAttribute, device))
        return false;

    // Kept when withChannel is false.
    juce::uint8 channel = SwEngine::anyChannel;
    if (withChannel && ! SwXml::readUInt8 (element, channelAttribute, SwTarget::channelField, channel))
        return false;

    auto* engine = SwEngine::getInstance (false);
    // Without an engine the action keeps the new-action name instead of a shared target.
    targetName = engine != nullptr ? engine->findOrCreateTarget (device, channel) : juce::String (newTargetName);
    return true;
}

void SwaMidi::getTargetOutput (juce::String& deviceName, int& channel) const
{
    deviceName = {};
    channel = 0;

    auto* engine = SwEngine::getInstance (false);
    const auto* target = engine != nullptr ? engine->findTarget (targetName) : nullptr;
    if (target == nullptr || target->channel < 1 || target->channel > 16)
        return;

    deviceName = target->output;
    channel = target->channel;
}

int SwaMidi::scalePedalValue (int minValue, int maxValue, int pedalValue)
{
    // For min 10, max 20, pedal 70: 10 * 70 / 127 + 10 = 15.51, whole 15, fraction 0.51, so 16; an
    // exact .5 stays down, and a negative x has a negative fraction, so it truncates toward zero.
    const double x = (double) (maxValue - minValue) * ((double) pedalValue / 127.0) + (double) minValue;
    double whole = 0.0;
    const double fraction = std::modf (x, &whole);
    return (int) whole + (fraction > 0.5 ? 1 : 0);
}

bool SwaMidi::isRepeatAllowed()
{
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr
        && (engine->mode == SwEngine::initialisingMode || engine->mode == SwEngine::editingMode);
}

int SwaMidi::toDataByte (int value)
{
    return juce::jlimit (0, maxDataByte, value);
}

bool SwaMidi::isWellFormed (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();

    // Empty messages and those whose first byte is not a status byte fail.
    if (size < 1 || data[0] <= maxDataByte)
        return false;

    const bool sysEx = message.isSysEx();
    // The closing F7 of system exclusive is left out of the data check.
    const int end = sysEx ? size - 1 : size;

    if (sysEx && (size < 2 || data[end] != sysExEnd))
        return false;

    for (int i = 1; i < end; ++i)
        if (data[i] > maxDataByte)
            return false;

    return true;
}

bool SwaMidi::sendToTarget (const std::function<juce::MidiMessage (int channel)>& buildMessage)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return false;

    juce::String device;
    int channel = 0;
    getTargetOutput (device, channel);
    if (device.isEmpty() || channel == 0)
        return false;

    // The builder runs only once a channel 1..16 and a device are known.
    engine->sendMidiMessage (device, buildMessage (channel));
    return true;
}
