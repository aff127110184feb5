/*
 * Wait action that, at its execution stage, pauses the calling thread so later actions of the
 * state start later; its delay is written and read as a 16-bit attribute limited to 0..9999,
 * beside the stage settings. The engine may shorten the pause, and an installed wait function can
 * replace sleeping.
 */
#include "engine/SwaWait.h"

#include "engine/SwEngine.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwaWait::typeNameText = "wait";
const char* const SwaWait::delayLabel = "delay time [msec]";
const char* const SwaWait::xmlTag = "wait";
const char* const SwaWait::delayAttribute = "delay";

const juce::Identifier SwaWait::xmlTagId { xmlTag };
const juce::Identifier SwaWait::delayAttributeId { delayAttribute };

SwaWait::SwaWait()
    : SwAction (typeNameText)
{
}

void SwaWait::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwAction::writeXml (element);
    SwExecutionStage::writeXml (element);
    SwXml::setInt (*element, delayAttributeId, (int) delay);
}

bool SwaWait::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    juce::uint16 milliseconds = 0;
    if (! SwAction::readXml (element, patchOffset)
        || ! SwExecutionStage::readXml (element, patchOffset)
        || ! SwXml::readUInt16 (element, delayAttribute, delayField, milliseconds))
        return false;

    // Assigned only after every read succeeds, so a failed read leaves the old delay.
    delay = milliseconds;
    return true;
}

void SwaWait::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwAction::createPropertyComponents (rows);
    SwExecutionStage::createPropertyComponents (rows);
    // The text row is as wide as maxDelay's digits: 4.
    SwPropertyRowFactory::addTextRow (rows, delayLabel, juce::String (maxDelay).length(), SwPropertyRowFactory::decimalDigits,
                                      SwPropertyRowFactory::singleLine, SwPropertyIds::waitDelay);
}

namespace
{
SwaWait::WaitFunction& installedWaitFunction()
{
    static SwaWait::WaitFunction function;
    return function;
}
} // namespace

SwaWait::WaitFunction SwaWait::setWaitFunction (WaitFunction function)
{
    // The new function goes in and the old one is left in the parameter, which is returned.
    std::swap (installedWaitFunction(), function);
    return function;
}

void SwaWait::perform (juce::uint8 value)
{
    if (! isStage (value) || delay == 0)
        return;

    // Caps a delay set directly in the field, e.g. 65535 to 9999.
    int milliseconds = juce::jmin ((int) delay, maxDelay);

    if (auto* engine = SwEngine::getInstance (false))
        milliseconds = engine->allowWait (milliseconds);

    // Zero from the engine skips the wait.
    if (milliseconds == 0)
        return;

    if (const auto& wait = installedWaitFunction())
        wait (milliseconds);
    else
        juce::Time::waitForMillisecondCounter (juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds);
}

SwAction* SwaWait::clone() const
{
    return new SwaWait (*this);
}

void SwaWait::setDelay (int milliseconds)
{
    // -5 becomes 0 and 12000 becomes 9999.
    delay = (juce::uint16) juce::jlimit (0, maxDelay, milliseconds);
}
