/*
 * MIDI action that, at its execution stage, sends an All Sound Off controller message on its
 * target's channel; it is written as an aso element carrying the target and stage attributes, and
 * reads both back.
 */
#include "engine/SwamAllSoundOff.h"

const char* const SwamAllSoundOff::typeNameText = "midi all sound off";
const char* const SwamAllSoundOff::xmlTag = "aso";

const juce::Identifier SwamAllSoundOff::xmlTagId { xmlTag };

SwamAllSoundOff::SwamAllSoundOff()
    : SwaMidi (typeNameText)
{
}

void SwamAllSoundOff::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaMidi::writeXml (element);
    SwExecutionStage::writeXml (element);
}

bool SwamAllSoundOff::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwExecutionStage::readXml (element, patchOffset);
}

void SwamAllSoundOff::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
}

void SwamAllSoundOff::perform (juce::uint8 value)
{
    // Nothing is sent when the target has no device or no channel 1..16.
    if (isStage (value))
        sendToTarget ([] (int channel) { return juce::MidiMessage::allSoundOff (channel); });
}

SwAction* SwamAllSoundOff::clone() const
{
    return new SwamAllSoundOff (*this);
}
