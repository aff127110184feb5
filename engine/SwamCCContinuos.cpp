/*
 * Turns a pedal position into a MIDI control change. perform scales the value into the stored
 * range, and it drops a repeat of the last value sent unless repeats are allowed. It then passes a
 * message builder to sendToTarget, which calls it with a channel. The range is saved under the
 * channel-pressure attribute names, and a clone starts its last sent value again at zero.
 */
#include "engine/SwamCCContinuos.h"

#include "engine/SwamChannelPressure.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamCCContinuos::xmlTag = "cc";

const juce::Identifier SwamCCContinuos::xmlTagId { xmlTag };

SwamCCContinuos::SwamCCContinuos()
    : SwamControlChange (typeNameText)
{
}

SwamCCContinuos::SwamCCContinuos (const SwamCCContinuos& other)
    : SwamControlChange (other),
      minValue (other.minValue),
      maxValue (other.maxValue),
      lastSentValue (0)
{
}

void SwamCCContinuos::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwamControlChange::writeXml (element);
    SwXml::setInt (*element, SwamChannelPressure::minValueAttributeId, (int) minValue);
    SwXml::setInt (*element, SwamChannelPressure::maxValueAttributeId, (int) maxValue);
}

bool SwamCCContinuos::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    // The minimum is read with the data-byte field and the maximum with the top-data-byte field.
    // The && chain stops at the first failed read, and fields read before it keep their new
    // values.
    return SwamControlChange::readXml (element, patchOffset)
        && SwXml::readUInt8 (element, SwamChannelPressure::minValueAttribute, dataByteField, minValue)
        && SwXml::readUInt8 (element, SwamChannelPressure::maxValueAttribute, topDataByteField, maxValue);
}

void SwamCCContinuos::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwamControlChange::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, minimumValueLabel, SwPropertyIds::controllerMinValue);
    SwPropertyRowFactory::addChoiceRow (rows, maximumValueLabel, SwPropertyIds::controllerMaxValue);
}

void SwamCCContinuos::perform (juce::uint8 value)
{
    const auto result = (juce::uint8) scalePedalValue (minValue, maxValue, juce::jmin ((int) value, 127));
    if (result == lastSentValue && ! isRepeatAllowed())
        return;

    // lastSentValue changes only when sendToTarget reports success, so after a failed send the
    // same value is tried again on the next event.
    if (sendToTarget ([this, result] (int channel) {
            return juce::MidiMessage::controllerEvent (channel, toDataByte (controller), toDataByte (result));
        }))
        lastSentValue = result;
}

SwAction* SwamCCContinuos::clone() const
{
    return new SwamCCContinuos (*this);
}
