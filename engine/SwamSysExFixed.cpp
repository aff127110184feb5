/*
 * Sends the stored system-exclusive sequence unchanged when a footswitch event matches the chosen
 * execution stage. The message goes straight to the target's output device through the engine.
 * readXml clears the datum size before the base parses the sequence, so a fixed sequence is parsed
 * with no variable datum.
 */
#include "engine/SwamSysExFixed.h"

#include "engine/SwEngine.h"
#include "engine/SwTarget.h"

SwamSysExFixed::SwamSysExFixed() = default;

void SwamSysExFixed::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwamSysEx::writeXml (element);
    SwExecutionStage::writeXml (element);
}

bool SwamSysExFixed::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    holder.datumSize = 0;
    return SwamSysEx::readXml (element, patchOffset)
        && SwExecutionStage::readXml (element, patchOffset);
}

void SwamSysExFixed::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwamSysEx::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
}

void SwamSysExFixed::perform (juce::uint8 value)
{
    if (! isStage (value))
        return;

    // System exclusive carries no channel: only the target's device matters.
    auto* engine = SwEngine::getInstance (false);
    const auto* target = engine != nullptr ? engine->findTarget (targetName) : nullptr;
    if (target == nullptr || target->output.isEmpty())
        return;

    // No last value is kept, so every matching event sends the message again.
    engine->sendMidiMessage (target->output, holder.createMessage());
}

SwAction* SwamSysExFixed::clone() const
{
    return new SwamSysExFixed (*this);
}
