/*
 * Rebuilds the editor's four property panels and enables each panel's command buttons from the
 * editor's current selection. Each build method gathers new rows in a local array only when the
 * selection it depends on exists. It then hands the array to fillPanel, which empties the panel
 * first, so the old rows are discarded; an empty array leaves the panel showing its message. Every
 * method here returns at once while the editor has no content component, so they can be called
 * before the window exists. The state and action panels can only be edited for an editable
 * control.
 */
#include "editor/SwEditor.h"

#include "editor/EditorProperty.h"
#include "editor/JEditorActions.h"
#include "editor/JEditorContentComponent.h"
#include "editor/JEditorControls.h"
#include "editor/JEditorPatches.h"
#include "editor/JEditorStates.h"
#include "editor/SwPropertyRows.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwPatch.h"

// The editor's property panels and the enabling of its command buttons.

namespace
{
// Labels of the patch, control and state rows.
const char* const nameLabel = "name";
const char* const levelLabel = "level";
const char* const colourLabel = "color";
const char* const commentLabel = "comment";
const char* const aliasLabel = "is an alias";
const char* const ofPatchLabel = "of patch";
const char* const ofControlLabel = "of control";
const char* const primaryLabel = "primary label";
const char* const secondaryLabel = "secondary label";
const char* const initialStateLabel = "initial state";
const char* const actionsSeeStateLabel = "actions see state";
const char* const initialValueLabel = "initial value";
const char* const stateLabelText = "label";

// The length limits are passed as maxChars: names and labels take 32 characters, a comment 1024.
// The comment row also gets a preferred height of 250 pixels instead of singleLine, which makes it
// a multi-line row.
constexpr int labelLength = 32;
constexpr int commentLength = 1024;
constexpr int commentHeight = 250;

/** Empties the panel and hands it the rows; a panel without rows shows its message. */
void fillPanel (SwPropertyPanel& panel, const juce::Array<juce::PropertyComponent*>& rows)
{
    panel.clear();
    // The message is set again on each fill because clear() runs first.
    panel.setMessageWhenEmpty (SwEditor::emptyPanelMessage);

    // An empty section would count as content and hide the message.
    if (! rows.isEmpty())
        panel.addProperties (rows);

    // SwPropertyPanel paints the message only while it has no rows, so a repaint is needed to show
    // or hide it after the rows change.
    panel.repaint();
}

// Every editor text row passes an empty allowed-character list; only the label, length, height and
// property id differ.
juce::PropertyComponent* textRow (const char* label, int maxChars, int height, int id)
{
    return SwPropertyRows::createTextRow (label, maxChars, {}, height, id);
}
} // namespace

//==============================================================================
void SwEditor::buildPatchProperties()
{
    if (contentComponent == nullptr)
        return;

    juce::Array<juce::PropertyComponent*> rows;
    auto* engine = SwEngine::getInstance (false);

    // Without an engine or a selected patch the array stays empty, and the panel shows its
    // message.
    if (engine != nullptr && getSelectedPatch() != nullptr)
    {
        rows.add (textRow (nameLabel, labelLength, SwPropertyRows::singleLine, EditorProperty::patchName));
        rows.add (SwPropertyRows::createChoiceRow (levelLabel, EditorProperty::patchLevel));
        // The engine is the colour-set owner, and the row picks from the engine's patch colour
        // set; the control and state rows below do the same with their own sets.
        rows.add (SwPropertyRows::createColourRow (colourLabel, EditorProperty::patchColour, *engine, engine->patchColours));
        rows.add (textRow (commentLabel, commentLength, commentHeight, EditorProperty::patchComment));
    }

    fillPanel (*contentComponent->patchesPanel->propertyPanel, rows);
}

void SwEditor::buildControlProperties()
{
    if (contentComponent == nullptr)
        return;

    juce::Array<juce::PropertyComponent*> rows;
    auto* engine = SwEngine::getInstance (false);

    if (engine != nullptr && selectedControl != nullptr)
    {
        rows.add (SwPropertyRows::createChoiceRow (aliasLabel, EditorProperty::isAlias));

        // A linked control shows only which patch and control it stands for; the labels, colour
        // and initial value rows appear only for a control that is not linked.
        if (selectedControl->linked)
        {
            rows.add (SwPropertyRows::createChoiceRow (ofPatchLabel, EditorProperty::linkPatch));
            rows.add (SwPropertyRows::createChoiceRow (ofControlLabel, EditorProperty::linkControl));
        }
        else
        {
            rows.add (textRow (primaryLabel, labelLength, SwPropertyRows::singleLine, EditorProperty::controlLabel1));
            rows.add (textRow (secondaryLabel, labelLength, SwPropertyRows::singleLine, EditorProperty::controlLabel2));
            rows.add (SwPropertyRows::createColourRow (colourLabel, EditorProperty::controlColour, *engine, engine->controlColours));

            // A footswitch gets initial-state rows, and only when it has two or more states; any
            // other control gets an initial value row instead.
            if (isFootswitchSelected())
            {
                // With a single state there is nothing to start in, and nothing to see.
                if (selectedControl->getNumStates() >= 2)
                {
                    rows.add (SwPropertyRows::createChoiceRow (initialStateLabel, EditorProperty::initialState));
                    rows.add (SwPropertyRows::createChoiceRow (actionsSeeStateLabel, EditorProperty::actionsSeeState));
                }
            }
            else
            {
                rows.add (SwPropertyRows::createChoiceRow (initialValueLabel, EditorProperty::initialValue));
            }
        }
    }

    fillPanel (*contentComponent->controlsPanel->propertyPanel, rows);
}

void SwEditor::buildStateProperties()
{
    if (contentComponent == nullptr)
        return;

    juce::Array<juce::PropertyComponent*> rows;
    auto* engine = SwEngine::getInstance (false);

    // A control with a single state gets no state rows, even when that state is selected.
    if (engine != nullptr && selectedControl != nullptr && selectedControl->getNumStates() >= 2
        && selectedState != nullptr)
    {
        rows.add (textRow (stateLabelText, labelLength, SwPropertyRows::singleLine, EditorProperty::stateLabel));
        rows.add (SwPropertyRows::createColourRow (colourLabel, EditorProperty::stateColour, *engine, engine->stateColours));
    }

    auto& panel = *contentComponent->statesPanel->propertyPanel;
    fillPanel (panel, rows);
    // An empty panel is always left enabled; with rows, it is enabled only while the selected
    // control is editable.
    panel.setEnabled (! rows.isEmpty() ? isEditableControl() : true);
}

void SwEditor::buildActionProperties()
{
    if (contentComponent == nullptr)
        return;

    juce::Array<juce::PropertyComponent*> rows;

    // The selected action supplies its own rows; without a selected control and action, the panel
    // shows its message.
    if (selectedControl != nullptr && selectedAction != nullptr)
        selectedAction->createPropertyComponents (rows);

    auto& panel = *contentComponent->actionsPanel->propertyPanel;
    fillPanel (panel, rows);
    panel.setEnabled (! rows.isEmpty() ? isEditableControl() : true);
}

//==============================================================================
void SwEditor::updatePatchButtons()
{
    if (contentComponent == nullptr)
        return;

    auto& panel = *contentComponent->patchesPanel;
    auto* engine = SwEngine::getInstance (false);
    const bool current = getSelectedPatch() != nullptr;
    const int count = getNumPatches();

    // New, duplicate and paste all need room for another patch.
    panel.newButton->setEnabled (canAddPatch());
    panel.duplicateButton->setEnabled (current && canAddPatch());
    panel.copyButton->setEnabled (current);
    panel.cutButton->setEnabled (current);
    panel.pasteButton->setEnabled (clipboard<PATCH_CLIPBOARD_ITEM>().canPaste (1, true, 2) && canAddPatch());
    // Delete and clear need at least two patches, so at least one patch always remains.
    panel.deleteButton->setEnabled (current && count >= 2);
    panel.clearButton->setEnabled (count >= 2);
    // Move up is off for the first patch, index 0.
    panel.moveUpButton->setEnabled (current && engine != nullptr && engine->currentPatch != 0);
    panel.moveDownButton->setEnabled (canMovePatchDown());
}

void SwEditor::updateControlButtons()
{
    if (contentComponent == nullptr)
        return;

    auto& panel = *contentComponent->controlsPanel;
    const bool selected = selectedControl != nullptr;
    // The first clipboard item is read only when it can be pasted. Its switchId then checks that
    // the control's switch has room.
    auto* item = clipboard<CONTROL_CLIPBOARD_ITEM>().canPaste (1, true, 2)
                     ? CClipboardMgr<CONTROL_CLIPBOARD_ITEM>::getFirstItem()
                     : nullptr;

    // New checks with -1, and duplicate checks the switch of the selected control.
    panel.newButton->setEnabled (canAddControl (-1));
    panel.duplicateButton->setEnabled (selected && canAddControl (selectedSwitch));
    panel.copyButton->setEnabled (selected);
    panel.cutButton->setEnabled (selected);
    panel.deleteButton->setEnabled (selected);
    panel.swapButton->setEnabled (selected);
    panel.pasteButton->setEnabled (item != nullptr && canAddControl (item->switchId));
    panel.clearButton->setEnabled (getNumControls() >= 1);
}

void SwEditor::updateStateButtons()
{
    if (contentComponent == nullptr)
        return;

    auto& panel = *contentComponent->statesPanel;
    const bool editable = isEditableControl();
    const bool footswitch = isFootswitchSelected();
    const bool selected = selectedState != nullptr;
    // The && keeps selectedControl from being read unless the control is editable. Cut, delete and
    // clear need more than one state, so a control keeps at least one.
    const bool several = editable && selectedControl->getNumStates() > 1;

    // A control's states are limited: adding stops at the last one its state index can name.
    panel.newButton->setEnabled (canAddState());
    panel.duplicateButton->setEnabled (canAddState() && selected);
    // Only a footswitch's states can be copied.
    panel.copyButton->setEnabled (editable && footswitch && selected);
    panel.pasteButton->setEnabled (canAddState() && selected && clipboard<STATE_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    panel.cutButton->setEnabled (several && selected);
    panel.deleteButton->setEnabled (several && selected);
    panel.clearButton->setEnabled (several);
    // Move up is off for the first state, index 0.
    panel.moveUpButton->setEnabled (editable && selectedStateIndex > 0);
    panel.moveDownButton->setEnabled (editable && canMoveStateDown());
}

void SwEditor::updateActionButtons()
{
    if (contentComponent == nullptr)
        return;

    auto& panel = *contentComponent->actionsPanel;
    const bool editable = isEditableControl();
    const bool footswitch = isFootswitchSelected();
    const bool stateSelected = selectedState != nullptr;
    const bool actionSelected = selectedAction != nullptr;
    // selectedState is read only after the null check in the same expression.
    const bool hasActions = stateSelected && ! selectedState->actions.empty();

    // A new action or a paste needs only a selected state; the other edit buttons need a selected
    // action.
    panel.newButton->setEnabled (editable && stateSelected);
    panel.duplicateButton->setEnabled (editable && actionSelected);
    panel.copyButton->setEnabled (editable && actionSelected);
    panel.cutButton->setEnabled (editable && actionSelected);
    panel.deleteButton->setEnabled (editable && actionSelected);
    panel.pasteButton->setEnabled (editable && stateSelected && clipboard<ACTION_CLIPBOARD_ITEM>().canPaste (1, true, 2));
    panel.clearButton->setEnabled (editable && hasActions);
    panel.moveUpButton->setEnabled (editable && selectedActionIndex > 0);
    panel.moveDownButton->setEnabled (editable && canMoveActionDown());
    // Testing runs only for a footswitch: one selected action, or all actions of the selected
    // state when it has any.
    panel.testSingleButton->setEnabled (editable && footswitch && actionSelected);
    panel.testAllButton->setEnabled (editable && footswitch && hasActions);
}
