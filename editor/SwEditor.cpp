/*
 * Keeps one editor at a time in a static pointer that the constructor sets and the destructor
 * clears. A run records the engine's current patch both as a number and as an object, switches the
 * engine to editing mode, shows the window, then returns to that patch, restores the mode and puts
 * every control back on its first state. Selection cascades: each select handler builds its
 * property rows and reloads the list below, whose selecting of row 0 calls the next handler, down
 * to the action. Edits that would delete the rows reporting them only set bits, which
 * handleAsyncUpdate takes later.
 */
#include "editor/SwEditor.h"

#include "editor/EditorProperty.h"
#include "editor/JEditorContentComponent.h"
#include "editor/SwEditorList.h"
#include "editor/SwPropertyRows.h"
#include "engine/SwAction.h"
#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngineView.h"
#include "engine/SwPatch.h"
#include "ui/SwLookAndFeel.h"

// The editor singleton: its run, the selection chain, the rows of the lists and the limits.
// Property panels and buttons, clipboards and commands live in the other SwEditor*.cpp files.

SwEditor* SwEditor::instance = nullptr;
// Counted at the start of each run that finds an engine.
int SwEditor::numRuns = 0;
// Empty unless a test sets it; runEditor then shows the window through runModal.
SwEditor::ModalRun SwEditor::modalRun;
juce::String SwEditor::windowState;

const char* const SwEditor::preferencesTag = "patches_dlg";
const char* const SwEditor::asPrefix = "As ";
const char* const SwEditor::withPrefix = "With ";
const char* const SwEditor::titleSuffix = " Editor";
const char* const SwEditor::emptyPanelMessage = "no editable properties";

// The instance pointer is set here, not by the caller of new, and the dialog's static content size
// is taken from the content component before any run.
SwEditor::SwEditor()
{
    instance = this;
    CModalDialog::contentWidth = JEditorContentComponent::width;
    CModalDialog::contentHeight = JEditorContentComponent::height;

    // The actions name their rows to the engine; the rows are made here.
    SwPropertyRowFactory::set (&SwPropertyRows::getActionRowFactory());
}

SwEditor::~SwEditor()
{
    // A rebuild still pending would run on rows and lists that are about to go.
    cancelPendingUpdate();

    // The content is destroyed before the list pointers are cleared, so none of them is left
    // pointing at a destroyed list.
    contentComponent.reset();
    patchesList = controlsList = statesList = actionsList = nullptr;

    if (instance == this)
        instance = nullptr;

    // The row factory is cleared only while it is still the one the constructor installed.
    if (SwPropertyRowFactory::get() == &SwPropertyRows::getActionRowFactory())
        SwPropertyRowFactory::set (nullptr);

    // All four clipboards are emptied, so no copied object outlives the editor.
    CClipboardMgr<ACTION_CLIPBOARD_ITEM>::clearClipboard();
    CClipboardMgr<STATE_CLIPBOARD_ITEM>::clearClipboard();
    CClipboardMgr<CONTROL_CLIPBOARD_ITEM>::clearClipboard();
    CClipboardMgr<PATCH_CLIPBOARD_ITEM>::clearClipboard();
}

SwEditor* SwEditor::getInstance (bool create)
{
    // The result of new is not kept here: the constructor has already stored it in instance.
    // Without create, a missing editor gives null.
    if (instance == nullptr && create)
        new SwEditor();
    return instance;
}

// The destructor sets instance back to null; with no editor, deleting null does nothing.
void SwEditor::deleteInstance() { delete instance; }

int SwEditor::getNumRuns() { return numRuns; }

void SwEditor::setModalRun (ModalRun run) { modalRun = std::move (run); }

void SwEditor::saveWindowState (const juce::String& state) { windowState = state; }

juce::String SwEditor::getWindowState() { return windowState; }

//==============================================================================
void SwEditor::createContent()
{
    // Made once; later runs reuse the same content.
    if (contentComponent == nullptr)
        contentComponent = std::make_unique<JEditorContentComponent>();
}

void SwEditor::registerList (SwEditorList* list)
{
    // A list of an unknown kind is ignored; a second list of a kind replaces the first.
    if (list == nullptr)
        return;

    switch (list->kind)
    {
        case patchesKind:  patchesList = list; break;
        case controlsKind: controlsList = list; break;
        case statesKind:   statesList = list; break;
        case actionsKind:  actionsList = list; break;
        default: break;
    }
}

void SwEditor::unregisterList (SwEditorList* list)
{
    for (auto** slot : { &patchesList, &controlsList, &statesList, &actionsList })
        if (*slot == list)
            *slot = nullptr;
}

SwEditorList* SwEditor::getList (int kind) const
{
    switch (kind)
    {
        case patchesKind:  return patchesList;
        case controlsKind: return controlsList;
        case statesKind:   return statesList;
        case actionsKind:  return actionsList;
        default:           return nullptr;
    }
}

//==============================================================================
void SwEditor::runEditor()
{
    // Without an engine the run is skipped and not counted.
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    ++numRuns;
    createContent();

    const int previousMode = engine->mode;

    // The patch list is reloaded with the current patch alone selected, which builds the chain
    // below before the window shows.
    if (patchesList != nullptr)
    {
        patchesList->updateContent();
        patchesList->deselectAllRows();
        selectCurrentPatchRow();
    }

    // Example: with 10 patches and current patch 3, the number 3 and that patch's object are kept;
    // with a current number of 12, getPatch gives null and noPatchAtOpening is set.
    patchAtOpening = engine->currentPatch;
    patchAtOpeningObject = engine->getPatch (engine->currentPatch);
    noPatchAtOpening = patchAtOpeningObject == nullptr;
    engine->mode = SwEngine::editingMode;

    // A set modalRun replaces the window, so a test drives the editor in its place.
    if (modalRun)
        modalRun (*this);
    else
        runModal (SwEngineView::get().getApplicationName() + titleSuffix, contentComponent.get(), false, false,
                  SwLookAndFeel::getInstance (true));

    // The engine goes back while still in editing mode, where every patch can be selected,
    // also beyond the ten that all-banks mode reaches.
    if (noPatchAtOpening)
        returnToNoPatch (*engine);
    else if (const int back = getPatchToReturnTo(); back >= 0)
        engine->goToPatch (back, false);

    engine->mode = previousMode;

    // Selecting a state sets the control's current state index; every control of every patch is
    // set back to index 0 here.
    for (auto* patch : engine->patches)
        for (auto& entry : patch->controls)
            entry.second->setCurrentStateIndex (0);

    auto& view = SwEngineView::get();
    view.updateAllButtons();
    view.updateAllPedals();
    view.repaintContent();
}

// Fallback example: when patch 9 of 10 was removed, patchRemoved stored 9, and jmin (9, 8) returns
// 8, the new last patch; when patch 4 was removed, 4 is returned, the patch that moved into its
// place.
int SwEditor::getPatchToReturnTo() const
{
    // An empty document has nothing to return to: -1 makes runEditor skip the navigation.
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr || engine->patches.empty())
        return -1;

    // The opening patch is looked up by object, so a patch moved from 3 to 5 is returned to at 5.
    if (patchAtOpeningObject != nullptr)
        if (const int index = engine->indexOfPatch (patchAtOpeningObject); index >= 0)
            return index;

    // Gone: the patch now nearest to where it stood.
    return juce::jmin ((int) patchAtOpening, engine->getNumPatches() - 1);
}

void SwEditor::returnToNoPatch (SwEngine& engine)
{
    // The number that named no patch is kept as it was read, unless a patch added since lies
    // there.
    const auto none = engine.getPatch (patchAtOpening) == nullptr ? patchAtOpening : SwEngine::noPatch;
    // Example: opened at number 12 with 10 patches; if patches were added so that 12 now exists,
    // SwEngine::noPatch is used instead. Nothing is done when the engine already stands there.
    if (engine.currentPatch == none)
        return;

    // A row beyond the main window's list deselects it, and the engine ignores that: the
    // patch the editor showed is then let go here.
    auto& view = SwEngineView::get();
    view.selectPatchRow (SwEngine::noPatch);
    // The number is written directly, then the navigation targets and the main window's list
    // follow it.
    engine.currentPatch = none;
    engine.updateNavigationTargets();
    view.refreshPatchList();
}

void SwEditor::patchRemoved (const SwPatch* patch, int index)
{
    // Only the patch current at opening matters; any other removal leaves the return as it is.
    if (patch == nullptr || patch != patchAtOpeningObject)
        return;

    // A new patch may later lie at the same address: it must not pass for this one.
    patchAtOpeningObject = nullptr;
    // The removed index is kept, never below 0, for getPatchToReturnTo's fallback to the nearest
    // patch.
    patchAtOpening = (juce::uint16) juce::jmax (0, index);
}

void SwEditor::showCurrentPatch()
{
    // Without the window the handler runs directly on the current number, as the list's selection
    // would call it.
    if (patchesList == nullptr)
    {
        if (auto* engine = SwEngine::getInstance (false))
            selectPatch ((int) engine->currentPatch);
        return;
    }

    patchesList->updateContent();
    patchesList->deselectAllRows();
    selectCurrentPatchRow();
}

void SwEditor::selectCurrentPatchRow()
{
    auto* engine = SwEngine::getInstance (false);
    if (patchesList == nullptr || engine == nullptr)
        return;

    // Without a current patch no row is selected, and no selection handler says so: the
    // patch rows and commands are set for no patch here, and the chain below is emptied.
    if (engine->getPatch (engine->currentPatch) == nullptr)
    {
        buildPatchProperties();
        updatePatchButtons();
        refreshControlsList();
    }
    else
    {
        // Selecting the row lets the list call selectPatch, which builds the rest of the chain.
        patchesList->selectRow (engine->currentPatch);
    }
}

//==============================================================================
SwPatch* SwEditor::getSelectedPatch() const
{
    // No field of its own: the selected patch is always read from the engine.
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr ? engine->getCurrentPatch() : nullptr;
}

void SwEditor::selectPatch (int row)
{
    // A negative row only updates the buttons; the engine moves only when the row differs from its
    // current patch, so reselecting it navigates nowhere.
    if (row >= 0)
    {
        if (auto* engine = SwEngine::getInstance (false); engine != nullptr && row != (int) engine->currentPatch)
            engine->goToPatch (row, false);

        buildPatchProperties();
        refreshControlsList();
    }

    updatePatchButtons();

    if (contentComponent != nullptr)
        contentComponent->repaint();
}

void SwEditor::selectControl (int row)
{
    // Cleared first, so a row the patch has no control at leaves nothing selected; getControlAt
    // also writes the control's id.
    selectedControl = nullptr;
    selectedSwitch = -1;

    if (auto* patch = getSelectedPatch(); row >= 0 && patch != nullptr)
    {
        int id = -1;
        if (auto* control = patch->getControlAt (row, id))
        {
            selectedControl = control;
            selectedSwitch = id;
        }
    }

    // The states list reloads after the control's rows are built, and its first-row selection
    // carries the chain on to the actions; the buttons update last.
    buildControlProperties();
    refreshStatesList();
    updateControlButtons();

    if (contentComponent != nullptr)
        contentComponent->repaint();

    // The main window frames the selected control.
    SwEngineView::get().repaintContent();
}

void SwEditor::selectState (int row)
{
    selectedState = nullptr;
    selectedStateIndex = -1;

    // Only a row that shows a state selects: the row and the selected state always agree.
    if (selectedControl != nullptr && juce::isPositiveAndBelow (row, selectedControl->getNumStates()))
    {
        // The control shows this state from now on; runEditor resets every control to state 0 at
        // the end.
        selectedControl->setCurrentStateIndex (row);
        selectedState = selectedControl->getState (row);
        // A null state from getState leaves the index at -1.
        selectedStateIndex = selectedState != nullptr ? row : -1;
    }

    buildStateProperties();
    refreshActionsList();

    if (contentComponent != nullptr)
    {
        // The main window shows the state chosen.
        auto& view = SwEngineView::get();
        view.updateAllButtons();
        view.updateAllPedals();
    }

    updateStateButtons();

    if (contentComponent != nullptr)
        contentComponent->repaint();
}

void SwEditor::selectAction (int row)
{
    selectedAction = nullptr;
    selectedActionIndex = -1;

    // A null from getAction leaves selectedAction null and the index at -1.
    if (selectedState != nullptr && row >= 0)
    {
        selectedAction = selectedState->getAction (row);
        selectedActionIndex = selectedAction != nullptr ? row : -1;
    }

    buildActionProperties();
    updateActionButtons();

    if (contentComponent != nullptr)
        contentComponent->repaint();
}

void SwEditor::refreshList (SwEditorList* list, bool parentExists, void (SwEditor::*select) (int))
{
    // Without the window the chain below is still cleared and taken on to the first row, as
    // the list would do it: no selection may outlive what it points at.
    if (list == nullptr)
    {
        (this->*select) (-1);
        (this->*select) (0);
        return;
    }

    if (list->getNumSelectedRows() == 0)
        (this->*select) (-1);
    else
        list->deselectAllRows();

    list->updateContent();
    list->repaint();
    // The list is disabled while its parent is missing, such as the states list with no control
    // selected; row 0 is still selected.
    list->setEnabled (parentExists);
    list->selectRow (0);
}

void SwEditor::refreshControlsList()
{
    refreshList (controlsList, getSelectedPatch() != nullptr, &SwEditor::selectControl);
}

void SwEditor::refreshStatesList()
{
    refreshList (statesList, selectedControl != nullptr, &SwEditor::selectState);
}

void SwEditor::refreshActionsList()
{
    refreshList (actionsList, selectedState != nullptr, &SwEditor::selectAction);
}

//==============================================================================
int SwEditor::getNumPatches() const
{
    auto* engine = SwEngine::getInstance (false);
    return engine != nullptr ? engine->getNumPatches() : 0;
}

int SwEditor::getNumControls() const
{
    auto* patch = getSelectedPatch();
    return patch != nullptr ? (int) patch->controls.size() : 0;
}

int SwEditor::getNumStates() const
{
    return selectedControl != nullptr ? selectedControl->getNumStates() : 0;
}

int SwEditor::getNumActions() const
{
    return selectedState != nullptr ? (int) selectedState->actions.size() : 0;
}

juce::String SwEditor::getPatchRowText (int index)
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = engine != nullptr ? engine->getPatch (index) : nullptr;
    // The index is shown as it is: index 3 named Lead gives "3. Lead".
    return patch != nullptr ? juce::String (index) + ". " + patch->name : juce::String();
}

juce::String SwEditor::getSwitchText (int controlId)
{
    // Pedal ids are shown less 10, so a pedal id of 12 reads as number 2; footswitch ids are shown
    // unchanged.
    const int number = SwPatch::isPedalId (controlId) ? controlId - 10 : controlId;
    return SwPatch::getKindName (controlId) + " " + juce::String (number);
}

juce::String SwEditor::getControlRowText (SwPatch* patch, int row)
{
    // A null patch means the engine's current one.
    if (patch == nullptr)
        if (auto* engine = SwEngine::getInstance (false))
            patch = engine->getCurrentPatch();

    int id = -1;
    if (patch == nullptr || patch->getControlAt (row, id) == nullptr)
        return {};

    return getSwitchText (id);
}

juce::String SwEditor::getStateRowText (SwControlCfg* control, int row)
{
    // Static, so the selected control is used only when an editor exists.
    if (control == nullptr && instance != nullptr)
        control = instance->selectedControl;

    if (control == nullptr || control->getState (row) == nullptr)
        return {};

    return "#" + juce::String (row + 1);
}

juce::String SwEditor::getActionRowText (SwControlState* state, int row)
{
    if (state == nullptr && instance != nullptr)
        state = instance->selectedState;

    auto* action = state != nullptr ? state->getAction (row) : nullptr;
    return action != nullptr ? action->typeName : juce::String();
}

//==============================================================================
bool SwEditor::isEditableControl() const
{
    return selectedControl != nullptr && ! selectedControl->linked;
}

bool SwEditor::isFootswitchSelected() const
{
    return SwPatch::isFootswitchId (selectedSwitch);
}

bool SwEditor::canAddPatch() const
{
    return getNumPatches() < SwEngine::maxPatches;
}

bool SwEditor::canAddControl (int controlId) const
{
    auto* patch = getSelectedPatch();
    auto* engine = SwEngine::getInstance (false);
    if (patch == nullptr || engine == nullptr)
        return false;

    // A free id of the kind that is not the reserved activation footswitch, counted directly:
    // a control already sitting on that footswitch takes no second place from the others.
    const int reserved = engine->getNavigationControl (SwEngine::activationFunction);
    // Pedals count for -1 or a pedal id, footswitches for any id that is not a pedal id; the scan
    // covers every id from the first footswitch to the last pedal.
    const bool pedals = controlId == -1 || SwPatch::isPedalId (controlId);
    const bool footswitches = ! SwPatch::isPedalId (controlId);

    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
    {
        const bool ofKind = SwPatch::isPedalId (id) ? pedals : footswitches;
        if (ofKind && id != reserved && patch->getControl (id) == nullptr)
            return true;
    }

    return false;
}

bool SwEditor::canMovePatchDown() const
{
    auto* engine = SwEngine::getInstance (false);
    // False without a current patch or when it is the last one: with 5 patches, patch 4 cannot
    // move down.
    return engine != nullptr && engine->getPatch (engine->currentPatch) != nullptr
           && (int) engine->currentPatch < engine->getNumPatches() - 1;
}

bool SwEditor::canMoveStateDown() const
{
    return selectedStateIndex != -1 && selectedControl != nullptr
           && selectedStateIndex < selectedControl->getNumStates() - 1;
}

bool SwEditor::canMoveActionDown() const
{
    return selectedActionIndex != -1 && selectedState != nullptr
           && selectedActionIndex < (int) selectedState->actions.size() - 1;
}

void SwEditor::addSwitchItems (juce::PopupMenu& menu, const juce::String& prefix, int controlId) const
{
    auto* engine = SwEngine::getInstance (false);
    auto* patch = getSelectedPatch();
    const int reserved = engine != nullptr ? engine->getNavigationControl (SwEngine::activationFunction)
                                           : SwEngine::noFootswitch;

    const bool footswitch = SwPatch::isFootswitchId (controlId);
    // The range follows the given id's kind: a footswitch id lists footswitches, anything else
    // lists pedals.
    const int first = footswitch ? SwPatch::firstFootswitchId : SwPatch::firstPedalId;
    const int last = footswitch ? SwPatch::lastFootswitchId : SwPatch::lastPedalId;

    for (int id = first; id <= last; ++id)
    {
        bool enabled = id != reserved;

        // With asPrefix only ids without a control in the patch are enabled (all of them when no
        // patch is selected); any other prefix enables every id but the given one.
        if (prefix == asPrefix)
            enabled = enabled && (patch == nullptr || patch->getControl (id) == nullptr);
        else
            enabled = enabled && id != controlId;

        // The item id is the control id, so the menu's result is the chosen switch.
        menu.addItem (id, prefix + getSwitchText (id), enabled, false);
    }
}

//==============================================================================
void SwEditor::propertyChanged (int propertyId)
{
    auto& view = SwEngineView::get();

    switch (propertyId)
    {
        case EditorProperty::patchName:
            if (patchesList != nullptr)
                patchesList->repaint();
            view.refreshPatchList();
            break;

        // Control labels and colour show on both the buttons and the pedals; state fields only on
        // the buttons.
        case EditorProperty::controlLabel1:
        case EditorProperty::controlLabel2:
        case EditorProperty::controlColour:
            view.updateAllButtons();
            view.updateAllPedals();
            break;

        case EditorProperty::stateLabel:
        case EditorProperty::stateColour:
            view.updateAllButtons();
            break;

        case EditorProperty::patchColour:
        case EditorProperty::navigationColour:
            view.repaintContent();
            break;

        // Rows of the edited object would be deleted under their own handler: the rebuild
        // waits for the asynchronous update.
        case EditorProperty::sysExMinValue:
        case EditorProperty::sysExMaxValue:
        case EditorProperty::waitDelay:
        case EditorProperty::mutePatch:
        case EditorProperty::sysExDatumSize:
        case EditorProperty::controllerMinValue:
        case EditorProperty::controllerMaxValue:
        case EditorProperty::pressureMinValue:
        case EditorProperty::pressureMaxValue:
            triggerPendingBit (actionRowsBit);
            break;

        case EditorProperty::isAlias:
        case EditorProperty::linkPatch:
            forgetStateAndAction();
            // Both bits are set in one atomic step, 1 | 4 = 5, before a single trigger.
            pendingBits.fetch_or (((juce::uint64) 1 << controlRowsBit) | ((juce::uint64) 1 << listsBit));
            triggerAsyncUpdate();
            break;

        // Only the lists are reloaded here, not the control's own rows.
        case EditorProperty::linkControl:
            forgetStateAndAction();
            triggerPendingBit (listsBit);
            break;

        default:
            break;
    }

    // Every property id marks the document changed, including those the switch ignores.
    view.documentChanged();
}

void SwEditor::forgetStateAndAction()
{
    // The control's states may be gone (it became a link) or be another control's now:
    // until the lists are reloaded, nothing may reach the old ones through the selection.
    selectedState = nullptr;
    selectedStateIndex = -1;
    selectedAction = nullptr;
    selectedActionIndex = -1;
}

void SwEditor::handleAsyncUpdate()
{
    // Each bit is taken before its rebuild; the order runs control rows, then action rows, then
    // the lists.
    if (takePendingBit (controlRowsBit))
    {
        buildControlProperties();
        if (contentComponent != nullptr)
            contentComponent->repaint();
    }

    if (takePendingBit (actionRowsBit))
        buildActionProperties();

    if (takePendingBit (listsBit))
    {
        // Reloading the states list selects a state and runs on to the actions; the actions list
        // is then reloaded for whatever state results.
        refreshStatesList();
        refreshActionsList();
    }
}
