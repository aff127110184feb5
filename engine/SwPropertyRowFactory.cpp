/*
 * Holds the installed row factory in a file-level pointer and lets the actions append rows through
 * it. The add functions do nothing without a factory. A factory that returns null adds no row, so
 * the rows array receives only real components.
 */
#include "engine/SwPropertyRowFactory.h"

const char* const SwPropertyRowFactory::decimalDigits = "0123456789";

namespace
{
SwPropertyRowFactory* installed = nullptr;
}

SwPropertyRowFactory* SwPropertyRowFactory::get() { return installed; }

void SwPropertyRowFactory::set (SwPropertyRowFactory* factory) { installed = factory; }

void SwPropertyRowFactory::addTextRow (juce::Array<juce::PropertyComponent*>& rows, const juce::String& name,
                                       int maxChars, const juce::String& allowedChars, int preferredHeight,
                                       int propertyId)
{
    if (installed != nullptr)
        if (auto* row = installed->createTextRow (name, maxChars, allowedChars, preferredHeight, propertyId))
            rows.add (row);
}

void SwPropertyRowFactory::addChoiceRow (juce::Array<juce::PropertyComponent*>& rows, const juce::String& name,
                                         int propertyId)
{
    if (installed != nullptr)
        if (auto* row = installed->createChoiceRow (name, propertyId))
            rows.add (row);
}
