#include "engine/SwaMute.h"

#include "engine/SwControlCfg.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwaMute::typeNameText = "mute expression pedal";
const char* const SwaMute::xmlTag = "mute";
const char* const SwaMute::pedalAttribute = "pedal";
const char* const SwaMute::switchAttribute = "switch";
const char* const SwaMute::patchLabel = "pedal belongs to patch";
const char* const SwaMute::pedalLabel = "pedal is";
const char* const SwaMute::switchLabel = "action";

const juce::Identifier SwaMute::xmlTagId { xmlTag };
const juce::Identifier SwaMute::pedalAttributeId { pedalAttribute };
const juce::Identifier SwaMute::switchAttributeId { switchAttribute };

SwaMute::SwaMute()
    : SwaPatch (typeNameText)
{
    // A new action aims at the first pedal of the document, when there is one. Only the first
    // patch with a pedal counts, so the search stops there: a document read with many mute
    // actions is not walked whole for each of them.
    if (auto* engine = SwEngine::getInstance (false))
    {
        for (int index = 0; index < engine->getNumPatches(); ++index)
        {
            const auto* candidate = engine->getPatch (index);

            if (candidate->getControl (SwPatch::firstPedalId) != nullptr || candidate->getControl (SwPatch::lastPedalId) != nullptr)
            {
                setPatchNumber (index);
                break;
            }
        }
    }
}

bool SwaMute::resolveLinks()
{
    return SwaPatch::resolveLinks() && getPedalControl() != nullptr;
}

bool SwaMute::refersToControl (const SwControlCfg* control) const
{
    const auto* pedalControl = getPedalControl();
    return pedalControl != nullptr && pedalControl == control;
}

void SwaMute::writeXml (juce::XmlElement*& element) const
{
    element = new juce::XmlElement (xmlTagId);
    SwaPatch::writeXml (element);
    SwXml::setInt (*element, pedalAttributeId, pedal);
    SwXml::setInt (*element, switchAttributeId, (int) switchValue);
}

bool SwaMute::readXml (const juce::XmlElement& element, juce::uint16 patchOffset)
{
    return SwaPatch::readXml (element, patchOffset)
        && SwXml::readInt (element, pedalAttribute, pedalField, pedal)
        && SwXml::readUInt8 (element, switchAttribute, switchField, switchValue);
}

void SwaMute::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwaPatch::createPropertyComponents (rows);
    SwPropertyRowFactory::addChoiceRow (rows, patchLabel, SwPropertyIds::mutePatch);
    SwPropertyRowFactory::addChoiceRow (rows, pedalLabel, SwPropertyIds::mutePedal);
    SwPropertyRowFactory::addChoiceRow (rows, switchLabel, SwPropertyIds::muteSwitch);
}

void SwaMute::perform (juce::uint8 value)
{
    if (value != 0)
        return;

    if (auto* control = getPedalControl())
        control->setMuted (switchValue == 1);
}

SwAction* SwaMute::clone() const
{
    return new SwaMute (*this);
}

void SwaMute::setPatchNumber (int number)
{
    SwaPatch::setPatchNumber (number);

    // The first pedal of that patch, 11 before 12, looked up in the patch itself rather than
    // in a survey of the whole document.
    pedal = -1;
    if (patch == nullptr)
        return;

    for (int id = SwPatch::firstPedalId; id <= SwPatch::lastPedalId; ++id)
    {
        if (patch->getControl (id) != nullptr)
        {
            pedal = id;
            return;
        }
    }
}

namespace
{
/** The id under which the control at the end of the control's link chain stands in its own
    patch; the control's own id when it is no link or its chain loops. */
int idOfEffectiveControl (const SwControlCfg& control, int id)
{
    const auto* effective = control.getEffectiveControl();

    for (const auto* step = &control; step != effective; step = step->linkControl)
        if (step->linkControl == effective)
            return step->linkPatch != nullptr ? step->linkPatch->getControlId (effective) : -1;

    return id;
}
} // namespace

SwControlCfg* SwaMute::getPedalControl() const
{
    if (patch == nullptr || ! SwPatch::isPedalId (pedal))
        return nullptr;

    auto* control = patch->getControl (pedal);

    // Muting performs the muted control's state, so a footswitch reached here (named directly
    // or at the end of a pedal's links, which only a file can make) could perform this very
    // action again, without end. Only a pedal's states are performed; they hold no mutes.
    if (control == nullptr || ! SwPatch::isPedalId (idOfEffectiveControl (*control, pedal)))
        return nullptr;

    return control;
}
