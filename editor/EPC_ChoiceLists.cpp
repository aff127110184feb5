/*
 * Builds the list of each choice row. buildList() chooses the list by property id and appends
 * texts to choices through addItem, which records each text's position as a key in indexToValue.
 * Footswitch-condition ids and navigation ids are handled before the switch. Most other ids get
 * fixed items or number ranges, while the link, go-to, mute and target lists are read from the
 * engine's current document on every call. Separators are empty texts, and only those added with
 * mapsToNone carry a value.
 */
#include "editor/EPC_Choice.h"

#include "editor/SwEditor.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "engine/SwaMute.h"
#include "framework/CPaintText.h"

// The lists of the choice rows: their texts, in order, and the model value of each.

const char* const EPC_Choice::yesText = "yes";
const char* const EPC_Choice::noText = "no";
const char* const EPC_Choice::noCandidatesText = "no (n/a)";
const char* const EPC_Choice::isLinkedText = "no (is linked)";
const char* const EPC_Choice::pressedText = "pressed";
const char* const EPC_Choice::releasedText = "released";
const char* const EPC_Choice::higherInLevelText = "higher in level";
const char* const EPC_Choice::lastVisitedText = "last visited";
const char* const EPC_Choice::nextVisitedText = "next visited";
const char* const EPC_Choice::previousInListText = "previous in list";
const char* const EPC_Choice::nextInListText = "next in list";
const char* const EPC_Choice::itemSeparator = " - ";
const char* const EPC_Choice::thisPatchSuffix = " (this)";
const char* const EPC_Choice::muteText = "mute";
const char* const EPC_Choice::unmuteText = "unmute";
const char* const EPC_Choice::oneByteText = "1 byte";
const char* const EPC_Choice::twoBytesText = "2 bytes";
const char* const EPC_Choice::anyStateText = "any";
const char* const EPC_Choice::noFootswitchText = "none";
const char* const EPC_Choice::footswitchPrefix = "Footswitch ";

namespace
{
// This is the top of a 7-bit MIDI data byte: lists of data values run from 0 to 127, which is 128
// items.
constexpr int maxDataValue = 127;

// A state's label follows its number: "#2 (lead)".
const char* const labelOpen = " (";
const char* const labelClose = ")";

/** The navigation pseudo-numbers of a go-to, from "higher in level" (65535) down to "next
    in list" (65531). */
constexpr int higherInLevelNumber = 0xFFFF;

/** "3 - Name" */
juce::String patchItemText (const SwEngine& engine, int index)
{
    // A missing patch still yields the number and the separator, e.g. "3 - ".
    const auto* patch = engine.getPatch (index);
    return juce::String (index) + EPC_Choice::itemSeparator + (patch != nullptr ? patch->name : juce::String());
}

/** The control id of the editor's selected control in the selected patch, -1 for none. */
int selectedControlId (const SwPatch* patch, const SwControlCfg* control)
{
    return patch != nullptr && control != nullptr ? patch->getControlId (control) : -1;
}
} // namespace

void EPC_Choice::addItem (const juce::String& text, int fieldValue)
{
    // The key is taken before add(), so it equals the new item's position. With two items already
    // present, the third gets key 2.
    indexToValue[choices.size()] = fieldValue;
    choices.add (CPaintText::cut (text));
}

void EPC_Choice::addSeparator (bool mapsToNone)
{
    // Without mapsToNone the separator's position has no map entry, so getValueForIndex gives -1
    // and setIndex ignores it.
    if (mapsToNone)
        indexToValue[choices.size()] = -1;
    choices.add ({});
}

void EPC_Choice::addNumbers (int first, int last)
{
    // Both ends are included: addNumbers(0, 31) adds 32 items whose values equal their positions.
    for (int n = first; n <= last; ++n)
        addItem (juce::String (n), n);
}

void EPC_Choice::buildList()
{
    // Footswitch-condition ids come first, as they do in readValue and writeValue.
    if (const int footswitch = SwAction::getFootswitchForPropertyId (propertyId); footswitch > 0)
    {
        buildConditionList (footswitch);
        return;
    }

    if (getNavigationFunction (propertyId) != 0)
    {
        // Positions 0 and 1 both map to -1: the "none" item and the separator after it. Footswitch
        // items start at position 2.
        addItem (noFootswitchText, -1);
        addSeparator (true);
        for (int footswitch = SwPatch::firstFootswitchId; footswitch <= SwPatch::lastFootswitchId; ++footswitch)
            addItem (footswitchPrefix + juce::String (footswitch), footswitch);
        return;
    }

    switch (propertyId)
    {
        case patchLevel:
            addNumbers (0, maxLevel);
            break;

        case initialState:
            // Without a selected control the list stays empty and the row selects nothing.
            if (auto* control = getSelectedControl())
                for (int i = 0; i < control->getNumStates(); ++i)
                    addItem (SwEngine::getStateText (i), i);
            break;

        // A pedal's range may run either way (a pedal played backwards goes from 127 down to
        // 0): each end offers every value, whatever the other end holds.
        case initialValue:
        case program:
        case controllerValue:
        case noteVelocity:
        case controllerMinValue:
        case controllerMaxValue:
        case pressureMinValue:
        case pressureMaxValue:
            addNumbers (0, maxDataValue);
            break;

        case isAlias:          buildAliasList(); break;
        case linkPatch:        buildLinkPatchList(); break;
        case linkControl:      buildLinkControlList(); break;

        case actionsSeeState:
            // "yes" comes first although its value is 1, so position and value differ here:
            // position 0 holds 1 and position 1 holds 0.
            addItem (yesText, 1);
            addItem (noText, 0);
            break;

        case performWhen:
            addItem (pressedText, 1);
            addItem (releasedText, 0);
            break;

        case goToPatch:        buildGoToList(); break;
        case mutePatch:        buildMutePatchList(); break;
        case mutePedal:        buildMutePedalList(); break;

        case muteSwitch:
            addItem (muteText, 1);
            addItem (unmuteText, 0);
            break;

        case targetName:       buildTargetList(); break;

        case sysExDatumSize:
            // Values are byte counts, so no position equals its value: position 0 holds 1 and
            // position 1 holds 2.
            addItem (oneByteText, 1);
            addItem (twoBytesText, 2);
            break;

        case controller:
            for (int n = 0; n <= maxDataValue; ++n)
            {
                // Controllers without a General MIDI name show their number alone.
                const char* name = juce::MidiMessage::getControllerName (n);
                // A controller without a name still shows the separator after its number.
                addItem (juce::String (n) + itemSeparator + (name != nullptr ? juce::String (name) : juce::String()), n);
            }
            break;

        case noteNumber:
            for (int n = 0; n <= maxDataValue; ++n)
                addItem (juce::String (n) + itemSeparator + juce::MidiMessage::getMidiNoteName (n, true, true, 3), n);
            break;

        default:
            break;
    }
}

// "yes" and "no" are offered only when the control has somewhere to link to and nothing links to
// it. Otherwise a single item with value 0 is shown, and its text says why.
void EPC_Choice::buildAliasList()
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    auto* control = getSelectedControl();
    const int id = selectedControlId (patch, control);
    // With no engine or no selected control, the list stays empty.
    if (engine == nullptr || id < 0)
        return;

    std::map<juce::uint16, std::vector<int>> candidates;
    // When no candidate qualifies, the single item keeps value 0, so an unlinked control still
    // shows as selected.
    if (! engine->collectLinkCandidates (id, candidates, patch))
    {
        addItem (noCandidatesText, 0);
        return;
    }

    // A control that others link to cannot become a link itself: no chains of links.
    SwEngine::LinkReport linking;
    engine->collectDocumentLinksToControl (engine->indexOfPatch (patch), id, linking);
    if (! linking.empty())
    {
        addItem (isLinkedText, 0);
        return;
    }

    addItem (yesText, 1);
    addItem (noText, 0);
}

void EPC_Choice::buildLinkPatchList()
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    const int id = selectedControlId (patch, getSelectedControl());
    if (engine == nullptr || id < 0)
        return;

    std::map<juce::uint16, std::vector<int>> candidates;
    // The return value is not needed here: an empty map simply gives an empty list. Patches appear
    // in ascending index order, the key order of std::map.
    engine->collectLinkCandidates (id, candidates, patch);

    for (const auto& [index, ids] : candidates)
        addItem (patchItemText (*engine, index), index);
}

void EPC_Choice::buildLinkControlList()
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    auto* control = getSelectedControl();
    const int id = selectedControlId (patch, control);
    // Only a link has a link patch whose candidates can be looked up.
    if (engine == nullptr || id < 0 || ! control->linked)
        return;

    std::map<juce::uint16, std::vector<int>> candidates;
    engine->collectLinkCandidates (id, candidates, patch);

    // Only candidates of the patch the link currently points to are listed. After linkPatch
    // changes, the next refresh offers that patch's controls.
    const auto entry = candidates.find (control->getLinkPatchIndex());
    if (entry == candidates.end())
        return;

    for (const int candidate : entry->second)
        addItem (SwEditor::getSwitchText (candidate), candidate);
}

void EPC_Choice::buildGoToList()
{
    // Each pseudo-number is one below the one before it, so "last visited" is 65534 and "previous
    // in list" is 65532.
    addItem (higherInLevelText, higherInLevelNumber);
    addItem (lastVisitedText, higherInLevelNumber - 1);
    addItem (nextVisitedText, higherInLevelNumber - 2);
    addItem (previousInListText, higherInLevelNumber - 3);
    addItem (nextInListText, higherInLevelNumber - 4);
    // This separator has no value and cannot be chosen. Patches follow from position 6, after the
    // five pseudo-items and the separator.
    addSeparator();

    if (auto* engine = SwEngine::getInstance (false))
        for (int index = 0; index < engine->getNumPatches(); ++index)
            addItem (patchItemText (*engine, index), index);
}

void EPC_Choice::buildMutePatchList()
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    std::map<juce::uint16, std::vector<int>> pedals;
    // Only patches that collectPedalControls returns are listed, in ascending patch index.
    engine->collectPedalControls (pedals);

    // The editor's own patch is found by its index and marked with " (this)".
    const int selected = engine->indexOfPatch (getSelectedPatch());

    for (const auto& [index, ids] : pedals)
        addItem (patchItemText (*engine, index) + (index == selected ? thisPatchSuffix : ""), index);
}

void EPC_Choice::buildMutePedalList()
{
    auto* engine = SwEngine::getInstance (false);
    auto* mute = getSelectedActionAs<SwaMute>();
    if (engine == nullptr || mute == nullptr)
        return;

    std::map<juce::uint16, std::vector<int>> pedals;
    engine->collectPedalControls (pedals);

    // Pedals come from the patch that the mute action currently names. A patch with no entry gives
    // an empty list.
    const auto entry = pedals.find (mute->getPatchNumber());
    if (entry == pedals.end())
        return;

    for (const int pedal : entry->second)
        addItem (SwEditor::getSwitchText (pedal), pedal);
}

void EPC_Choice::buildTargetList()
{
    if (auto* engine = SwEngine::getInstance (false))
    {
        // Values are positions in the engine's name list; writeValue resolves them again against
        // the names current when it runs.
        const auto names = engine->getTargetNames();
        for (int i = 0; i < names.size(); ++i)
            addItem (names[i], i);
    }
}

void EPC_Choice::buildConditionList (int footswitch)
{
    // "any" (-1) comes first, then a separator without a value, so state k sits at position k + 2.
    addItem (anyStateText, -1);
    addSeparator();

    // The states of footswitch N in the action's own patch, which may not be the patch the
    // editor shows (the action of a link's target).
    auto* engine = SwEngine::getInstance (false);
    auto* action = getSelectedAction();
    if (engine == nullptr || action == nullptr)
        return;

    // Each lookup depends on the one before it. A missing state, control or patch stops the chain
    // and leaves only "any".
    const auto* state = engine->findStateOfAction (action);
    const auto* ownControl = state != nullptr ? engine->findControlOfState (state) : nullptr;
    const auto* patch = ownControl != nullptr ? engine->findPatchOfControl (ownControl) : nullptr;
    const auto* control = patch != nullptr ? patch->getControl (footswitch) : nullptr;
    if (control == nullptr)
        return;

    const auto& states = control->getStates();
    for (int k = 0; k < (int) states.size(); ++k)
    {
        const auto& label = states[(size_t) k]->label;
        // An unlabelled state shows the state text alone.
        addItem (SwEngine::getStateText (k) + (label.isNotEmpty() ? labelOpen + label + labelClose : juce::String()), k);
    }
}
