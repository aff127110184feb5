/*
 * Sends a stored program number as a MIDI program change when a footswitch event matches the
 * chosen execution stage. Saving, loading and the property rows run the MIDI base, then the stage
 * base, then the program, in the same order each time. readXml stops at the first read that fails,
 * and fields read before it stay changed.
 */
#include "engine/SwamProgramChange.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamProgramChange::typeNameText = "midi program change";
const char* const SwamProgramChange::xmlTag = "pc";
const char* const SwamProgramChange::programAttribute = "program";
const char* const SwamProgramChange::programLabel = "select program";

const juce::Identifier SwamProgramChange::xmlTagId { xmlTag };
const juce::Identifier SwamProgramChange::programAttributeId { programAttribute };

SwamProgramChange::SwamProgramChange()
    : SwaMidi (typeNameText)
{
}

void SwamProgramChange::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaMidi::writeXml (element);
    SwExecutionStage::writeXml (element);
    SwXml::setInt (*element, programAttributeId, (int) program);
}

bool SwamProgramChange::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwExecutionStage::readXml (element, patchOffset)
        && SwXml::readUInt8 (element, programAttribute, dataByteField, program);
}

void SwamProgramChange::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, programLabel, SwPropertyIds::program);
}

void SwamProgramChange::perform (juce::uint8 value)
{
    // An event that is not the chosen stage sends nothing. No last value is kept, so each matching
    // event sends the program again.
    if (! isStage (value))
        return;

    sendToTarget ([this] (int channel) {
        return juce::MidiMessage::programChange (channel, toDataByte (program));
    });
}

SwAction* SwamProgramChange::clone() const
{
    return new SwamProgramChange (*this);
}
