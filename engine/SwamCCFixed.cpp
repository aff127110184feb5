/*
 * Sends one stored control-change value on a footswitch event. perform asks the execution-stage
 * base whether the event value is the chosen stage; if it is, the controller and value go out
 * through sendToTarget. Saving, loading and the property rows all chain the control-change base,
 * then the stage base, then the value, and readXml stops at the first read that fails.
 */
#include "engine/SwamCCFixed.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamCCFixed::xmlTag = "cc";
const char* const SwamCCFixed::valueAttribute = "value";
const char* const SwamCCFixed::valueLabel = "set value";

const juce::Identifier SwamCCFixed::xmlTagId { xmlTag };
const juce::Identifier SwamCCFixed::valueAttributeId { valueAttribute };

SwamCCFixed::SwamCCFixed()
    : SwamControlChange (typeNameText)
{
}

void SwamCCFixed::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwamControlChange::writeXml (element);
    SwExecutionStage::writeXml (element);
    SwXml::setInt (*element, valueAttributeId, (int) value);
}

bool SwamCCFixed::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwamControlChange::readXml (element, patchOffset)
        && SwExecutionStage::readXml (element, patchOffset)
        && SwXml::readUInt8 (element, valueAttribute, dataByteField, value);
}

void SwamCCFixed::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwamControlChange::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, valueLabel, SwPropertyIds::controllerValue);
}

void SwamCCFixed::perform (juce::uint8 eventValue)
{
    // No last value is kept, unlike in the pedal actions, so each matching event sends the value
    // again.
    if (! isStage (eventValue))
        return;

    sendToTarget ([this] (int channel) {
        return juce::MidiMessage::controllerEvent (channel, toDataByte (controller), toDataByte (value));
    });
}

SwAction* SwamCCFixed::clone() const
{
    return new SwamCCFixed (*this);
}
