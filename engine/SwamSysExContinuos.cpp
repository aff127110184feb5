/*
 * Sends a system-exclusive message whose variable datum carries the scaled pedal position. The
 * datum size is one byte, two bytes or none, and it sets the largest value the range and the datum
 * can hold. setDatumSize, setMinValue and setMaxValue keep the minimum below the maximum within
 * that limit. perform sends straight to the target's output device through the engine rather than
 * on a channel.
 */
#include "engine/SwamSysExContinuos.h"

#include "engine/SwEngine.h"
#include "engine/SwTarget.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamSysExContinuos::datumSizeLabel = "size of variable data";
const char* const SwamSysExContinuos::datumSizeAttribute = "datum_size";
const char* const SwamSysExContinuos::minValueAttribute = "min_value";
const char* const SwamSysExContinuos::maxValueAttribute = "max_value";

const juce::Identifier SwamSysExContinuos::datumSizeAttributeId { datumSizeAttribute };
const juce::Identifier SwamSysExContinuos::minValueAttributeId { minValueAttribute };
const juce::Identifier SwamSysExContinuos::maxValueAttributeId { maxValueAttribute };

SwamSysExContinuos::SwamSysExContinuos() = default;

SwamSysExContinuos::SwamSysExContinuos (const SwamSysExContinuos& other)
    : SwamSysEx (other),
      minValue (other.minValue),
      maxValue (other.maxValue),
      lastSentValue (0)
{
}

void SwamSysExContinuos::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwamSysEx::writeXml (element);
    SwXml::setInt (*element, datumSizeAttributeId, (int) holder.datumSize);
    SwXml::setInt (*element, minValueAttributeId, (int) minValue);
    SwXml::setInt (*element, maxValueAttributeId, (int) maxValue);
}

bool SwamSysExContinuos::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    // The datum size comes first: the sequence is parsed against it.
    int size = 0;
    SwXml::readInt (element, datumSizeAttribute, datumSizeField, size);
    holder.datumSize = (juce::uint8) size;

    // Values the datum cannot carry would put bytes above 7F into the message; without a
    // datum they are never sent.
    const int limit = size == 0 ? (int) SwXml::wordField.maximum : getDatumLimit (size);

    // For size 2 the limit is 16383, so min_value is read within 0 to 16383 with default 0; for
    // size 1 the limit is 127. max_value defaults to maxDataByte.
    return SwamSysEx::readXml (element, patchOffset)
        && SwXml::readUInt16 (element, minValueAttribute, { 0, limit, 0 }, minValue)
        && SwXml::readUInt16 (element, maxValueAttribute, { 0, limit, SwaMidi::maxDataByte }, maxValue);
}

void SwamSysExContinuos::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwamSysEx::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, datumSizeLabel, SwPropertyIds::sysExDatumSize);

    // As many digits as the datum's largest value has: 127 for one byte, 16383 for two.
    const int digits = juce::String (getDatumLimit (holder.datumSize == 1 ? 1 : 2)).length();
    // Any size other than 1, including no datum, gets the five-digit width of 16383.
    SwPropertyRowFactory::addTextRow (rows, minimumValueLabel, digits, SwPropertyRowFactory::decimalDigits,
                                      SwPropertyRowFactory::singleLine, SwPropertyIds::sysExMinValue);
    SwPropertyRowFactory::addTextRow (rows, maximumValueLabel, digits, SwPropertyRowFactory::decimalDigits,
                                      SwPropertyRowFactory::singleLine, SwPropertyIds::sysExMaxValue);
}

void SwamSysExContinuos::perform (juce::uint8 value)
{
    // The pedal value is clamped to 127 before scaling. The result is kept in 16 bits because a
    // two-byte datum goes up to 16383.
    const auto result = (juce::uint16) scalePedalValue (minValue, maxValue, juce::jmin ((int) value, 127));
    if (result == lastSentValue && ! isRepeatAllowed())
        return;

    // System exclusive carries no channel: only the target's device matters.
    auto* engine = SwEngine::getInstance (false);
    const auto* target = engine != nullptr ? engine->findTarget (targetName) : nullptr;
    // When no engine or target is found, or the target has no output, lastSentValue is left alone,
    // so the same value is tried on the next event.
    if (target == nullptr || target->output.isEmpty())
        return;

    // The datum is clamped again to what the current size can carry. With no datum, getDatumLimit
    // gives 127.
    holder.datumValue = (juce::uint16) juce::jmin ((int) result, getDatumLimit (holder.datumSize));
    engine->sendMidiMessage (target->output, holder.createMessage());
    lastSentValue = result;
}

SwAction* SwamSysExContinuos::clone() const
{
    return new SwamSysExContinuos (*this);
}

bool SwamSysExContinuos::setDatumSize (int size)
{
    size &= 0xFF;
    // The holder must also accept the size, since it parses the sequence again with it; otherwise
    // the range is left unchanged.
    if ((size != 1 && size != 2) || ! holder.setDatumSize (size))
        return false;

    // Example: shrinking from two bytes to one with min 200 and max 5000 gives limit 127, so min
    // becomes 126 and max 127.
    const int limit = getDatumLimit (size);
    if (minValue > limit)
        minValue = (juce::uint16) (limit - 1);
    if (maxValue > limit)
        maxValue = (juce::uint16) limit;
    return true;
}

void SwamSysExContinuos::setMinValue (int value)
{
    const int size = holder.datumSize;
    const int upper = (size == 1 || size == 2) ? getDatumLimit (size) - 1 : 0xFFFF;
    minValue = (juce::uint16) juce::jlimit (0, upper, value);

    // Example with size 1: setMinValue(200) clamps the minimum to 126, and a maximum below 127 is
    // raised to 127. With no datum the minimum may reach 0xFFFF and the maximum is not adjusted.
    if ((size == 1 || size == 2) && maxValue < minValue + 1)
        maxValue = (juce::uint16) (minValue + 1);
}

void SwamSysExContinuos::setMaxValue (int value)
{
    const int size = holder.datumSize;
    const int upper = (size == 1 || size == 2) ? getDatumLimit (size) : 0xFFFF;
    // Example with size 2: setMaxValue(0) clamps the maximum up to 1, and any larger minimum is
    // pulled down to 0.
    maxValue = (juce::uint16) juce::jlimit (1, upper, value);

    if ((size == 1 || size == 2) && minValue > maxValue - 1)
        minValue = (juce::uint16) (maxValue - 1);
}

int SwamSysExContinuos::getDatumLimit (int size)
{
    // Two data bytes of 7 bits each carry 14 bits, 0x3FFF or 16383. Every other size, including 0,
    // gets the one-byte 0x7F.
    return size == 2 ? 0x3FFF : 0x7F;
}
