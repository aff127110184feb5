/*
 * Keeps the footswitch stage an action fires on. writeXml stores it as a "stage" attribute, and
 * readXml reads it back through a 0..1 field. createPropertyComponents asks the installed row
 * factory for a choice row under the performWhen id.
 */
#include "engine/SwExecutionStage.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwExecutionStage::stageAttribute = "stage";
const char* const SwExecutionStage::performWhenLabel = "perform when";

const juce::Identifier SwExecutionStage::stageAttributeId { stageAttribute };

SwExecutionStage::~SwExecutionStage() = default;

void SwExecutionStage::writeXml (juce::XmlElement*& element) const
{
    if (element != nullptr)
        SwXml::setInt (*element, stageAttributeId, (int) stage);
}

bool SwExecutionStage::readXml (const juce::XmlElement& element, juce::uint16)
{
    // An absent attribute fails the read; a value outside 0..1 is read as 1 and added to the
    // current load report.
    return SwXml::readUInt8 (element, stageAttribute, stageField, stage);
}

void SwExecutionStage::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwPropertyRowFactory::addChoiceRow (rows, performWhenLabel, SwPropertyIds::performWhen);
}
