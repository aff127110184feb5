/*
 * Maps a choice row's list positions to model values and moves values between the row's combo box
 * and the selected document object. refresh() empties the list and has buildList() fill choices
 * and indexToValue. It then copies choices into the row's own combo box, with each item id one
 * above its position, and selects the position of the value that readValue() returns. A pick made
 * by the user comes back through the combo box's onChange to setIndex(), which looks up the value
 * and routes it: navigation ids go to the engine, isAlias goes through a confirmation, and every
 * other id goes to writeValue(). readValue() and writeValue() share findByteField() for the 8-bit
 * fields and handle the remaining ids case by case.
 */
#include "editor/EPC_Choice.h"

#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwExecutionStage.h"
#include "engine/SwPatch.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwamCCContinuos.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamChannelPressure.h"
#include "engine/SwamNote.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExContinuos.h"
#include "framework/CUserQuestions.h"

// The row itself: its list positions and values, reading and writing the field of its id.
// The lists are built in EPC_ChoiceLists.cpp.

const char* const EPC_Choice::aliasTitle = "Converting control into a link...";
// The question is assembled as aliasMessageStart, then the action count, then aliasMessageEnd;
// with 3 actions it begins "This control currently defines 3 actions.".
const char* const EPC_Choice::aliasMessageStart = "This control currently defines ";
const char* const EPC_Choice::aliasMessageEnd =
    " actions.\nIf you convert the control into a link, they will be deleted.\nDo you confirm the conversion?";

EPC_Choice::EPC_Choice (const juce::String& name, int id)
    : EditorProperty (id),
      juce::ChoicePropertyComponent (name)
{
    publishId (*this);
}

EPC_Choice::~EPC_Choice() = default;

// A position with no map entry yields -1. This covers separators added without mapsToNone and
// positions past the end of the list.
int EPC_Choice::getValueForIndex (int index) const
{
    const auto found = indexToValue.find (index);
    return found != indexToValue.end() ? found->second : -1;
}

// The map is keyed by position, so finding a value takes a linear scan. In the navigation lists,
// value -1 sits at both position 0 ("none") and position 1 (the separator), so it resolves to 0.
int EPC_Choice::getIndexForValue (int fieldValue) const
{
    // The map is ordered by index: the first match is the lowest.
    for (const auto& [index, mapped] : indexToValue)
        if (mapped == fieldValue)
            return index;
    return -1;
}

//==============================================================================
void EPC_Choice::refresh()
{
    // The combo box is added and wired only on the first refresh; later refreshes reuse it.
    if (! comboBoxShown)
    {
        comboBoxShown = true;
        comboBox.setEditableText (false);
        addAndMakeVisible (comboBox);
        resized();

        comboBox.onChange = [this] {
            // Item ids are positions plus one because JUCE reserves id 0 for "nothing selected".
            // That id gives -1, which is never a map key, so setIndex ignores it. Choosing the
            // position already stored writes nothing.
            const int newIndex = comboBox.getSelectedId() - 1;
            if (newIndex != getIndex())
                setIndex (newIndex);
        };
    }

    // Nothing reaches setIndex while the list is rebuilt.
    comboBox.clear (juce::dontSendNotification);
    // choices and indexToValue are emptied together, so the positions buildList() assigns start at
    // 0 and match the map keys.
    choices.clear();
    indexToValue.clear();

    buildList();

    // A MIDI action that names no target would show none here and send nothing: it takes the
    // first target, as a new action does, so that the row shows what the action will do.
    // Nothing the user edited: the document is not marked changed.
    if (propertyId == targetName && ! indexToValue.empty())
        if (int fieldValue = 0; readValue (fieldValue) && getIndexForValue (fieldValue) < 0)
            writeValue (getValueForIndex (0));

    // Empty texts come from addSeparator and become separator lines without an item id. Positions
    // after a separator keep their own numbers, so item id i + 1 still matches position i.
    for (int i = 0; i < choices.size(); ++i)
    {
        if (choices[i].isEmpty())
            comboBox.addSeparator();
        else
            comboBox.addItem (choices[i], i + 1);
    }

    // A stored value that the list does not offer makes getIndex() return -1, which becomes id 0
    // and leaves no item selected.
    comboBox.setSelectedId (getIndex() + 1, juce::dontSendNotification);
}

int EPC_Choice::getIndex() const
{
    int fieldValue = 0;
    return readValue (fieldValue) ? getIndexForValue (fieldValue) : -1;
}

void EPC_Choice::setIndex (int newIndex)
{
    const auto found = indexToValue.find (newIndex);
    // Positions without a value, such as plain separators, are ignored.
    if (found == indexToValue.end())
        return;

    const int fieldValue = found->second;

    // Navigation rows keep their setting in the engine and bypass writeValue. reportChange() is
    // not called for them.
    if (getNavigationFunction (propertyId) != 0)
    {
        // The navigation set-up is the engine's: these rows work without any editor.
        setNavigationFootswitch (propertyId, fieldValue);
        return;
    }

    // writeValue has no case for isAlias. Linking goes through setLinked and may need the user's
    // consent first.
    if (propertyId == isAlias)
    {
        auto* control = getSelectedControl();
        if (control == nullptr)
            return;

        // Consent is asked only when an unlinked control is turned into a link. Turning a link
        // off, or choosing "yes" again on a control that is already linked, goes through without a
        // question.
        if (fieldValue == 1 && ! control->linked && ! confirmLinking (*control))
        {
            // On refusal the combo box is set back to the stored value without notification, so
            // onChange does not fire again.
            comboBox.setSelectedId (getIndex() + 1, juce::dontSendNotification);
            return;
        }

        control->setLinked (fieldValue == 1);
        reportChange();
        return;
    }

    // A refused write restores the combo box to the stored value. A write is refused when the
    // object is missing, the target position is out of range, or the datum size is rejected.
    if (writeValue (fieldValue))
        reportChange();
    else
        comboBox.setSelectedId (getIndex() + 1, juce::dontSendNotification);
}

bool EPC_Choice::confirmLinking (const SwControlCfg& control)
{
    // Actions are summed over all of the control's own states. For example, states holding 2 and 3
    // actions give 5 in the message. A total of 0 means nothing would be lost, so no question is
    // asked.
    int actions = 0;
    for (const auto* state : control.getOwnStates())
        actions += (int) state->actions.size();

    if (actions == 0)
        return true;

    return CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, aliasTitle,
                                              aliasMessageStart + juce::String (actions) + aliasMessageEnd);
}

//==============================================================================
juce::uint8* EPC_Choice::findByteField() const
{
    // Only ids backed by a juce::uint8 member appear here, so writeValue can store any of them
    // through one pointer. Where a case covers two ids, propertyId picks the member.
    switch (propertyId)
    {
        case patchLevel:
            if (auto* patch = getSelectedPatch())
                return &patch->level;
            break;

        case initialState:
        case initialValue:
            if (auto* control = getSelectedControl())
                return propertyId == initialState ? &control->initState : &control->initValue;
            break;

        case performWhen:
            if (auto* stage = getSelectedActionAs<SwExecutionStage>())
                return &stage->stage;
            break;

        case muteSwitch:
            if (auto* mute = getSelectedActionAs<SwaMute>())
                return &mute->switchValue;
            break;

        case program:
            if (auto* change = getSelectedActionAs<SwamProgramChange>())
                return &change->program;
            break;

        case controllerValue:
            if (auto* fixed = getSelectedActionAs<SwamCCFixed>())
                return &fixed->value;
            break;

        case controllerMinValue:
        case controllerMaxValue:
            if (auto* continuous = getSelectedActionAs<SwamCCContinuos>())
                return propertyId == controllerMinValue ? &continuous->minValue : &continuous->maxValue;
            break;

        case controller:
            if (auto* change = getSelectedActionAs<SwamControlChange>())
                return &change->controller;
            break;

        case noteVelocity:
        case noteNumber:
            if (auto* note = getSelectedActionAs<SwamNote>())
                return propertyId == noteVelocity ? &note->velocity : &note->noteNumber;
            break;

        case pressureMinValue:
        case pressureMaxValue:
            if (auto* pressure = getSelectedActionAs<SwamChannelPressure>())
                return propertyId == pressureMinValue ? &pressure->minValue : &pressure->maxValue;
            break;

        default:
            break;
    }

    // This is also reached when the selected action is not of the type that the id expects.
    return nullptr;
}

bool EPC_Choice::readValue (int& fieldValue) const
{
    // give stores the value and returns true, so each case can report success with a single
    // return.
    const auto give = [&fieldValue] (int read) {
        fieldValue = read;
        return true;
    };

    // Ids are tried in the same order as in writeValue: footswitch conditions first, then
    // navigation ids, then the 8-bit fields, and last the remaining ids.
    const int footswitch = SwAction::getFootswitchForPropertyId (propertyId);
    if (footswitch > 0)
    {
        auto* action = getSelectedAction();
        if (action == nullptr)
            return false;
        fieldValue = action->getFootswitchCondition (footswitch); // "any" reads -1
        return true;
    }

    if (const int function = getNavigationFunction (propertyId); function != 0)
    {
        auto* engine = SwEngine::getInstance (false);
        // When no engine instance is returned, the read fails and the row selects nothing.
        if (engine == nullptr)
            return false;
        fieldValue = engine->getNavigationControl (function);
        return true;
    }

    if (const auto* field = findByteField())
        return give (*field);

    switch (propertyId)
    {
        case isAlias:
        case actionsSeeState:
            if (auto* control = getSelectedControl())
                return give ((propertyId == isAlias ? control->linked : control->stateAffectsActions) ? 1 : 0);
            break;

        case linkPatch:
        case linkControl:
            // Link fields are read only while the control is a link. Otherwise the read fails and
            // no item is selected.
            if (auto* control = getSelectedControl(); control != nullptr && control->linked)
            {
                fieldValue = propertyId == linkPatch ? (int) control->getLinkPatchIndex() : control->getLinkControlId();
                return true;
            }
            break;

        case goToPatch:
            if (auto* goTo = getSelectedActionAs<SwaGoTo>())
                return give (goTo->getPatchNumber());
            break;

        case mutePatch:
        case mutePedal:
            if (auto* mute = getSelectedActionAs<SwaMute>())
                return give (propertyId == mutePatch ? (int) mute->getPatchNumber() : mute->pedal);
            break;

        case targetName:
            if (auto* midi = getSelectedActionAs<SwaMidi>())
            {
                auto* engine = SwEngine::getInstance (false);
                // The stored name becomes its position in the engine's current name list. A name
                // not in that list gives -1 while the read still returns true, and refresh() then
                // replaces it with the first target, value 0.
                fieldValue = engine != nullptr ? engine->getTargetNames().indexOf (midi->targetName) : -1;
                return true;
            }
            break;

        case sysExDatumSize:
            if (auto* sysEx = getSelectedActionAs<SwamSysExContinuos>())
                return give (sysEx->holder.datumSize);
            break;

        default:
            break;
    }

    return false;
}

bool EPC_Choice::writeValue (int fieldValue)
{
    const int footswitch = SwAction::getFootswitchForPropertyId (propertyId);
    if (footswitch > 0)
    {
        auto* action = getSelectedAction();
        if (action == nullptr)
            return false;
        // Masking keeps 16 bits: -1 & 0xFFFF is 65535, while state numbers 0 and up pass through
        // unchanged.
        action->setFootswitchCondition (footswitch, fieldValue & 0xFFFF); // -1 is "any"
        return true;
    }

    if (auto* field = findByteField())
    {
        // Fields of 8 bits take the value's low 8 bits.
        *field = (juce::uint8) (fieldValue & 0xFF);
        return true;
    }

    switch (propertyId)
    {
        case actionsSeeState:
            if (auto* control = getSelectedControl())
            {
                // Any value other than 1 clears the flag.
                control->stateAffectsActions = fieldValue == 1;
                return true;
            }
            break;

        case linkPatch:
        case linkControl:
            if (auto* control = getSelectedControl(); control != nullptr && control->linked)
            {
                // The patch index is masked to 16 bits, the width of the patch keys that
                // buildLinkPatchList offers.
                if (propertyId == linkPatch)
                    control->setLinkPatch (fieldValue & 0xFFFF);
                else
                    control->setLinkControl (fieldValue);
                return true;
            }
            break;

        case goToPatch:
            if (auto* goTo = getSelectedActionAs<SwaGoTo>())
            {
                // The go-to pseudo-numbers 65531 to 65535 fit within the 16 bits kept here.
                goTo->setPatchNumber (fieldValue & 0xFFFF);
                return true;
            }
            break;

        case mutePatch:
            if (auto* mute = getSelectedActionAs<SwaMute>())
            {
                mute->setPatchNumber (fieldValue & 0xFFFF); // and the first pedal of that patch
                return true;
            }
            break;

        case mutePedal:
            if (auto* mute = getSelectedActionAs<SwaMute>())
            {
                // The whole int is stored; the values offered are the pedal entries from
                // collectPedalControls.
                mute->pedal = fieldValue;
                return true;
            }
            break;

        case targetName:
            if (auto* midi = getSelectedActionAs<SwaMidi>())
            {
                // The names as they are now: the list may be older than a target's renaming.
                auto* engine = SwEngine::getInstance (false);
                const auto names = engine != nullptr ? engine->getTargetNames() : juce::StringArray();
                // A negative or stale position fails the write, and setIndex then restores the
                // combo box.
                if (! juce::isPositiveAndBelow (fieldValue, names.size()))
                    return false;
                midi->targetName = names[fieldValue];
                return true;
            }
            break;

        case sysExDatumSize:
            if (auto* sysEx = getSelectedActionAs<SwamSysExContinuos>())
                return sysEx->setDatumSize (fieldValue);
            break;

        default:
            break;
    }

    return false;
}
