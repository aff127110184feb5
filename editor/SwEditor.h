#pragma once

#include "editor/SwClipboardItems.h"
#include "engine/SwEngine.h"
#include "framework/CAsyncUpdater.h"
#include "framework/CClipboardMgr.h"
#include "framework/CModalDialog.h"

#include <functional>
#include <memory>

class JEditorContentComponent;
class SwEditorList;
class SwPropertyPanel;

/** The modal editor: patches, the controls of the current patch, the states of the selected
    control and the actions of the selected state, each in a panel with its list, its property
    rows and its command buttons. It holds the selection chain patch -> control -> state ->
    action (the selected patch is always the engine's current patch), the four clipboards, and
    defers the rebuilding of rows that an edit would delete under its own handler.

    A singleton created on demand: the Editor command and the patch list's double click make
    it, run it once and delete it; start-up and shutdown make it briefly for the window state.
    Nothing else creates it: lists, rows and the engine only look it up. */
class SwEditor : public CModalDialog,
                 public CClipboardMgr<PATCH_CLIPBOARD_ITEM>,
                 public CClipboardMgr<CONTROL_CLIPBOARD_ITEM>,
                 public CClipboardMgr<STATE_CLIPBOARD_ITEM>,
                 public CClipboardMgr<ACTION_CLIPBOARD_ITEM>,
                 public CAsyncUpdater
{
public:
    /** The kinds of the four lists, left to right. */
    enum ListKind
    {
        patchesKind = 1,
        controlsKind = 2,
        statesKind = 3,
        actionsKind = 4
    };

    /** What the deferred update rebuilds; the bits of pendingBits (values 1, 2 and 4). */
    enum PendingBit
    {
        controlRowsBit = 0,
        actionRowsBit = 1,
        listsBit = 2
    };

    ~SwEditor() override;

    /** The editor; created first (without its window content) when none exists and create
        is true. */
    static SwEditor* getInstance (bool create);
    static void deleteInstance();

    /** Runs the editor window once; on closing, the engine goes back to the patch that was
        current at opening and every control to its first state. */
    void runEditor();

    /** Runs of the editor so far in this process. */
    static int getNumRuns();

    /** What shows the window during a run: CModalDialog::runModal unless a function is set.
        Tests set one that works the editor as a user would and returns the run's result. */
    using ModalRun = std::function<int (SwEditor&)>;
    static void setModalRun (ModalRun run);

    // ---- window state, kept for every instance ---------------------------------------
    void saveWindowState (const juce::String& state) override;
    juce::String getWindowState() override;

    static juce::String windowState;
    /** The element of the preferences file that holds the window's state. */
    static const char* const preferencesTag; // "patches_dlg"

    // ---- content ---------------------------------------------------------------------
    /** Makes the window's content when it does not exist yet; the lists register here. */
    void createContent();
    JEditorContentComponent* getContentComponent() const { return contentComponent.get(); }

    /** Stores a list by its kind; a list going away takes itself out again. */
    void registerList (SwEditorList* list);
    void unregisterList (SwEditorList* list);
    SwEditorList* getList (int kind) const;

    // ---- selection chain ---------------------------------------------------------------
    SwPatch* getSelectedPatch() const;
    SwControlCfg* getSelectedControl() const { return selectedControl; }
    SwControlState* getSelectedState() const { return selectedState; }
    SwAction* getSelectedAction() const { return selectedAction; }
    int getSelectedStateIndex() const { return selectedStateIndex; }
    int getSelectedActionIndex() const { return selectedActionIndex; }

    /** The selection handlers, called by the lists with a row or -1 for none. */
    void selectPatch (int row);
    void selectControl (int row);
    void selectState (int row);
    void selectAction (int row);

    /** Reload a list below the patches and select its first row, which runs the chain on. */
    void refreshControlsList();
    void refreshStatesList();
    void refreshActionsList();

    /** The control id selected (1..12), -1 for none; the main window frames it. */
    int selectedSwitch = -1;

    // ---- rows of the lists -------------------------------------------------------------
    int getNumPatches() const;
    int getNumControls() const;
    int getNumStates() const;
    int getNumActions() const;

    /** "4. Name"; empty for an index without patch. */
    static juce::String getPatchRowText (int index);
    /** "footswitch 3", "expression pedal 2". */
    static juce::String getSwitchText (int controlId);
    /** The switch text of the control at that position of the patch (null: the current one). */
    static juce::String getControlRowText (SwPatch* patch, int row);
    /** "#" and row + 1 when the control (null: the editor's selected control) has that state. */
    static juce::String getStateRowText (SwControlCfg* control, int row);
    /** The type name of the action at that row of the state (null: the selected state). */
    static juce::String getActionRowText (SwControlState* state, int row);

    // ---- property panels and buttons --------------------------------------------------
    void buildPatchProperties();
    void buildControlProperties();
    void buildStateProperties();
    void buildActionProperties();

    void updatePatchButtons();
    void updateControlButtons();
    void updateStateButtons();
    void updateActionButtons();

    /** Room for one more patch: the editor keeps a document at SwEngine::maxPatches at most. */
    bool canAddPatch() const;
    /** Whether a control of the id's kind (-1: any kind) can be added to the current patch. */
    bool canAddControl (int controlId) const;
    bool canMovePatchDown() const;
    bool canMoveStateDown() const;
    bool canMoveActionDown() const;

    /** The switch menu of duplicate, paste and swap: the ids of the given id's kind, with the
        prefix asPrefix (free ids enabled) or withPrefix (every other id enabled). */
    void addSwitchItems (juce::PopupMenu& menu, const juce::String& prefix, int controlId) const;

    /** A property row has written the model: refresh what shows the field, mark the document
        changed, and defer what would delete rows. */
    void propertyChanged (int propertyId);
    void handleAsyncUpdate() override;

    static const char* const asPrefix;            // "As "
    static const char* const withPrefix;          // "With "
    static const char* const titleSuffix;         // " Editor"
    static const char* const emptyPanelMessage;   // "no editable properties"

    // ---- clipboards --------------------------------------------------------------------
    template <typename Item>
    CClipboardMgr<Item>& clipboard() { return *this; }

    void copyToClipboard (std::list<PATCH_CLIPBOARD_ITEM*>& items) override;
    bool canAcceptClipboard (std::list<PATCH_CLIPBOARD_ITEM*>& items) override;
    void pasteFromClipboard (std::list<PATCH_CLIPBOARD_ITEM*>& items) override;
    void deleteSelection (std::list<PATCH_CLIPBOARD_ITEM*>& items) override;

    void copyToClipboard (std::list<CONTROL_CLIPBOARD_ITEM*>& items) override;
    bool canAcceptClipboard (std::list<CONTROL_CLIPBOARD_ITEM*>& items) override;
    void pasteFromClipboard (std::list<CONTROL_CLIPBOARD_ITEM*>& items) override;
    void deleteSelection (std::list<CONTROL_CLIPBOARD_ITEM*>& items) override;

    void copyToClipboard (std::list<STATE_CLIPBOARD_ITEM*>& items) override;
    bool canAcceptClipboard (std::list<STATE_CLIPBOARD_ITEM*>& items) override;
    void pasteFromClipboard (std::list<STATE_CLIPBOARD_ITEM*>& items) override;
    void deleteSelection (std::list<STATE_CLIPBOARD_ITEM*>& items) override;

    void copyToClipboard (std::list<ACTION_CLIPBOARD_ITEM*>& items) override;
    bool canAcceptClipboard (std::list<ACTION_CLIPBOARD_ITEM*>& items) override;
    void pasteFromClipboard (std::list<ACTION_CLIPBOARD_ITEM*>& items) override;
    void deleteSelection (std::list<ACTION_CLIPBOARD_ITEM*>& items) override;

    // What the engine's deletions need of the clipboards: each looks at the first item of
    // each non-empty clipboard and collects its dependents with the clipboard's where code.
    void collectClipboardLinksToPatch (int patchNumber, SwEngine::LinkReport& report);
    void collectClipboardActionsOnPatch (SwPatch* patch, SwEngine::ActionReport& report);
    void collectClipboardLinksToControl (int patchNumber, int controlId, SwEngine::LinkReport& report);
    void collectClipboardActionsOnControl (SwPatch* owner, SwControlCfg* control, SwEngine::ActionReport& report);

    /** After a confirmed deletion: empties each clipboard that a record names whole or leaves
        without content, once, after every record has edited its copy. */
    void applyClipboardDependencies (SwEngine::LinkReport& links, SwEngine::ActionReport& actions);

    /** A patch is leaving the document: the return at closing follows it. */
    void patchRemoved (const SwPatch* patch, int index);

    // ---- commands of the panels' buttons ---------------------------------------------
    void newPatch();
    void duplicatePatch();
    void clearPatches();
    void movePatchUp();
    void movePatchDown();

    void newControl (juce::Button* button);
    void duplicateControl (juce::Button* button);
    void pasteControl (juce::Button* button);
    void clearControls();
    void swapControl (juce::Button* button);

    void newState();
    void duplicateState();
    void clearStates();
    void moveStateUp();
    void moveStateDown();

    void newAction (juce::Button* button);
    void duplicateAction();
    void clearActions();
    void moveActionUp();
    void moveActionDown();
    void testSingle (bool pressed);
    void testAll (bool pressed);

    /** The ids of the menu of new actions, which decide the class made. */
    enum ActionItem
    {
        continuousControlChangeItem = 11, // pedals
        continuousSysExItem = 12,
        channelPressureItem = 13,
        goToItem = 21,                    // footswitches
        muteItem = 22,
        waitItem = 23,
        programChangeItem = 24,
        controlChangeItem = 25,
        noteItem = 26,
        sysExItem = 27,
        allSoundOffItem = 28,
        allNotesOffItem = 29,
        resetControllersItem = 30
    };

    /** The labels of a new control and a new state. */
    static const char* const newLabel; // "???"

    static const char* const deletingAllPatchesTitle;  // "Deleting all patches..."
    static const char* const deleteAllPatchesQuestion; // "Do you really want to delete all patches?"
    static const char* const deletingAllStatesTitle;   // "Deleting all states..."
    static const char* const deleteAllStatesQuestion;  // "Do you really want to delete all states?"
    static const char* const deletingAllActionsTitle;  // "Deleting all actions..."
    static const char* const deleteAllActionsQuestion; // "Do you really want to delete all actions?"

    // Why a paste is refused.
    static const char* const pasteRefusedTitle;        // "Cannot paste"
    static const char* const linkIntoOwnPatchMessage;  // a link into the patch it is pasted in
    static const char* const pedalStateMessage;        // a state of a pedal into a footswitch
    static const char* const footswitchActionMessage;  // an action of a footswitch into a pedal
    static const char* const pedalActionMessage;       // an action of a pedal into a footswitch

    static const char* const deletingStatesTitle;    // "Deleting states..."
    static const char* const deleteStateQuestion;    // "Do you really want to delete this state?"
    static const char* const deletingActionsTitle;   // "Deleting actions..."
    static const char* const deleteActionQuestion;   // "Do you really want to delete this action?"

private:
    SwEditor();

    /** Shows the menu below the button, which stays lit meanwhile; the chosen id, 0 for none. */
    static int showMenuAt (juce::Button* button, juce::PopupMenu& menu);

    /** The switch menu of the prefix for the id's kind; the id chosen among the enabled
        items, 0 for none. */
    int chooseSwitch (juce::Button* button, const juce::String& prefix, int controlId);

    /** After a control was added or moved in the current patch: the list shows and selects
        it, the main window shows it, and the document is marked changed. */
    void controlPlaced (SwControlCfg* control);
    /** After a state was added to the selected control at the index. */
    void statePlaced (int index);
    /** After an action was appended to the selected state. */
    void actionPlaced();
    /** After a patch was added or moved to the index. */
    void patchPlaced (int index);

    /** A state can be added to the selected control: a footswitch that is no link and has
        room for one more. */
    bool canAddState() const;

    void movePatch (int offset);
    void moveState (int offset);
    void moveAction (int offset);

    /** Drops the selected state and action, which a change of the control's link leaves
        deleted or belonging to another control, before the deferred reload. */
    void forgetStateAndAction();

    /** A control that the editor may edit: selected and not a link. */
    bool isEditableControl() const;
    bool isFootswitchSelected() const;

    /** Deselects the list's rows (which clears the chain below through the list), or clears
        the chain itself when nothing was selected; then reloads and selects row 0. */
    void refreshList (SwEditorList* list, bool parentExists, void (SwEditor::*select) (int));

    /** Selects the row in the list, or, without the window, runs the handler as the list
        would. */
    void selectRowOf (SwEditorList* list, int row, void (SwEditor::*select) (int));

    /** Selects the row of the current patch in the patches list. */
    void selectCurrentPatchRow();

    /** After patches were removed: the patches list shows the document anew with the engine's
        current patch alone selected, and the chain below follows it. */
    void showCurrentPatch();

    /** Where the run's end returns: the patch current at opening, followed through moves and
        deletions, or the nearest one. -1 for an empty document. */
    int getPatchToReturnTo() const;

    /** The run's end when no patch was current at opening: none is current again, and the
        main window's list selects no row. */
    void returnToNoPatch (SwEngine& engine);

    std::unique_ptr<JEditorContentComponent> contentComponent;

    SwEditorList* patchesList = nullptr;
    SwEditorList* controlsList = nullptr;
    SwEditorList* statesList = nullptr;
    SwEditorList* actionsList = nullptr;

    SwControlCfg* selectedControl = nullptr;
    SwControlState* selectedState = nullptr;
    int selectedStateIndex = -1;
    SwAction* selectedAction = nullptr;
    int selectedActionIndex = -1;

    /** The engine's current patch when the window opened, and the patch object itself, so
        that the return follows it through moves; null once it left the document. */
    juce::uint16 patchAtOpening = 0;
    const SwPatch* patchAtOpeningObject = nullptr;
    /** No patch was current at opening (none, or a number past the end): none is at closing. */
    bool noPatchAtOpening = false;

    static SwEditor* instance;
    static int numRuns;
    static ModalRun modalRun;

    JUCE_DECLARE_NON_COPYABLE (SwEditor)
};
