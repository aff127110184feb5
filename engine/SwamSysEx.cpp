/*
 * Base of the system-exclusive actions. It keeps the sequence in holder, writes it as the sequence
 * attribute, and adds a text row of at most 1024 characters drawn from sequenceCharacters. Derived
 * classes create the XML element before calling writeXml, which writes nothing when the element is
 * missing.
 */
#include "engine/SwamSysEx.h"

#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwamSysEx::typeNameText = "midi sysex";
const char* const SwamSysEx::xmlTag = "sysex";
const char* const SwamSysEx::sequenceAttribute = "sequence";
const char* const SwamSysEx::sequenceLabel = "sequence";
const char* const SwamSysEx::sequenceCharacters = " abcdefABCDEF0123456789*$=";

const juce::Identifier SwamSysEx::xmlTagId { xmlTag };
const juce::Identifier SwamSysEx::sequenceAttributeId { sequenceAttribute };

SwamSysEx::SwamSysEx()
    : SwaMidi (typeNameText)
{
}

void SwamSysEx::writeXml (juce::XmlElement*& element) const
{
    SwaMidi::writeXml (element);
    if (element != nullptr)
        element->setAttribute (sequenceAttributeId, holder.sequence);
}

bool SwamSysEx::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    // The sequence must be there before the target is read, and is parsed last, against
    // the datum size the concrete class has already set.
    juce::String text;
    // This skips SwaMidi::readXml. The action fields come from SwAction and the target from
    // readTarget, which lets the sequence text be read between them.
    return SwAction::readXml (element, patchOffset)
        && SwXml::readText (element, sequenceAttribute, text)
        && readTarget (element, false)
        && holder.setSequence (text);
}

void SwamSysEx::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaMidi::createPropertyComponents (rows);
    SwPropertyRowFactory::addTextRow (rows, sequenceLabel, maxSequenceLength, sequenceCharacters, sequenceRowHeight,
                                      SwPropertyIds::sysExSequence);
}
