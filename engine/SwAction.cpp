/*
 * Holds what every action shares: a comment and one stored condition per footswitch, each either
 * anyState or a state index. The conditions are written to and read from XML attributes, shown as
 * editor rows, and checked before an action runs. Both the editor rows and the check find the
 * action's own patch through the engine (state, then control, then patch). Each of them covers
 * only those other footswitches of that patch whose controls are condition sources.
 */
#include "engine/SwAction.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "engine/SwPropertyIds.h"
#include "engine/SwPropertyRowFactory.h"
#include "engine/SwXml.h"

const char* const SwAction::commentAttribute = "comment";
const char* const SwAction::commentLabel = "comment";
const char* const SwAction::conditionLabelPrefix = "perform if state of fs ";
const char* const SwAction::conditionLabelSuffix = " is";

const juce::Identifier SwAction::commentAttributeId { commentAttribute };

namespace
{
constexpr int firstConditionPropertyId = SwPropertyIds::firstCondition; // footswitch 1; footswitch 10 is 43

// "fs_cond__1" .. "fs_cond__9" with two underscores, "fs_cond_10" with one.
const char* const conditionAttributeNames[SwAction::numConditions] = { "fs_cond__1", "fs_cond__2", "fs_cond__3", "fs_cond__4", "fs_cond__5",
                                                                       "fs_cond__6", "fs_cond__7", "fs_cond__8", "fs_cond__9", "fs_cond_10" };
}

// Every condition starts as anyState, so a new action runs whatever state the other footswitches
// are in.
SwAction::SwAction (const juce::String& name)
    : typeName (name)
{
    for (auto& condition : conditions)
        condition = anyState;
}

SwAction::~SwAction() = default;

// The base holds no patch or control references, so it has nothing to resolve and refers to
// nothing.
bool SwAction::resolveLinks()
{
    return true;
}

bool SwAction::refersToPatch (const SwPatch*) const
{
    return false;
}

bool SwAction::refersToControl (const SwControlCfg*) const
{
    return false;
}

void SwAction::writeXml (juce::XmlElement*& element) const
{
    // Concrete classes create the element first; a null pointer here means none was created, so
    // nothing is written.
    if (element == nullptr)
        return;

    element->setAttribute (commentAttributeId, comment);
    // getFootswitchCondition turns anyState into -1, so an unconditioned footswitch is written as
    // -1 rather than 65535.
    for (int footswitch = 1; footswitch <= numConditions; ++footswitch)
        SwXml::setInt (*element, getConditionAttributeId (footswitch), getFootswitchCondition (footswitch));
}

// The patch offset is not used here: the base reads no patch numbers.
bool SwAction::readXml (const juce::XmlElement& element, juce::uint16)
{
    if (! SwXml::readText (element, commentAttribute, comment))
        return false;

    // Older documents had no conditions: an absent one means "state 0".
    const bool required = documentVersion >= 2;
    for (int footswitch = 1; footswitch <= numConditions; ++footswitch)
    {
        int condition = 0;
        // A document of version 2 or later fails on the first condition attribute it lacks; an
        // older one goes on.
        if (! SwXml::readInt (element, getConditionAttribute (footswitch), conditionField, condition) && required)
            return false;

        // A read value of -1 becomes 65535 in 16 bits, which equals anyState; 0..255 are kept as
        // state indices.
        conditions[footswitch - 1] = (juce::uint16) condition;
    }
    return true;
}

void SwAction::createPropertyComponents (juce::Array<juce::PropertyComponent*>& rows)
{
    SwPropertyRowFactory::addTextRow (rows, commentLabel, maxCommentLength, {}, commentRowHeight,
                                      SwPropertyIds::actionComment);

    // A condition row for each footswitch of the action's own patch whose state can matter:
    // the other footswitches that are condition sources. Pedals carry no conditions.
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    // If the action is not yet placed in a patch's control state, only the comment row is added.
    const auto* state = engine->findStateOfAction (this);
    const auto* ownControl = state != nullptr ? engine->findControlOfState (state) : nullptr;
    const auto* patch = ownControl != nullptr ? engine->findPatchOfControl (ownControl) : nullptr;
    if (patch == nullptr)
        return;

    for (const auto& [id, control] : patch->controls)
        if (control != ownControl && SwPatch::isFootswitchId (id) && control->isConditionSource())
            SwPropertyRowFactory::addChoiceRow (rows, conditionLabelPrefix + juce::String (id) + conditionLabelSuffix,
                                                getConditionPropertyId (id));
}

int SwAction::getConditionPropertyId (int footswitch)
{
    // Maps footswitch 1 to firstCondition and each following footswitch to the next id; ids
    // rejected by isFootswitchId give 0.
    return SwPatch::isFootswitchId (footswitch) ? firstConditionPropertyId - 1 + footswitch : 0;
}

int SwAction::getFootswitchForPropertyId (int propertyId)
{
    // The inverse of getConditionPropertyId: for example firstCondition + 2 gives footswitch 3;
    // anything outside the footswitch range gives -1.
    const int footswitch = propertyId - (firstConditionPropertyId - 1);
    return SwPatch::isFootswitchId (footswitch) ? footswitch : -1;
}

void SwAction::setFootswitchCondition (int footswitch, int state)
{
    // Rejected footswitch ids are ignored. The state is stored unchecked, so -1 is stored as
    // anyState.
    if (SwPatch::isFootswitchId (footswitch))
        conditions[footswitch - 1] = (juce::uint16) state;
}

int SwAction::getFootswitchCondition (int footswitch) const
{
    if (! SwPatch::isFootswitchId (footswitch))
        return -1;
    // Reading the slot as signed 16 bits turns anyState back into -1.
    return (juce::int16) conditions[footswitch - 1];
}

// Returns true when no engine or no owning patch is found, so an action outside a patch always
// runs.
bool SwAction::areConditionsMet() const
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return true;

    const auto* state = engine->findStateOfAction (this);
    const auto* ownControl = state != nullptr ? engine->findControlOfState (state) : nullptr;
    const auto* patch = ownControl != nullptr ? engine->findPatchOfControl (ownControl) : nullptr;
    if (patch == nullptr)
        return true;

    for (const auto& [id, control] : patch->controls)
    {
        if (control == ownControl || ! SwPatch::isFootswitchId (id) || ! control->isConditionSource())
            continue;

        // Example: a condition of 2 on footswitch 3 while footswitch 3's control is in state 1
        // stops the action; anyState never does.
        const auto condition = conditions[id - 1];
        if (condition != anyState && (int) condition != control->getCurrentStateIndex())
            return false;
    }
    return true;
}

juce::String SwAction::getConditionAttribute (int footswitch)
{
    if (! SwPatch::isFootswitchId (footswitch))
        return {};
    return conditionAttributeNames[footswitch - 1];
}

const juce::Identifier& SwAction::getConditionAttributeId (int footswitch)
{
    struct Names
    {
        Names()
        {
            for (int i = 0; i < numConditions; ++i)
                ids[i] = conditionAttributeNames[i];
        }

        juce::Identifier ids[numConditions];
    };

    // The identifiers are built once, on the first call. An out-of-range footswitch trips the
    // assertion in debug builds and is clamped into 1..10 otherwise.
    static const Names names;
    jassert (SwPatch::isFootswitchId (footswitch));
    return names.ids[juce::jlimit (1, numConditions, footswitch) - 1];
}
