/*
 * Carries out the commands of the patch, control, state and action panels: new, duplicate, paste,
 * clear, move and swap, plus testing the selected action or state on a footswitch. Controls and
 * states are held in a unique_ptr until their patch or control accepts them. After that, a *Placed
 * helper refreshes the lists, selects the new row and calls documentChanged. Menus are shown
 * through showMenuAt; chooseSwitch and newAction act only on ids the menu offered enabled.
 * Clearing all patches also empties all four clipboards and resets every selection, as well as the
 * patch-at-opening record, before the engine starts a new document.
 */
#include "editor/SwEditor.h"

#include "editor/SwEditorList.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMidi.h"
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
#include "framework/CUserQuestions.h"
#include "ui/SwLookAndFeel.h"

// The commands of the panels' buttons that make, duplicate, clear, move and swap patches,
// controls, states and actions, and the two tests. Each checks its own preconditions, so a
// click that reaches one without them does nothing.

const char* const SwEditor::newLabel = "???";
// Each title and question pair is shown by askOkCancel before a clear, and only OK goes on.
const char* const SwEditor::deletingAllPatchesTitle = "Deleting all patches...";
const char* const SwEditor::deleteAllPatchesQuestion = "Do you really want to delete all patches?";
const char* const SwEditor::deletingAllStatesTitle = "Deleting all states...";
const char* const SwEditor::deleteAllStatesQuestion = "Do you really want to delete all states?";
const char* const SwEditor::deletingAllActionsTitle = "Deleting all actions...";
const char* const SwEditor::deleteAllActionsQuestion = "Do you really want to delete all actions?";
const char* const SwEditor::pasteRefusedTitle = "Cannot paste";
// Shown by pasteControl when a copied link would point into the patch it is pasted into.
const char* const SwEditor::linkIntoOwnPatchMessage =
    "This control is a link to a control of this patch. A control can only link to a control of another "
    "patch, so it is not pasted here.";
// Shown when a copied state that holds a pedal action is pasted onto a footswitch control.
const char* const SwEditor::pedalStateMessage =
    "This state holds actions of an expression pedal. A footswitch cannot perform them, so the state is not "
    "pasted here.";
const char* const SwEditor::footswitchActionMessage =
    "This action belongs to a footswitch. An expression pedal cannot perform it, so it is not pasted here.";
const char* const SwEditor::pedalActionMessage =
    "This action belongs to an expression pedal. A footswitch cannot perform it, so it is not pasted here.";

namespace
{
/** An entry of the menu of new actions: the item id decides the class. */
struct ActionType
{
    // Both the menu item id and the value showMenuAt returns when the entry is chosen.
    int itemId;
    const char* typeName;
    // Makes a new action of the entry's class; the caller takes the raw pointer.
    SwAction* (*create)();
};

template <typename Action>
SwAction* make()
{
    return new Action();
}

// Menu order. newAction puts a separator before goToItem. Fixed and continuous variants share a
// type name, so controlChangeItem and continuousControlChangeItem show the same text in their own
// menus.
const ActionType footswitchActionTypes[] = {
    { SwEditor::programChangeItem, SwamProgramChange::typeNameText, make<SwamProgramChange> },
    { SwEditor::controlChangeItem, SwamControlChange::typeNameText, make<SwamCCFixed> },
    { SwEditor::noteItem, SwamNote::typeNameText, make<SwamNote> },
    { SwEditor::sysExItem, SwamSysEx::typeNameText, make<SwamSysExFixed> },
    { SwEditor::allSoundOffItem, SwamAllSoundOff::typeNameText, make<SwamAllSoundOff> },
    { SwEditor::allNotesOffItem, SwamAllNotesOff::typeNameText, make<SwamAllNotesOff> },
    { SwEditor::resetControllersItem, SwamResetControllers::typeNameText, make<SwamResetControllers> },
    // after a separator
    { SwEditor::goToItem, SwaGoTo::typeNameText, make<SwaGoTo> },
    { SwEditor::muteItem, SwaMute::typeNameText, make<SwaMute> },
    { SwEditor::waitItem, SwaWait::typeNameText, make<SwaWait> },
};

// Offered when a pedal is selected, each entry enabled.
const ActionType pedalActionTypes[] = {
    { SwEditor::continuousControlChangeItem, SwamControlChange::typeNameText, make<SwamCCContinuos> },
    { SwEditor::continuousSysExItem, SwamSysEx::typeNameText, make<SwamSysExContinuos> },
    { SwEditor::channelPressureItem, SwamChannelPressure::typeNameText, make<SwamChannelPressure> },
};

/** Every action that a clipboard item holds, whatever its level. */
template <typename Visit>
void forEachActionIn (const SwControlState& state, Visit&& visit)
{
    // Null entries are skipped, as the state paste does.
    for (auto* action : state.actions)
        if (action != nullptr)
            visit (*action);
}

template <typename Visit>
void forEachActionIn (const SwControlCfg& control, Visit&& visit)
{
    // A control's actions are those of its own states, visited in state order.
    for (const auto* state : control.getOwnStates())
        forEachActionIn (*state, visit);
}
} // namespace

//==============================================================================
int SwEditor::showMenuAt (juce::Button* button, juce::PopupMenu& menu)
{
    // The menu draws with the application's look and feel.
    menu.setLookAndFeel (SwLookAndFeel::getInstance (true));

    // The button stays lit while its menu is shown below it.
    juce::Component::SafePointer<juce::Button> shownAt (button);
    auto options = juce::PopupMenu::Options();
    if (button != nullptr)
    {
        // Targeting the button places the menu at it.
        options = options.withTargetComponent (button);
        button->setToggleState (true, juce::dontSendNotification);
    }

    // Callers treat 0 as no choice.
    const int result = CUserQuestions::get().showPopupMenu (menu, options);

    // The SafePointer is null if the button was deleted while the menu was open, so only a live
    // button is unlit.
    if (shownAt != nullptr)
        shownAt->setToggleState (false, juce::dontSendNotification);

    return result;
}

int SwEditor::chooseSwitch (juce::Button* button, const juce::String& prefix, int controlId)
{
    juce::PopupMenu menu;
    addSwitchItems (menu, prefix, controlId);

    // Example: picking a disabled switch returns 0, as does dismissing the menu, so callers only
    // test for 0.
    const int chosen = showMenuAt (button, menu);

    // Only an item the menu offered counts.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID == chosen && chosen != 0)
            return it.getItem().isEnabled ? chosen : 0;

    return 0;
}

void SwEditor::controlPlaced (SwControlCfg* control)
{
    // The refresh comes first, so the new control has a row when its index is selected.
    refreshControlsList();

    if (auto* patch = getSelectedPatch())
        if (const int row = patch->indexOfControl (control); row >= 0)
            selectRowOf (controlsList, row, &SwEditor::selectControl);

    auto& view = SwEngineView::get();
    // Buttons and pedals are both updated, because the control may sit on a footswitch or a pedal.
    view.updateAllButtons();
    view.updateAllPedals();
    view.documentChanged();
}

void SwEditor::statePlaced (int index)
{
    refreshStatesList();
    selectRowOf (statesList, index, &SwEditor::selectState);

    // The control rows show "initial state" from two states on.
    triggerPendingBit (controlRowsBit);
    SwEngineView::get().documentChanged();
}

void SwEditor::actionPlaced()
{
    // The index is taken before the refresh. The pushed action is last: three actions give index
    // 2.
    const int index = (int) selectedState->actions.size() - 1;
    refreshActionsList();
    selectRowOf (actionsList, index, &SwEditor::selectAction);
    SwEngineView::get().documentChanged();
}

void SwEditor::patchPlaced (int index)
{
    selectRowOf (patchesList, index, &SwEditor::selectPatch);
    SwEngineView::get().documentChanged();
}

bool SwEditor::canAddState() const
{
    // Example: a control with maxStates own states refuses new, duplicate and pasted states alike.
    return isEditableControl() && isFootswitchSelected()
           && (int) selectedControl->getOwnStates().size() < SwControlCfg::maxStates;
}

//==============================================================================
void SwEditor::newPatch()
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || ! canAddPatch())
        return;

    // addPatch returns the new patch's index, which patchPlaced selects.
    patchPlaced (engine->addPatch (new SwPatch()));
}

void SwEditor::duplicatePatch()
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    if (engine == nullptr || patch == nullptr || ! canAddPatch())
        return;

    // The copy is added exactly like a new patch and selected the same way.
    patchPlaced (engine->addPatch (new SwPatch (*patch)));
}

void SwEditor::clearPatches()
{
    auto* engine = SwEngine::getInstance (false);
    // With fewer than two patches the command does nothing, not even ask.
    if (engine == nullptr || engine->getNumPatches() < 2)
        return;

    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, deletingAllPatchesTitle,
                                             deleteAllPatchesQuestion))
        return;

    // Every patch goes, and with it whatever a clipboard copy could refer to (linked
    // controls, go-to and mute actions): the clipboards go too. Nothing selected may
    // outlive its patch, and the return at closing has no patch to follow any more: it goes
    // to the new document's patch, whatever was current at opening.
    CClipboardMgr<PATCH_CLIPBOARD_ITEM>::clearClipboard();
    CClipboardMgr<CONTROL_CLIPBOARD_ITEM>::clearClipboard();
    CClipboardMgr<STATE_CLIPBOARD_ITEM>::clearClipboard();
    CClipboardMgr<ACTION_CLIPBOARD_ITEM>::clearClipboard();

    // The selection is cleared before the engine resets, so no pointer refers into the discarded
    // patches.
    forgetStateAndAction();
    selectedControl = nullptr;
    selectedSwitch = -1;
    patchAtOpeningObject = nullptr;
    patchAtOpening = 0;
    noPatchAtOpening = false;

    // newDocument follows reset. showCurrentPatch then displays the new document's current patch.
    engine->reset (true, true, false);
    engine->newDocument();

    showCurrentPatch();

    // The control, state and action panels now have nothing selected, so their buttons are
    // refreshed.
    updateControlButtons();
    updateStateButtons();
    updateActionButtons();

    auto& view = SwEngineView::get();
    view.refreshPatchList();
    view.documentChanged();
}

void SwEditor::movePatch (int offset)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || getSelectedPatch() == nullptr)
        return;

    // Example: from 0 with offset -1 gives -1, which isPositiveAndBelow rejects, so the first
    // patch does not move up.
    const int from = (int) engine->currentPatch;
    const int to = from + offset;
    if (! juce::isPositiveAndBelow (to, engine->getNumPatches()))
        return;

    engine->exchangePatches (from, to);
    // The list is refreshed before selecting, so the row shows the new order.
    SwEngineView::get().refreshPatchList();

    // The moved patch stays selected, and so current.
    patchPlaced (to);
}

void SwEditor::movePatchUp() { movePatch (-1); }

void SwEditor::movePatchDown()
{
    // Moving down asks canMovePatchDown first; moving up relies only on movePatch's range test.
    if (canMovePatchDown())
        movePatch (1);
}

//==============================================================================
void SwEditor::newControl (juce::Button* button)
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    if (engine == nullptr || patch == nullptr)
        return;

    // The switch the engine returns for activationFunction is disabled in the menu and rejected
    // again after it.
    const int reserved = engine->getNavigationControl (SwEngine::activationFunction);

    juce::PopupMenu menu;
    // Footswitch ids come first, then a separator, then the pedal ids.
    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
    {
        if (id == SwPatch::firstPedalId)
            menu.addSeparator();
        // An id is enabled only when the patch has no control on it and it is not the reserved
        // one.
        menu.addItem (id, getSwitchText (id), patch->getControl (id) == nullptr && id != reserved, false);
    }

    const int id = showMenuAt (button, menu);
    // The chosen id is checked again, because a value that is not a footswitch or pedal must not
    // reach addControl.
    if (id == 0 || id == reserved || ! (SwPatch::isFootswitchId (id) || SwPatch::isPedalId (id)))
        return;

    auto control = std::make_unique<SwControlCfg>();
    control->addDefaultState();
    control->label1 = control->label2 = newLabel;

    // If the patch refuses the id, the unique_ptr frees the control. On success the patch owns it,
    // and release hands over the pointer.
    if (! patch->addControl (id, control.get()))
        return;

    controlPlaced (control.release());
}

void SwEditor::duplicateControl (juce::Button* button)
{
    auto* patch = getSelectedPatch();
    if (patch == nullptr || selectedControl == nullptr)
        return;

    const int id = chooseSwitch (button, asPrefix, selectedSwitch);
    if (id == 0)
        return;

    // Same ownership as newControl: the copy is freed unless the patch accepts it.
    auto copy = std::make_unique<SwControlCfg> (*selectedControl);
    if (! patch->addControl (id, copy.get()))
        return;

    controlPlaced (copy.release());
}

void SwEditor::pasteControl (juce::Button* button)
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    auto& clipboard = this->clipboard<CONTROL_CLIPBOARD_ITEM>();
    auto* item = clipboard.canPaste (1, true, 2) ? clipboard.getFirstItem() : nullptr;
    if (engine == nullptr || patch == nullptr || item == nullptr)
        return;

    // A link pasted into the patch it points into would link within its own patch, or to
    // itself: the user hears why nothing is pasted.
    if (const auto& copied = *item->control; copied.linked)
    {
        // The target is looked up only when linkControl is set; findPatchOfControl tells which
        // patch holds it.
        const auto* target = copied.linkControl != nullptr ? copied.getEffectiveControl() : nullptr;
        // Example: a link copied in patch A that points to a control in B is refused when pasted
        // into B but allowed into C.
        if (copied.linkPatch == patch || (target != nullptr && engine->findPatchOfControl (target) == patch))
        {
            CUserQuestions::get().showMessage (CUserQuestions::Icon::info, pasteRefusedTitle, linkIntoOwnPatchMessage);
            return;
        }
    }

    // The menu starts from the switch the control was copied from.
    const int id = chooseSwitch (button, asPrefix, item->switchId);
    if (id == 0)
        return;

    // The item is still the one shown: the menu runs no command.
    auto copy = std::make_unique<SwControlCfg> (*item->control);
    // A fresh copy each time leaves the clipboard item ready for another paste.
    if (! patch->addControl (id, copy.get()))
        return;

    controlPlaced (copy.release());
}

void SwEditor::clearControls()
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || getSelectedPatch() == nullptr)
        return;

    // null is passed instead of the selected control. On false, nothing is refreshed or notified.
    if (! engine->deleteControls (nullptr))
        return;

    // The selected control is gone: the refresh clears the chain before anything reads it.
    refreshControlsList();

    auto& view = SwEngineView::get();
    view.updateAllButtons();
    view.updateAllPedals();
    view.documentChanged();
}

void SwEditor::swapControl (juce::Button* button)
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    if (engine == nullptr || patch == nullptr || selectedControl == nullptr)
        return;

    const int id = chooseSwitch (button, withPrefix, selectedSwitch);
    if (id == 0)
        return;

    auto* moved = selectedControl;
    const int from = selectedSwitch;
    // Success is judged by where the selected control now sits. If it is not on id, the command
    // stops without refreshing.
    engine->exchangeControls (patch, from, id);
    if (patch->getControl (id) != moved)
        return;

    // Mute actions copied into a clipboard name the pedals by id too.
    if (SwPatch::isPedalId (from))
    {
        // Only a control that left a pedal triggers this. The first item of each clipboard is
        // visited: for a patch copy, every control's states.
        auto follow = [patch, from, id] (SwAction& action) { SwEngine::followPedalExchange (action, patch, from, id); };

        if (auto* item = CClipboardMgr<PATCH_CLIPBOARD_ITEM>::getFirstItem())
            for (auto& entry : item->patch->controls)
                forEachActionIn (*entry.second, follow);
        if (auto* item = CClipboardMgr<CONTROL_CLIPBOARD_ITEM>::getFirstItem())
            forEachActionIn (*item->control, follow);
        if (auto* item = CClipboardMgr<STATE_CLIPBOARD_ITEM>::getFirstItem())
            forEachActionIn (*item->state, follow);
        if (auto* item = CClipboardMgr<ACTION_CLIPBOARD_ITEM>::getFirstItem())
            follow (*item->action);
    }

    // The saved pointer is placed, so its row at the new switch is selected.
    controlPlaced (moved);
}

//==============================================================================
void SwEditor::newState()
{
    if (! canAddState())
        return;

    auto state = std::make_unique<SwControlState>();
    state->label = newLabel;

    // addState signals refusal with 0xFFFF, and the unique_ptr then frees the new state.
    const int index = selectedControl->addState (state.get());
    if (index == 0xFFFF)
        return;
    state.release();

    statePlaced (index);
}

void SwEditor::duplicateState()
{
    if (! canAddState() || selectedState == nullptr)
        return;

    auto copy = std::make_unique<SwControlState> (*selectedState);
    // The duplicate is owned like a new state until addState accepts it.
    const int index = selectedControl->addState (copy.get());
    if (index == 0xFFFF)
        return;
    copy.release();

    statePlaced (index);
}

void SwEditor::clearStates()
{
    if (! isEditableControl())
        return;

    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, deletingAllStatesTitle,
                                             deleteAllStatesQuestion))
        return;

    // The selection is forgotten before the states go, and a default state is added back, so after
    // clearing the control holds one state.
    forgetStateAndAction();
    selectedControl->removeAllStates();
    selectedControl->addDefaultState();

    refreshStatesList();
    triggerPendingBit (controlRowsBit);
    SwEngineView::get().documentChanged();
}

void SwEditor::moveState (int offset)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || ! isEditableControl() || selectedStateIndex < 0)
        return;

    const int from = selectedStateIndex;
    const int to = from + offset;
    // Example: with three states, moving index 2 down gives 3, which is rejected.
    if (! juce::isPositiveAndBelow (to, (int) selectedControl->getOwnStates().size()))
        return;

    // The engine performs the swap; the state list is then reselected at the new index.
    engine->exchangeStates (selectedControl, from, to);

    // The moved state stays selected, and so current.
    selectRowOf (statesList, to, &SwEditor::selectState);
    SwEngineView::get().documentChanged();
}

void SwEditor::moveStateUp() { moveState (-1); }

void SwEditor::moveStateDown()
{
    if (canMoveStateDown())
        moveState (1);
}

//==============================================================================
void SwEditor::newAction (juce::Button* button)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || selectedState == nullptr || ! isEditableControl())
        return;

    const bool pedal = SwPatch::isPedalId (selectedSwitch);

    std::map<juce::uint16, std::vector<int>> pedals;
    // Only the boolean result is read: it enables the mute entry.
    const bool pedalsExist = engine->collectPedalControls (pedals);

    juce::PopupMenu menu;
    std::vector<const ActionType*> offered;

    // Every entry goes into the menu, but only enabled ones are recorded, so a chosen id is
    // matched against enabled types alone.
    auto offer = [&] (const ActionType& type, bool enabled) {
        menu.addItem (type.itemId, type.typeName, enabled, false);
        if (enabled)
            offered.push_back (&type);
    };

    if (pedal)
    {
        for (const auto& type : pedalActionTypes)
            offer (type, true);
    }
    else
    {
        for (const auto& type : footswitchActionTypes)
        {
            if (type.itemId == goToItem)
                menu.addSeparator();

            // Go-to needs at least two patches and mute needs pedal controls; the others are
            // always enabled. Example: a one-patch document shows go-to greyed.
            const bool enabled = type.itemId == goToItem ? engine->getNumPatches() >= 2
                               : type.itemId == muteItem ? pedalsExist
                                                         : true;
            offer (type, enabled);
        }
    }

    const int chosen = showMenuAt (button, menu);

    for (const auto* type : offered)
    {
        if (type->itemId == chosen)
        {
            // The new action belongs to the state once pushed.
            auto* action = type->create();

            // A new MIDI action sends to the document's first target; in a document without
            // targets it keeps none, and sends nothing until the user gives it one.
            if (auto* midi = dynamic_cast<SwaMidi*> (action))
                if (const auto names = engine->getTargetNames(); ! names.isEmpty())
                    midi->targetName = names[0];

            selectedState->actions.push_back (action);
            actionPlaced();
            return;
        }
    }
}

void SwEditor::duplicateAction()
{
    if (selectedState == nullptr || selectedAction == nullptr || ! isEditableControl())
        return;

    // A null clone adds nothing and places nothing.
    if (auto* clone = selectedAction->clone())
    {
        selectedState->actions.push_back (clone);
        actionPlaced();
    }
}

void SwEditor::clearActions()
{
    if (selectedState == nullptr || ! isEditableControl())
        return;

    if (! CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, deletingAllActionsTitle,
                                             deleteAllActionsQuestion))
        return;

    // The selection and its index are cleared before the actions are removed, so the list refresh
    // reads no removed action.
    selectedAction = nullptr;
    selectedActionIndex = -1;
    selectedState->removeAllActions();

    refreshActionsList();
    SwEngineView::get().documentChanged();
}

void SwEditor::moveAction (int offset)
{
    if (selectedState == nullptr || ! isEditableControl() || selectedActionIndex < 0)
        return;

    const int from = selectedActionIndex;
    const int to = from + offset;
    // Example: with two actions, moving index 0 up gives -1, which is rejected.
    if (! juce::isPositiveAndBelow (to, (int) selectedState->actions.size()))
        return;

    // The state swaps its own actions; no engine call is made.
    selectedState->swapActions (from, to);

    // The moved action stays selected.
    selectRowOf (actionsList, to, &SwEditor::selectAction);
    SwEngineView::get().documentChanged();
}

void SwEditor::moveActionUp() { moveAction (-1); }

void SwEditor::moveActionDown()
{
    if (canMoveActionDown())
        moveAction (1);
}

//==============================================================================
void SwEditor::testSingle (bool pressed)
{
    // Only a footswitch is tested: the main window has buttons for footswitches alone.
    if (selectedAction == nullptr || ! isFootswitchSelected())
        return;

    // The main window hears the press or release first, then the action performs with 1 for
    // pressed and 0 for released.
    SwEngineView::get().footswitchEvent (selectedSwitch, pressed);
    selectedAction->perform (pressed ? 1 : 0);
}

void SwEditor::testAll (bool pressed)
{
    if (selectedState == nullptr || ! isFootswitchSelected())
        return;

    SwEngineView::get().footswitchEvent (selectedSwitch, pressed);
    // Like testSingle, but every action of the selected state performs.
    selectedState->perform (pressed ? 1 : 0);
}
