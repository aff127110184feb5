/*
 * Footswitch action that, on release, makes its patch current, or for a navigation pseudo-number
 * first asks the engine for that function's target; it is written as a goto element with the
 * inherited patch attribute.
 */
#include "engine/SwaGoTo.h"

#include "engine/SwEngine.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"

const char* const SwaGoTo::typeNameText = "go to patch";
const char* const SwaGoTo::xmlTag = "goto";
const char* const SwaGoTo::patchLabel = "select patch";

const juce::Identifier SwaGoTo::xmlTagId { xmlTag };

SwaGoTo::SwaGoTo()
    : SwaPatch (typeNameText)
{
}

void SwaGoTo::writeXml (juce::XmlElement*& element) const
{
    // Made first, so the base writers can add the patch number to it.
    element = new juce::XmlElement (xmlTagId);
    SwaPatch::writeXml (element);
}

void SwaGoTo::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaPatch::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, patchLabel, SwPropertyIds::goToPatch);
}

void SwaGoTo::perform (juce::uint8 value)
{
    auto* engine = SwEngine::getInstance (false);
    // Acts only on release (value 0), with an engine, a reference bank other than all banks, and
    // in normal or navigation mode.
    if (value != 0 || engine == nullptr || engine->referenceBank == SwEngine::allBanks
        || (engine->mode != SwEngine::normalMode && engine->mode != SwEngine::navigationMode))
        return;

    int number = getPatchNumber();
    if (isPseudoNumber (number))
    {
        // 65531 next in list (function 6) .. 65535 higher in level (function 2).
        const int function = SwEngine::nextFunction - (number - firstPseudoNumber);
        number = engine->getNavigationTarget (function);
    }

    // A number that casts to 0xFFFF, such as -1, changes nothing.
    if ((juce::uint16) number < 0xFFFF)
        engine->goToPatch ((juce::uint16) number, true);
}

SwAction* SwaGoTo::clone() const
{
    return new SwaGoTo (*this);
}
