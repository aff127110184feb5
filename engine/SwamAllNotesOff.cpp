/*
 * MIDI action that, at its execution stage, sends an All Notes Off controller message on its
 * target's channel; it is written as an ano element carrying the target and stage attributes, and
 * reads both back.
 */
#include "engine/SwamAllNotesOff.h"

const char* const SwamAllNotesOff::typeNameText = "midi all notes off";
const char* const SwamAllNotesOff::xmlTag = "ano";

const juce::Identifier SwamAllNotesOff::xmlTagId { xmlTag };

SwamAllNotesOff::SwamAllNotesOff()
    : SwaMidi (typeNameText)
{
}

void SwamAllNotesOff::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaMidi::writeXml (element);
    SwExecutionStage::writeXml (element);
}

bool SwamAllNotesOff::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwExecutionStage::readXml (element, patchOffset);
}

void SwamAllNotesOff::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
}

void SwamAllNotesOff::perform (juce::uint8 value)
{
    // Nothing is sent when the target has no device or no channel 1..16.
    if (isStage (value))
        sendToTarget ([] (int channel) { return juce::MidiMessage::allNotesOff (channel); });
}

SwAction* SwamAllNotesOff::clone() const
{
    return new SwamAllNotesOff (*this);
}
