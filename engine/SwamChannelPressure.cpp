/*
 * Turns a pedal position into a MIDI channel-pressure message scaled between a stored minimum and
 * maximum. perform clamps the incoming value to 127, scales it, and suppresses a repeat of the
 * last value sent unless repeats are allowed. It records the value only when sendToTarget reports
 * success. The min_value and max_value attribute names defined here are also used by the
 * continuous control change.
 */
#include "engine/SwamChannelPressure.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamChannelPressure::typeNameText = "midi channel pressure";
const char* const SwamChannelPressure::xmlTag = "chp";
const char* const SwamChannelPressure::minValueAttribute = "min_value";
const char* const SwamChannelPressure::maxValueAttribute = "max_value";

const juce::Identifier SwamChannelPressure::xmlTagId { xmlTag };
const juce::Identifier SwamChannelPressure::minValueAttributeId { minValueAttribute };
const juce::Identifier SwamChannelPressure::maxValueAttributeId { maxValueAttribute };

SwamChannelPressure::SwamChannelPressure()
    : SwaMidi (typeNameText)
{
}

SwamChannelPressure::SwamChannelPressure (const SwamChannelPressure& other)
    : SwaMidi (other),
      minValue (other.minValue),
      maxValue (other.maxValue),
      lastSentValue (0)
{
}

void SwamChannelPressure::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaMidi::writeXml (element);
    SwXml::setInt (*element, minValueAttributeId, (int) minValue);
    SwXml::setInt (*element, maxValueAttributeId, (int) maxValue);
}

bool SwamChannelPressure::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwXml::readUInt8 (element, minValueAttribute, dataByteField, minValue)
        && SwXml::readUInt8 (element, maxValueAttribute, topDataByteField, maxValue);
}

void SwamChannelPressure::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, minimumValueLabel, SwPropertyIds::pressureMinValue);
    SwPropertyRowFactory::addChoiceRow (rows, maximumValueLabel, SwPropertyIds::pressureMaxValue);
}

void SwamChannelPressure::perform (juce::uint8 value)
{
    const auto result = (juce::uint8) scalePedalValue (minValue, maxValue, juce::jmin ((int) value, 127));
    // lastSentValue starts at zero, so a first result of zero is not sent unless repeats are
    // allowed or another value has gone out before it.
    if (result == lastSentValue && ! isRepeatAllowed())
        return;

    // If sending fails, lastSentValue keeps its old value, so the same result is tried again on
    // the next event.
    if (sendToTarget ([result] (int channel) {
            return juce::MidiMessage::channelPressureChange (channel, toDataByte (result));
        }))
        lastSentValue = result;
}

SwAction* SwamChannelPressure::clone() const
{
    return new SwamChannelPressure (*this);
}
