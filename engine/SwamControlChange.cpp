/*
 * Holds the controller number shared by the fixed and continuous control-change actions. It adds
 * that number to saving, loading and the property rows after the MIDI base has done its part. It
 * does not create the XML element; the derived writeXml does that before calling it.
 */
#include "engine/SwamControlChange.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamControlChange::typeNameText = "midi control change";
const char* const SwamControlChange::controllerAttribute = "controller";
const char* const SwamControlChange::controllerLabel = "change controller";

const juce::Identifier SwamControlChange::controllerAttributeId { controllerAttribute };

SwamControlChange::SwamControlChange (const juce::String& name)
    : SwaMidi (name)
{
}

void SwamControlChange::writeXml (juce::XmlElement*& element) const
{
    SwaMidi::writeXml (element);
    // The controller is written only when an element already exists.
    if (element != nullptr)
        SwXml::setInt (*element, controllerAttributeId, (int) controller);
}

bool SwamControlChange::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaMidi::readXml (element, patchOffset)
        && SwXml::readUInt8 (element, controllerAttribute, dataByteField, controller);
}

void SwamControlChange::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, controllerLabel, SwPropertyIds::controller);
}
