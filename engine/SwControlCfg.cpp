/*
 * Models one control of a patch, which either owns a list of states or links to a control in
 * another patch. Every getter and event handler works on the effective control, the end of the
 * link chain. The chain end is cached on each control and kept until a global generation counter
 * moves; the link setters, the reader, copying and destruction all bump that counter. Pressing and
 * releasing a footswitch performs the current state, and each release moves on to the next state.
 * Links are read as a patch number and a control id, and resolveLink turns them into pointers once
 * the whole document is loaded.
 */
#include "engine/SwControlCfg.h"

#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwXml.h"
#include "engine/SwaMidi.h"

#include <algorithm>

const char* const SwControlCfg::label1Attribute = "label1";
const char* const SwControlCfg::label2Attribute = "label2";
const char* const SwControlCfg::oldLabel1Attribute = "label";
const char* const SwControlCfg::oldLabel2Attribute = "target";
const char* const SwControlCfg::colourAttribute = "color";
const char* const SwControlCfg::initStateAttribute = "init_state";
const char* const SwControlCfg::initValueAttribute = "init_value";
const char* const SwControlCfg::linkedAttribute = "linked";
const char* const SwControlCfg::linkPatchAttribute = "link_patch";
const char* const SwControlCfg::linkControlAttribute = "link_control";
const char* const SwControlCfg::stateAffectsActionsAttribute = "state_affects_actions";

const juce::Identifier SwControlCfg::label1AttributeId { label1Attribute };
const juce::Identifier SwControlCfg::label2AttributeId { label2Attribute };
const juce::Identifier SwControlCfg::colourAttributeId { colourAttribute };
const juce::Identifier SwControlCfg::initStateAttributeId { initStateAttribute };
const juce::Identifier SwControlCfg::initValueAttributeId { initValueAttribute };
const juce::Identifier SwControlCfg::linkedAttributeId { linkedAttribute };
const juce::Identifier SwControlCfg::linkPatchAttributeId { linkPatchAttribute };
const juce::Identifier SwControlCfg::linkControlAttributeId { linkControlAttribute };
const juce::Identifier SwControlCfg::stateAffectsActionsAttributeId { stateAffectsActionsAttribute };


// Starts at 1 while endGeneration starts at 0, so no control has a known end until its first walk.
juce::uint32 SwControlCfg::linkGeneration = 1;

void SwControlCfg::linksChanged()
{
    ++linkGeneration;
}

// Besides the generation, the cache also records the control's own link fields. A direct write to
// linked or linkControl on this control therefore drops its own cached end, even without a call to
// linksChanged.
bool SwControlCfg::hasKnownEnd() const
{
    return endGeneration == linkGeneration && endOfLinked == linked && endOfLinkControl == linkControl;
}

// For a looping chain the control stores itself as the end, so it stands for itself.
void SwControlCfg::keepEnd (const SwControlCfg* end, bool loops) const
{
    chainEnd = loops ? this : end;
    chainLoops = loops;
    endGeneration = linkGeneration;
    endOfLinked = linked;
    endOfLinkControl = linkControl;
}

const SwControlCfg* SwControlCfg::findChainEnd() const
{
    if (hasKnownEnd())
        return chainEnd;

    // Followed once for the whole chain, and kept by every control on it until a link changes:
    // a chain can be as long as the document has patches, and a press must not walk it.
    // A chain that comes back to a control already passed (only a file can make one) acts as
    // an unresolved link: each control on the way stands for itself.
    static juce::uint32 walks = 0;
    const auto walk = ++walks;
    std::vector<const SwControlCfg*> path { this };
    walkMark = walk;

    const SwControlCfg* end = this;
    bool loops = false;

    // The walk stops in one of three cases. An unlinked control, or one with a null target, is the
    // end. A control whose end is already cached hands over its end and loop flag. A control
    // already marked in this walk closes a loop.
    for (const auto* control = this;;)
    {
        if (! (control->linked && control->linkControl != nullptr))
        {
            end = control;
            break;
        }

        const auto* next = control->linkControl;

        if (next->hasKnownEnd())
        {
            // If the next control's chain loops, its stored end is itself; every control on this
            // path then takes the loop flag and keepEnd makes each one stand for itself.
            loops = next->chainLoops;
            end = next->chainEnd;
            break;
        }

        if (next->walkMark == walk)
        {
            loops = true;
            break;
        }

        next->walkMark = walk;
        path.push_back (next);
        control = next;
    }

    // Example: A links to B, B to C, and C is unlinked, so the path is A, B, C and all three keep
    // C. If instead B links back to A, the path is A, B and each keeps itself.
    for (const auto* control : path)
        control->keepEnd (end, loops);

    return chainEnd;
}

SwControlCfg::SwControlCfg() = default;

SwControlCfg::SwControlCfg (const SwControlCfg& other)
{
    *this = other;
}

SwControlCfg& SwControlCfg::operator= (const SwControlCfg& other)
{
    if (this == &other)
        return *this;

    // All copies are built before the own states are deleted, so the own list is replaced in one
    // step.
    std::vector<SwControlState*> copies;
    copies.reserve (other.states.size());
    for (const auto* state : other.states)
        copies.push_back (new SwControlState (*state));

    removeAllStates();
    states = std::move (copies);

    label1 = other.label1;
    label2 = other.label2;
    colour = other.colour;
    currentState = other.currentState;
    initState = other.initState;
    stateAffectsActions = other.stateAffectsActions;
    initValue = other.initValue;
    // The runtime value and mute flag start fresh rather than being copied; the link pointers are
    // copied as they are, so both controls point at the same target.
    currentValue = 0;
    muted = false;
    linked = other.linked;
    linkPatchNumber = other.linkPatchNumber;
    linkControlId = other.linkControlId;
    linkPatch = other.linkPatch;
    linkControl = other.linkControl;
    linksChanged();

    // Keeps currentState naming an existing state if the copied index is out of range.
    if (! states.empty() && currentState >= states.size())
        currentState = 0;
    return *this;
}

SwControlCfg::~SwControlCfg()
{
    // Bumping the generation means that no other control keeps a cached chain end pointing at this
    // one after it is gone.
    linksChanged();
    removeAllStates();
}

void SwControlCfg::removeAllStates()
{
    for (auto* state : states)
        delete state;
    states.clear();
    // With no states left, index 0 is the only neutral value.
    currentState = 0;
}

// The state is deleted when it is refused (the list already holds maxStates). currentState is
// reset to 0 in either case.
void SwControlCfg::addDefaultState()
{
    auto* state = new SwControlState();
    if (addState (state) == 0xFFFF)
    {
        delete state;
        return;
    }
    currentState = 0;
}

juce::uint16 SwControlCfg::addState (SwControlState* state)
{
    // The 8-bit current state index can name no more than maxStates states.
    if (state == nullptr || (int) states.size() >= maxStates)
        return 0xFFFF;

    states.push_back (state);
    return (juce::uint16) (states.size() - 1);
}

void SwControlCfg::removeState (SwControlState* state)
{
    // The last remaining state is never removed, so an unlinked control always keeps one. A state
    // not in the list is ignored and not deleted.
    if (states.size() < 2)
        return;

    const auto it = std::find (states.begin(), states.end(), state);
    if (it == states.end())
        return;

    const int removed = (int) std::distance (states.begin(), it);
    states.erase (it);
    delete state;

    // The current index keeps naming an existing state: the removed current state hands
    // over to state 0, and a removal before it keeps the same state current.
    if (removed == currentState)
        currentState = 0;
    else if (removed < currentState)
        --currentState;

    if (currentState >= states.size())
        currentState = 0;
}

// currentState is not changed, so after a swap it names whichever state moved into its slot.
void SwControlCfg::swapStates (int a, int b)
{
    const int count = (int) states.size();
    if (a < 0 || b < 0 || a >= count || b >= count)
        return;
    std::swap (states[(size_t) a], states[(size_t) b]);
}

juce::int16 SwControlCfg::indexOfState (const SwControlState* state) const
{
    const auto it = std::find (states.begin(), states.end(), state);
    // -1 when the state is not owned by this control; a state owned by a linked target is not
    // found.
    return it == states.end() ? (juce::int16) -1 : (juce::int16) std::distance (states.begin(), it);
}

const std::vector<SwControlState*>& SwControlCfg::getStates() const
{
    // One step along the link, unless the chain loops: then the control stands for itself.
    if (linked && linkControl != nullptr && getEffectiveControl() != this)
        return linkControl->states;
    return states;
}

SwControlCfg* SwControlCfg::getEffectiveControl()
{
    // The chain holds non-const controls; only the cache walk is const.
    return const_cast<SwControlCfg*> (findChainEnd());
}

const SwControlCfg* SwControlCfg::getEffectiveControl() const
{
    return findChainEnd();
}

const juce::String& SwControlCfg::getLabel1() const
{
    return getEffectiveControl()->label1;
}

const juce::String& SwControlCfg::getLabel2() const
{
    return getEffectiveControl()->label2;
}

juce::uint32 SwControlCfg::getColour() const
{
    return getEffectiveControl()->colour;
}

SwControlState* SwControlCfg::getCurrentState() const
{
    const auto* effective = getEffectiveControl();
    return effective->getState (effective->currentState);
}

int SwControlCfg::getCurrentStateIndex() const
{
    return getEffectiveControl()->currentState;
}

int SwControlCfg::getNumStates() const
{
    return (int) getEffectiveControl()->states.size();
}

SwControlState* SwControlCfg::getState (int index) const
{
    const auto& list = getEffectiveControl()->states;
    if (index < 0 || index >= (int) list.size())
        return nullptr;
    return list[(size_t) index];
}

bool SwControlCfg::isMuted() const
{
    return getEffectiveControl()->muted;
}

juce::uint8 SwControlCfg::getCurrentValue() const
{
    return getEffectiveControl()->currentValue;
}

// Out-of-range indices are ignored; the index is set on the effective control, which is shared by
// everything linked to it.
void SwControlCfg::setCurrentStateIndex (int index)
{
    auto* effective = getEffectiveControl();
    if (index < 0 || index >= (int) effective->states.size())
        return;
    effective->currentState = (juce::uint8) index;
}

bool SwControlCfg::isConditionSource() const
{
    // The flag is this control's own, while the state count comes from the effective control. A
    // linked control is therefore a source only if its own flag is set and its end has at least
    // two states.
    return stateAffectsActions && getNumStates() >= 2;
}

void SwControlCfg::handleEvent (int id, juce::uint8 value)
{
    auto* effective = getEffectiveControl();

    // A muted control still records the value, so unmuting can perform the latest one.
    if (! effective->muted)
        if (auto* state = effective->getState (effective->currentState))
            state->perform (value);

    effective->currentValue = value;

    const int count = (int) effective->states.size();
    // The state moves on only after the release is performed, so the press and release of one
    // cycle reach the same state. Example: with 3 states and state 2 current, a release makes
    // state 0 current.
    if (SwPatch::isFootswitchId (id) && value == 0 && count >= 2)
    {
        effective->currentState = (juce::uint8) ((effective->currentState + 1) % count);
        SwEngineView::get().updateFootswitch (id, effective);
    }
}

void SwControlCfg::setMuted (bool shouldBeMuted)
{
    auto* effective = getEffectiveControl();
    auto* engine = SwEngine::getInstance (false);
    const bool initialising = engine != nullptr && engine->mode == SwEngine::initialisingMode;

    // In the engine's initialising mode the current state is performed even when the mute flag
    // does not change.
    if (effective->muted == shouldBeMuted && ! initialising)
        return;

    if (auto* state = effective->getState (effective->currentState))
        state->perform (shouldBeMuted ? (juce::uint8) 0 : effective->currentValue);

    effective->muted = shouldBeMuted;

    SwEngineView::get().updateAllPedals();
}

void SwControlCfg::applyInitialValue()
{
    // A linked control takes its value and state from its target, so it applies neither.
    if (linked)
        return;

    if (auto* state = getState (0))
        state->perform (initValue);
    currentValue = initValue;
}

void SwControlCfg::applyInitialState()
{
    if (linked)
        return;

    // An initial state beyond the list is reset to 0 and stays so.
    const int count = (int) states.size();
    if (initState >= count)
        initState = 0;

    if (count < 2)
        return;

    // Example: with 3 states and initState 0, state 2 is made current and sent a press (1) and a
    // release (0), then state 0 becomes current. The previous state is current while it performs.
    const int previous = initState == 0 ? count - 1 : initState - 1;
    currentState = (juce::uint8) previous;
    states[(size_t) previous]->perform (1);
    states[(size_t) previous]->perform (0);
    currentState = initState;
}

void SwControlCfg::setLinked (bool shouldBeLinked)
{
    // The generation moves even when nothing changes.
    linksChanged();
    if (linked == shouldBeLinked)
        return;

    if (! shouldBeLinked)
    {
        // Unlinking gives the control one blank state, because it held none while linked.
        addDefaultState();
        linked = false;
        linkPatch = nullptr;
        linkControl = nullptr;
        linkPatchNumber = 0;
        linkControlId = -1;
        return;
    }

    // Linking drops the own states. If anything below fails, the control stays linked with noPatch
    // and no target.
    removeAllStates();
    linked = true;
    linkPatch = nullptr;
    linkControl = nullptr;
    linkPatchNumber = SwEngine::noPatch;
    linkControlId = -1;

    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    const SwPatch* ownPatch = engine->findPatchOfControl (this);
    const int id = ownPatch != nullptr ? ownPatch->getControlId (this) : -1;
    if (id < 0)
        return;

    std::map<juce::uint16, std::vector<int>> candidates;
    if (! engine->collectLinkCandidates (id, candidates, ownPatch) || candidates.empty())
        return;

    // The candidate map is ordered by patch number, so the lowest patch and its first listed
    // control id are chosen.
    const auto& first = *candidates.begin();
    if (first.second.empty())
        return;

    linkPatchNumber = first.first;
    linkControlId = first.second.front();
    resolveLink();
}

void SwControlCfg::setLinkPatch (int patchIndex)
{
    linksChanged();
    if (! linked)
        return;

    auto* engine = SwEngine::getInstance (false);
    // An unknown patch index leaves the link with noPatch and no target.
    linkPatch = engine != nullptr ? engine->getPatch (patchIndex) : nullptr;
    linkControl = nullptr;
    linkPatchNumber = linkPatch != nullptr ? (juce::uint16) patchIndex : SwEngine::noPatch;
    linkControlId = -1;

    if (linkPatch == nullptr)
        return;

    // The kind of control to link to is this control's own kind.
    const SwPatch* ownPatch = engine->findPatchOfControl (this);
    int id = ownPatch != nullptr ? ownPatch->getControlId (this) : -1;
    if (id < 0)
        return;

    std::map<juce::uint16, std::vector<int>> candidates;
    // Candidates are gathered with no patch passed, and only those in the chosen patch are used;
    // the first id listed there becomes the target.
    engine->collectLinkCandidates (id, candidates, nullptr);
    const auto it = candidates.find ((juce::uint16) patchIndex);
    if (it == candidates.end() || it->second.empty())
        return;

    setLinkControl (it->second.front());
}

void SwControlCfg::setLinkControl (int id)
{
    linksChanged();
    if (! linked)
        return;

    // An id the linked patch does not have leaves no target and stores -1.
    linkControl = linkPatch != nullptr ? linkPatch->getControl (id) : nullptr;
    linkControlId = linkControl != nullptr ? id : -1;
}

bool SwControlCfg::resolveLink()
{
    linksChanged();
    // An unlinked control counts as resolved.
    if (! linked)
        return true;

    auto* engine = SwEngine::getInstance (false);
    linkPatch = engine != nullptr ? engine->getPatch (linkPatchNumber) : nullptr;
    linkControl = linkPatch != nullptr ? linkPatch->getControl (linkControlId) : nullptr;
    return linkPatch != nullptr && linkControl != nullptr;
}

juce::uint16 SwControlCfg::getLinkPatchIndex() const
{
    if (! linked)
        return 0;

    // An unresolved link keeps the number it was read with, so writing it again loses nothing.
    if (linkPatch == nullptr)
        return linkPatchNumber;

    // A resolved link reports the patch's current index, so moving patches is reflected when
    // writing; a patch no longer in the engine gives noPatch.
    auto* engine = SwEngine::getInstance (false);
    const int index = engine != nullptr ? engine->indexOfPatch (linkPatch) : -1;
    return index < 0 ? SwEngine::noPatch : (juce::uint16) index;
}

int SwControlCfg::getLinkControlId() const
{
    if (! linked)
        return -1;

    if (linkPatch == nullptr || linkControl == nullptr)
        return linkControlId;

    // A resolved link reports the target's current id within its patch.
    return linkPatch->getControlId (linkControl);
}

void SwControlCfg::writeXml (juce::XmlElement& item) const
{
    item.setAttribute (label1AttributeId, label1);
    item.setAttribute (label2AttributeId, label2);
    SwXml::setColour (item, colourAttributeId, colour);
    SwXml::setInt (item, initStateAttributeId, (int) initState);
    SwXml::setInt (item, initValueAttributeId, (int) initValue);
    SwXml::setInt (item, linkedAttributeId, linked ? 1 : 0);
    SwXml::setInt (item, linkPatchAttributeId, (int) getLinkPatchIndex());
    SwXml::setInt (item, linkControlAttributeId, getLinkControlId());
    SwXml::setInt (item, stateAffectsActionsAttributeId, stateAffectsActions ? 1 : 0);

    // A linked control writes its link attributes but no states.
    if (linked)
        return;

    for (const auto* state : states)
        item.addChildElement (state->createXml());
}

bool SwControlCfg::readXml (bool isFootswitch, const juce::XmlElement& item, juce::uint16 patchOffset)
{
    linksChanged();
    // Documents of version 1 use the older label names. From version 2 on, state_affects_actions
    // must also be present.
    const bool oldNames = documentVersion == 1;
    const bool newRequirements = documentVersion >= 2;

    if (! SwXml::readText (item, oldNames ? oldLabel1Attribute : label1Attribute, label1)
        || ! SwXml::readText (item, oldNames ? oldLabel2Attribute : label2Attribute, label2)
        || ! SwXml::readColour (item, colourAttribute, colour)
        || ! SwXml::readUInt8 (item, initStateAttribute, SwXml::byteField, initState)
        || ! SwXml::readUInt8 (item, initValueAttribute, SwaMidi::dataByteField, initValue)
        || ! SwXml::readBool (item, linkedAttribute, linked))
        return false;

    juce::uint16 storedPatch = 0;
    if (! SwXml::readUInt16 (item, linkPatchAttribute, SwXml::wordField, storedPatch)
        || ! SwXml::readInt (item, linkControlAttribute, linkControlField, linkControlId))
        return false;

    // 65535 names no patch, and stays so whatever the offset.
    linkPatchNumber = storedPatch == SwEngine::noPatch ? SwEngine::noPatch
                                                       : (juce::uint16) (storedPatch + patchOffset);
    // Pointers are cleared here; resolveLink sets them once every patch is loaded.
    linkPatch = nullptr;
    linkControl = nullptr;

    // Reset before reading, so a document that may omit the attribute does not keep an earlier
    // value.
    stateAffectsActions = false;
    if (! SwXml::readBool (item, stateAffectsActionsAttribute, stateAffectsActions) && newRequirements)
        return false;

    if (auto* engine = SwEngine::getInstance (false))
        engine->addColour (&engine->controlColours, colour);

    for (auto* child : item.getChildIterator())
    {
        if (! SwXml::hasTag (*child, SwControlState::xmlTag))
            continue;

        // More state children than maxStates fails the whole read.
        if ((int) states.size() >= maxStates)
            return false;

        auto* state = new SwControlState();
        // The state is added before it is read, so one that fails to read is still owned and
        // deleted with the control.
        states.push_back (state);
        if (! state->readXml (isFootswitch, *child, patchOffset))
            return false;
    }

    // A control that is not a link always has a state to perform and show.
    if (! linked && states.empty())
        addDefaultState();

    // States read here are appended to any already held, and the first state becomes current.
    currentState = 0;
    return true;
}
