/*
 * Holds a patch reference as a 16-bit number plus a resolved pointer: reading stores the offset
 * number and clears the pointer, resolveLinks turns the number into the engine's patch, and
 * getPatchNumber maps the pointer back to the patch's current index, so writing follows patches
 * that moved. Pseudo-numbers 65531..65535 stay numbers and never resolve.
 */
#include "engine/SwaPatch.h"

#include "engine/SwEngine.h"
#include "engine/SwXml.h"

const char* const SwaPatch::patchAttribute = "patch";

const juce::Identifier SwaPatch::patchAttributeId { patchAttribute };

SwaPatch::SwaPatch (const juce::String& name)
    : SwAction (name)
{
}

bool SwaPatch::resolveLinks()
{
    if (isPseudoNumber (patchNumber))
    {
        patch = nullptr;
        // A pseudo-number counts as resolved, with no patch.
        return true;
    }

    auto* engine = SwEngine::getInstance (false);
    patch = engine != nullptr ? engine->getPatch (patchNumber) : nullptr;
    return patch != nullptr;
}

bool SwaPatch::refersToPatch (const SwPatch* other) const
{
    return patch != nullptr && patch == other;
}

void SwaPatch::writeXml (juce::XmlElement*& element) const
{
    SwAction::writeXml (element);
    if (element != nullptr)
        SwXml::setInt (*element, patchAttributeId, (int) getPatchNumber());
}

bool SwaPatch::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    juce::uint16 number = 0;
    if (! SwAction::readXml (element, patchOffset) || ! SwXml::readUInt16 (element, patchAttribute, SwXml::wordField, number))
        return false;

    // Merged patches keep pointing at each other; navigation pseudo-numbers are no patches.
    patchNumber = isPseudoNumber (number) ? number : (juce::uint16) (number + patchOffset);
    // Until resolveLinks runs, getPatchNumber returns the stored number.
    patch = nullptr;
    return true;
}

void SwaPatch::setPatchNumber (int number)
{
    // Truncated to 16 bits: 65536 stores 0; the patch stays null when the number names none.
    patchNumber = (juce::uint16) number;
    resolveLinks();
}

juce::uint16 SwaPatch::getPatchNumber() const
{
    // Unresolved, the action keeps the number it was given, so writing it loses nothing.
    if (isPseudoNumber (patchNumber) || patch == nullptr)
        return patchNumber;

    auto* engine = SwEngine::getInstance (false);
    const int index = engine != nullptr ? engine->indexOfPatch (patch) : -1;
    return index < 0 ? (juce::uint16) 0 : (juce::uint16) index;
}
