/*
 * Sends the MIDI reset-all-controllers message on the target's channel when a footswitch event
 * matches the chosen execution stage. The action has no settings of its own, so saving, loading
 * and the property rows only chain the MIDI base and the stage base.
 */
#include "engine/SwamResetControllers.h"

const char* const SwamResetControllers::typeNameText = "midi reset all controllers";
const char* const SwamResetControllers::xmlTag = "rac";

const juce::Identifier SwamResetControllers::xmlTagId { xmlTag };

SwamResetControllers::SwamResetControllers()
    : SwaMidi (typeNameText)
{
}

void SwamResetControllers::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaMidi::writeXml (element);
    SwExecutionStage::writeXml (element);
}

bool SwamResetControllers::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwExecutionStage::readXml (element, patchOffset);
}

void SwamResetControllers::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
}

void SwamResetControllers::perform (juce::uint8 value)
{
    // The message builder needs nothing from the action, so the lambda captures nothing.
    if (isStage (value))
        sendToTarget ([] (int channel) { return juce::MidiMessage::allControllersOff (channel); });
}

SwAction* SwamResetControllers::clone() const
{
    return new SwamResetControllers (*this);
}
