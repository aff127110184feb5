/*
 * Holds one state of a control: a label, a colour and a list of owned action objects that it
 * creates, clones and deletes itself. readXml takes the label and colour from attributes, adds the
 * colour to the engine's state colours when an engine is returned, and then builds one action per
 * child tag that the control's kind accepts. createXml writes the same parts back, skipping any
 * action that leaves no element. perform runs the actions in list order, and only those whose
 * conditions hold act.
 */
#include "engine/SwControlState.h"

#include "engine/SwAction.h"
#include "engine/SwEngine.h"
#include "engine/SwXml.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwaWait.h"
#include "engine/SwamAllNotesOff.h"
#include "engine/SwamAllSoundOff.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamResetControllers.h"
#include "engine/SwamSysExContinuos.h"
#include "engine/SwamSysExFixed.h"

#include <algorithm>

const char* const SwControlState::xmlTag = "state";
const char* const SwControlState::labelAttribute = "label";
const char* const SwControlState::colourAttribute = "color";

const juce::Identifier SwControlState::xmlTagId { xmlTag };
const juce::Identifier SwControlState::labelAttributeId { labelAttribute };
const juce::Identifier SwControlState::colourAttributeId { colourAttribute };

namespace
{
/** The action class that a tag names for the control's kind; null for any other tag. */
SwAction* createActionForTag (const juce::String& tag, bool isFootswitch)
{
    // Footswitches and continuous controls accept different tags; the SysEx tag makes a fixed
    // action for a footswitch and a continuous one otherwise.
    if (isFootswitch)
    {
        if (tag.equalsIgnoreCase (SwaGoTo::xmlTag))              return new SwaGoTo();
        if (tag.equalsIgnoreCase (SwaMute::xmlTag))              return new SwaMute();
        if (tag.equalsIgnoreCase (SwaWait::xmlTag))              return new SwaWait();
        if (tag.equalsIgnoreCase (SwamProgramChange::xmlTag))    return new SwamProgramChange();
        if (tag.equalsIgnoreCase (SwamCCFixed::xmlTag))          return new SwamCCFixed();
        if (tag.equalsIgnoreCase (SwamNote::xmlTag))             return new SwamNote();
        if (tag.equalsIgnoreCase (SwamSysEx::xmlTag))            return new SwamSysExFixed();
        if (tag.equalsIgnoreCase (SwamAllSoundOff::xmlTag))      return new SwamAllSoundOff();
        if (tag.equalsIgnoreCase (SwamAllNotesOff::xmlTag))      return new SwamAllNotesOff();
        if (tag.equalsIgnoreCase (SwamResetControllers::xmlTag)) return new SwamResetControllers();
        return nullptr;
    }

    if (tag.equalsIgnoreCase (SwamCCContinuos::xmlTag))     return new SwamCCContinuos();
    if (tag.equalsIgnoreCase (SwamSysEx::xmlTag))           return new SwamSysExContinuos();
    if (tag.equalsIgnoreCase (SwamChannelPressure::xmlTag)) return new SwamChannelPressure();
    return nullptr;
}
} // namespace

SwControlState::SwControlState() = default;

SwControlState::SwControlState (const SwControlState& other)
{
    *this = other;
}

SwControlState& SwControlState::operator= (const SwControlState& other)
{
    if (this == &other)
        return *this;

    // Every clone is made before this state frees its own actions, so the old list stays whole
    // until all copies exist.
    std::vector<SwAction*> copies;
    copies.reserve (other.actions.size());
    for (const auto* action : other.actions)
        copies.push_back (action->clone());

    removeAllActions();
    label = other.label;
    colour = other.colour;
    actions = std::move (copies);
    return *this;
}

SwControlState::~SwControlState()
{
    removeAllActions();
}

void SwControlState::removeAllActions()
{
    for (auto* action : actions)
        delete action;
    actions.clear();
}

void SwControlState::removeAction (SwAction* action)
{
    // A pointer not in the list is neither removed nor deleted; a found one is erased first, then
    // deleted, since the state owns it.
    const auto it = std::find (actions.begin(), actions.end(), action);
    if (it == actions.end())
        return;

    actions.erase (it);
    delete action;
}

SwAction* SwControlState::getAction (int index) const
{
    // An index outside the list gives null; with 3 actions, index 3 or -1 returns nullptr.
    if (index < 0 || index >= (int) actions.size())
        return nullptr;
    return actions[(size_t) index];
}

void SwControlState::swapActions (int a, int b)
{
    const int count = (int) actions.size();
    // If either index is out of range, the list is left unchanged.
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    std::swap (actions[(size_t) a], actions[(size_t) b]);
}

void SwControlState::perform (juce::uint8 value)
{
    // By index: the list is read afresh at each step.
    for (size_t i = 0; i < actions.size(); ++i)
    {
        auto* action = actions[i];
        // An action whose conditions fail is skipped for this call only and stays in the list.
        if (action->areConditionsMet())
            action->perform (value);
    }
}

juce::XmlElement* SwControlState::createXml() const
{
    // The caller owns the returned element; it is not kept here.
    auto* element = new juce::XmlElement (xmlTagId);
    element->setAttribute (labelAttributeId, label);
    SwXml::setColour (*element, colourAttributeId, colour);

    for (const auto* action : actions)
    {
        // The action sets the pointer itself, and one that leaves it null writes no child.
        juce::XmlElement* child = nullptr;
        action->writeXml (child);
        if (child != nullptr)
            element->addChildElement (child);
    }
    return element;
}

bool SwControlState::readXml (bool isFootswitch, const juce::XmlElement& element, juce::uint16 patchOffset)
{
    // If either attribute can't be read, this returns false before the colour is recorded or any
    // action is made.
    if (! SwXml::readText (element, labelAttribute, label)
        || ! SwXml::readColour (element, colourAttribute, colour))
        return false;

    if (auto* engine = SwEngine::getInstance (false))
        engine->addColour (&engine->stateColours, colour);

    for (auto* child : element.getChildIterator())
    {
        // A tag not accepted for this kind of control is skipped and does not fail the read.
        auto* action = createActionForTag (child->getTagName(), isFootswitch);
        if (action == nullptr)
            continue;

        // The action is added before it reads, so the state owns and later deletes it even when
        // its read fails and the load stops.
        actions.push_back (action);
        if (! action->readXml (*child, patchOffset))
            return false;
    }
    return true;
}
