/*
 * Implements copy, paste and delete for four kinds of clipboard item (patches, controls, states
 * and actions), and reports which clipboard copies refer to a patch or control. Copying pushes a
 * new object into the list the clipboard manager passes in; that object is made by the copy
 * constructor or by clone(). Pasting reads only the front item and inserts a fresh copy of it, so
 * the same item can be pasted again. The collect methods write the links and actions of each
 * clipboard's first pasteable item into engine reports, tagging each record with its clipboard.
 * applyClipboardDependencies reads those tags afterwards and empties the clipboards that the
 * deletions touched.
 */
#include "editor/SwEditor.h"

#include "editor/SwEditorList.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "framework/CUserQuestions.h"

// The editor's four clipboards: what copying, pasting and deleting mean at each level, and
// the hooks through which the engine's deletions reach the copies.

const char* const SwEditor::deletingStatesTitle = "Deleting states...";
// Confirmation texts for deleting a single state or action. Only a confirmed answer lets the
// deletion go ahead.
const char* const SwEditor::deleteStateQuestion = "Do you really want to delete this state?";
const char* const SwEditor::deletingActionsTitle = "Deleting actions...";
const char* const SwEditor::deleteActionQuestion = "Do you really want to delete this action?";

namespace
{
/** The first item of a clipboard that can be pasted from, or null. */
template <typename Item>
Item* firstPasteable (CClipboardMgr<Item>& clipboard)
{
    // canPaste gets the same arguments that pasteControl uses inline. The collectors therefore
    // look at exactly the item a paste would take, and a clipboard that refuses is skipped because
    // it yields null.
    return clipboard.canPaste (1, true, 2) ? clipboard.getFirstItem() : nullptr;
}
} // namespace

//==============================================================================
void SwEditor::selectRowOf (SwEditorList* list, int row, void (SwEditor::*select) (int))
{
    // Without the window the handler runs as the list would run it.
    if (list != nullptr)
    {
        // Refreshing first lets the list see a row that was just added, so a new last index can be
        // selected.
        list->updateContent();
        list->selectRow (row);
    }
    else
    {
        (this->*select) (row);
    }
}

//==============================================================================
void SwEditor::copyToClipboard (std::list<PATCH_CLIPBOARD_ITEM*>& items)
{
    // Only the selected patch is copied. With no patch selected, the list stays as it is.
    if (auto* patch = getSelectedPatch())
    {
        // The clipboard item holds a separate SwPatch built from the selected one, not the
        // engine's own object.
        items.push_back (new PATCH_CLIPBOARD_ITEM (new SwPatch (*patch)));
        updatePatchButtons();
    }
}

// Every patch list is accepted; the real checks are made when pasting.
bool SwEditor::canAcceptClipboard (std::list<PATCH_CLIPBOARD_ITEM*>&) { return true; }

void SwEditor::pasteFromClipboard (std::list<PATCH_CLIPBOARD_ITEM*>& items)
{
    // Without an engine instance, or with an empty list or no room for a patch, nothing is pasted.
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || items.empty() || ! canAddPatch())
        return;

    // A copy of the front item is added, so the clipboard keeps its patch for further pastes.
    // addPatch returns the row to select.
    const int index = engine->addPatch (new SwPatch (*items.front()->patch));
    selectRowOf (patchesList, index, &SwEditor::selectPatch);
    SwEngineView::get().documentChanged();
}

void SwEditor::deleteSelection (std::list<PATCH_CLIPBOARD_ITEM*>&)
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    // A lone patch is never deleted here: at least two patches must exist before one is removed.
    if (engine == nullptr || patch == nullptr || engine->getNumPatches() < 2)
        return;

    // If the engine refuses the deletion, no redisplay or change notification follows.
    if (! engine->deletePatch (patch))
        return;

    // The engine's current patch after the deletion is the one shown.
    showCurrentPatch();
    SwEngineView::get().documentChanged();
}

//==============================================================================
void SwEditor::copyToClipboard (std::list<CONTROL_CLIPBOARD_ITEM*>& items)
{
    if (selectedControl != nullptr)
    {
        // Besides the copy, the item keeps the switch id the control sat on. pasteControl offers
        // it in its menu, and the collectors report it.
        items.push_back (new CONTROL_CLIPBOARD_ITEM (new SwControlCfg (*selectedControl), selectedSwitch));
        updateControlButtons();
    }
}

bool SwEditor::canAcceptClipboard (std::list<CONTROL_CLIPBOARD_ITEM*>&) { return true; }

// A control is pasted through its switch menu (pasteControl), which chooses the id.
void SwEditor::pasteFromClipboard (std::list<CONTROL_CLIPBOARD_ITEM*>&) {}

void SwEditor::deleteSelection (std::list<CONTROL_CLIPBOARD_ITEM*>&)
{
    auto* engine = SwEngine::getInstance (false);
    // Needs a selected patch and control. The engine receives the control itself, whereas
    // clearControls passes null instead.
    if (engine == nullptr || getSelectedPatch() == nullptr || selectedControl == nullptr)
        return;

    if (! engine->deleteControls (selectedControl))
        return;

    // The selected control is gone: the refresh clears the chain before anything reads it.
    refreshControlsList();
    SwEngineView::get().documentChanged();
}

//==============================================================================
void SwEditor::copyToClipboard (std::list<STATE_CLIPBOARD_ITEM*>& items)
{
    if (selectedState != nullptr)
    {
        // The state is copied with its copy constructor, so later edits to the selected state are
        // made on a different object.
        items.push_back (new STATE_CLIPBOARD_ITEM (new SwControlState (*selectedState)));
        updateStateButtons();
    }
}

bool SwEditor::canAcceptClipboard (std::list<STATE_CLIPBOARD_ITEM*>&) { return true; }

void SwEditor::pasteFromClipboard (std::list<STATE_CLIPBOARD_ITEM*>& items)
{
    // States are added where the buttons offer it: to a footswitch control that is no link.
    if (items.empty() || ! canAddState())
        return;

    // The copy will go to a footswitch control, since canAddState requires one. A single pedal
    // action therefore refuses the whole state. Null entries are skipped.
    const auto& copied = *items.front()->state;
    for (const auto* action : copied.actions)
    {
        if (action != nullptr && action->isPedalAction())
        {
            CUserQuestions::get().showMessage (CUserQuestions::Icon::info, pasteRefusedTitle, pedalStateMessage);
            return;
        }
    }

    // The unique_ptr owns the copy until addState accepts it. On the 0xFFFF refusal the copy is
    // freed on return; on success, release hands ownership to the control.
    auto copy = std::make_unique<SwControlState> (copied);
    const int index = selectedControl->addState (copy.get());
    if (index == 0xFFFF)
        return;
    copy.release();

    // statePlaced refreshes the list and selects the row at the returned index.
    statePlaced (index);
}

void SwEditor::deleteSelection (std::list<STATE_CLIPBOARD_ITEM*>&)
{
    // The last state of a control stays: nothing is asked, nothing changes.
    if (selectedControl == nullptr || selectedState == nullptr || selectedControl->getOwnStates().size() < 2
        || selectedControl->indexOfState (selectedState) < 0)
        return;

    // Cancelling the question leaves the control and its selection untouched.
    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, deletingStatesTitle, deleteStateQuestion))
        return;

    // selectedState is cleared right after removal, so the following list refresh reads no removed
    // state.
    selectedControl->removeState (selectedState);
    selectedState = nullptr;
    refreshStatesList();
    // The control rows depend on how many states a control has (see statePlaced), so they are
    // marked for refresh.
    triggerPendingBit (controlRowsBit);
    SwEngineView::get().documentChanged();
}

//==============================================================================
void SwEditor::copyToClipboard (std::list<ACTION_CLIPBOARD_ITEM*>& items)
{
    if (selectedAction == nullptr)
        return;

    // An action is copied through its virtual clone. A null clone leaves the clipboard unchanged.
    if (auto* clone = selectedAction->clone())
    {
        items.push_back (new ACTION_CLIPBOARD_ITEM (clone));
        updateActionButtons();
    }
}

bool SwEditor::canAcceptClipboard (std::list<ACTION_CLIPBOARD_ITEM*>&) { return true; }

void SwEditor::pasteFromClipboard (std::list<ACTION_CLIPBOARD_ITEM*>& items)
{
    // Requires a selected state of an editable control. Only the front item is pasted.
    if (selectedState == nullptr || items.empty() || ! isEditableControl())
        return;

    // A footswitch performs footswitch actions only, a pedal pedal actions only.
    if (const bool pedal = SwPatch::isPedalId (selectedSwitch); items.front()->action->isPedalAction() != pedal)
    {
        // The message names the kind the selected switch can take. Example: a pedal selected with
        // a footswitch action copied shows footswitchActionMessage.
        CUserQuestions::get().showMessage (CUserQuestions::Icon::info, pasteRefusedTitle,
                                           pedal ? footswitchActionMessage : pedalActionMessage);
        return;
    }

    // A fresh clone on each paste leaves the clipboard item intact for the next paste.
    auto* clone = items.front()->action->clone();
    if (clone == nullptr)
        return;

    selectedState->actions.push_back (clone);
    // actionPlaced selects the last row, which is where push_back put the clone.
    actionPlaced();
}

void SwEditor::deleteSelection (std::list<ACTION_CLIPBOARD_ITEM*>&)
{
    if (selectedState == nullptr || selectedAction == nullptr)
        return;

    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, deletingActionsTitle, deleteActionQuestion))
        return;

    // The selection is cleared before the refresh, so the list reads no removed action.
    selectedState->removeAction (selectedAction);
    selectedAction = nullptr;
    refreshActionsList();
    SwEngineView::get().documentChanged();
}

//==============================================================================
void SwEditor::collectClipboardLinksToPatch (int patchNumber, SwEngine::LinkReport& report)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    // Links are gathered from the patch and control clipboards only. The tag on each record is
    // what applyClipboardDependencies later reads.
    if (auto* item = firstPasteable (clipboard<PATCH_CLIPBOARD_ITEM>()))
        engine->collectPatchLinksToPatch (SwLinkDependency::patchesClipboard, item->patch.get(), patchNumber, report);

    // A control copy belongs to no patch, so null goes in the owner position, and the item's
    // original switch id is passed alongside.
    if (auto* item = firstPasteable (clipboard<CONTROL_CLIPBOARD_ITEM>()))
        engine->collectControlLinkToPatch (SwLinkDependency::controlsClipboard, nullptr, item->switchId,
                                           item->control.get(), patchNumber, report);
}

void SwEditor::collectClipboardLinksToControl (int patchNumber, int controlId, SwEngine::LinkReport& report)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    // Same two clipboards as collectClipboardLinksToPatch, matched against one control of the
    // given patch instead of the whole patch.
    if (auto* item = firstPasteable (clipboard<PATCH_CLIPBOARD_ITEM>()))
        engine->collectPatchLinksToControl (SwLinkDependency::patchesClipboard, item->patch.get(), patchNumber,
                                            controlId, report);

    if (auto* item = firstPasteable (clipboard<CONTROL_CLIPBOARD_ITEM>()))
        engine->collectControlLinkToControl (SwLinkDependency::controlsClipboard, nullptr, item->switchId,
                                             item->control.get(), patchNumber, controlId, report);
}

void SwEditor::collectClipboardActionsOnPatch (SwPatch* patch, SwEngine::ActionReport& report)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    // All four clipboards are searched for actions, each record tagged with its clipboard.
    if (auto* item = firstPasteable (clipboard<PATCH_CLIPBOARD_ITEM>()))
        engine->collectPatchActionsOnPatch (SwActionDependency::patchesClipboard, item->patch.get(), patch, report);

    if (auto* item = firstPasteable (clipboard<CONTROL_CLIPBOARD_ITEM>()))
        engine->collectControlActionsOnPatch (SwActionDependency::controlsClipboard, nullptr, item->switchId,
                                              item->control.get(), patch, report);

    // For the state and action copies, nulls and -1 fill the positions where the control clipboard
    // passes null and its item's switch id.
    if (auto* item = firstPasteable (clipboard<STATE_CLIPBOARD_ITEM>()))
        engine->collectStateActionsOnPatch (SwActionDependency::statesClipboard, nullptr, -1, nullptr,
                                            item->state.get(), patch, report);

    if (auto* item = firstPasteable (clipboard<ACTION_CLIPBOARD_ITEM>()))
        engine->collectActionOnPatch (SwActionDependency::actionsClipboard, nullptr, -1, nullptr, nullptr,
                                      item->action.get(), patch, report);
}

void SwEditor::collectClipboardActionsOnControl (SwPatch*, SwControlCfg* control, SwEngine::ActionReport& report)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    // Same four clipboards and tags as collectClipboardActionsOnPatch, matched against one
    // control.
    if (auto* item = firstPasteable (clipboard<PATCH_CLIPBOARD_ITEM>()))
        engine->collectPatchActionsOnControl (SwActionDependency::patchesClipboard, item->patch.get(), control, report);

    if (auto* item = firstPasteable (clipboard<CONTROL_CLIPBOARD_ITEM>()))
        engine->collectControlActionsOnControl (SwActionDependency::controlsClipboard, nullptr, item->switchId,
                                                item->control.get(), control, report);

    if (auto* item = firstPasteable (clipboard<STATE_CLIPBOARD_ITEM>()))
        engine->collectStateActionsOnControl (SwActionDependency::statesClipboard, nullptr, -1, nullptr,
                                              item->state.get(), control, report);

    if (auto* item = firstPasteable (clipboard<ACTION_CLIPBOARD_ITEM>()))
        engine->collectActionOnControl (SwActionDependency::actionsClipboard, nullptr, -1, nullptr, nullptr,
                                        item->action.get(), control, report);
}

void SwEditor::applyClipboardDependencies (SwEngine::LinkReport& links, SwEngine::ActionReport& actions)
{
    // The engine has already taken the records' objects out of the copies; a clipboard goes
    // whole only now, once, so that no record is left pointing into a freed copy.
    bool patchCopyEdited = false, controlsNamed = false, stateCopyEdited = false, actionsNamed = false;

    for (auto& record : links)
    {
        // Each flag is true when at least one record carries that clipboard's tag. Example: one
        // patchesClipboard link record and one actionsClipboard action record set patchCopyEdited
        // and actionsNamed. The action clipboard is then emptied, and the patch clipboard only if
        // its copy has no controls left.
        patchCopyEdited |= record.where == SwLinkDependency::patchesClipboard;
        controlsNamed |= record.where == SwLinkDependency::controlsClipboard;
    }

    for (auto& record : actions)
    {
        stateCopyEdited |= record.where == SwActionDependency::statesClipboard;
        actionsNamed |= record.where == SwActionDependency::actionsClipboard;
    }

    // A patch copy that still has controls stays pasteable; it is dropped only once every control
    // was taken out of it.
    if (patchCopyEdited)
        if (auto* item = CClipboardMgr<PATCH_CLIPBOARD_ITEM>::getFirstItem(); item != nullptr && item->patch->controls.empty())
            CClipboardMgr<PATCH_CLIPBOARD_ITEM>::clearClipboard();

    // Any record naming the control clipboard empties it, whatever was done to the copy.
    if (controlsNamed)
        CClipboardMgr<CONTROL_CLIPBOARD_ITEM>::clearClipboard();

    // A state copy is dropped only when no actions remain in it.
    if (stateCopyEdited)
        if (auto* item = CClipboardMgr<STATE_CLIPBOARD_ITEM>::getFirstItem(); item != nullptr && item->state->actions.empty())
            CClipboardMgr<STATE_CLIPBOARD_ITEM>::clearClipboard();

    if (actionsNamed)
        CClipboardMgr<ACTION_CLIPBOARD_ITEM>::clearClipboard();

    // The deleting command refreshes the chain it deleted from, and the buttons below the
    // patches with it; the patches' paste follows here.
    updatePatchButtons();
}
