/*
 * Plays a note from a footswitch. An event value of 1 sends note on with the stored number and
 * velocity, 0 sends note off, and any other value sends nothing. The number and velocity are saved
 * as attributes of a note element. On load the velocity uses its own field, whose default is 100,
 * while the number uses the shared data-byte field.
 */
#include "engine/SwamNote.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamNote::typeNameText = "midi note";
const char* const SwamNote::xmlTag = "note";
const char* const SwamNote::numberAttribute = "number";
const char* const SwamNote::velocityAttribute = "velocity";
const char* const SwamNote::numberLabel = "note number";
const char* const SwamNote::velocityLabel = "note velocity";

const juce::Identifier SwamNote::xmlTagId { xmlTag };
const juce::Identifier SwamNote::numberAttributeId { numberAttribute };
const juce::Identifier SwamNote::velocityAttributeId { velocityAttribute };

SwamNote::SwamNote()
    : SwaMidi (typeNameText)
{
}

void SwamNote::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaMidi::writeXml (element);
    SwXml::setInt (*element, numberAttributeId, (int) noteNumber);
    SwXml::setInt (*element, velocityAttributeId, (int) velocity);
}

bool SwamNote::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwXml::readUInt8 (element, numberAttribute, dataByteField, noteNumber)
        && SwXml::readUInt8 (element, velocityAttribute, velocityField, velocity);
}

void SwamNote::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, numberLabel, SwPropertyIds::noteNumber);
    SwPropertyRowFactory::addChoiceRow (rows, velocityLabel, SwPropertyIds::noteVelocity);
}

void SwamNote::perform (juce::uint8 value)
{
    // There is no stage choice here, because press and release each have their own message.
    if (value == 1)
        sendToTarget ([this] (int channel) {
            return juce::MidiMessage::noteOn (channel, toDataByte (noteNumber), (juce::uint8) toDataByte (velocity));
        });
    else if (value == 0)
        sendToTarget ([this] (int channel) {
            // Note off is sent with velocity zero, whatever velocity is stored.
            return juce::MidiMessage::noteOff (channel, toDataByte (noteNumber), (juce::uint8) 0);
        });
}

SwAction* SwamNote::clone() const
{
    return new SwamNote (*this);
}
