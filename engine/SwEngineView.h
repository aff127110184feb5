#pragma once

#include "engine/SwActionDependency.h"
#include "engine/SwLinkDependency.h"

#include <juce_core/juce_core.h>

#include <list>

class SwControlCfg;
class SwPatch;

/** What the engine and the model need of the windows above them: the main window's pedalboard
    and patch list, the editor's clipboards, the MIDI input page of the preferences and the
    application. The application installs its implementation at start-up and removes it at
    shutdown; the defaults here are what happens while no window exists. */
class SwEngineView
{
public:
    using LinkReport = std::list<SwLinkDependency>;
    using ActionReport = std::list<SwActionDependency>;

    virtual ~SwEngineView() = default;

    // ---- the main window's pedalboard ----------------------------------------------------
    /** Hands a footswitch event (1..10) to the window's buttons, which pass it on to the
        engine; false when there are none to take it. */
    virtual bool footswitchEvent (int /*id*/, bool /*pressed*/) { return false; }

    /** Hands a pedal value (11 or 12, 0..127) to the window's sliders, which pass it on to
        the engine later; false when there are none to take it. */
    virtual bool pedalEvent (int /*id*/, int /*value*/) { return false; }

    /** Redraws one footswitch from the given control. */
    virtual void updateFootswitch (int /*id*/, SwControlCfg* /*control*/) {}
    virtual void updateAllButtons() {}
    virtual void updateAllPedals() {}
    /** Repaints the whole window content (its background follows the patch). */
    virtual void repaintContent() {}

    // ---- the patch list ------------------------------------------------------------------
    /** Makes the patch current through the list's selection, whose change reaches
        SwEngine::selectPatch; false when there is no list, so the engine selects directly. */
    virtual bool selectPatchRow (int /*index*/) { return false; }
    /** Rereads the rows after patches were added, removed or reordered. */
    virtual void refreshPatchList() {}
    virtual void showPatchRow (int /*index*/) {}
    virtual void setPatchListEnabled (bool /*enabled*/) {}

    // ---- the editor and the preferences dialog -------------------------------------------
    virtual bool isEditorOpen() { return false; }
    virtual bool isPreferencesOpen() { return false; }

    /** The editor's clipboards add what goes with a deleted patch or control. */
    virtual void collectClipboardLinksToPatch (int /*patchNumber*/, LinkReport&) {}
    virtual void collectClipboardActionsOnPatch (SwPatch*, ActionReport&) {}
    virtual void collectClipboardLinksToControl (int /*patchNumber*/, int /*controlId*/, LinkReport&) {}
    virtual void collectClipboardActionsOnControl (SwPatch*, SwControlCfg*, ActionReport&) {}

    /** A confirmed deletion has applied its records to the document and to the clipboard
        copies: the editor now empties the clipboards that the records name whole or leave
        without content. Emptying comes last, so that no record edits a copy already freed. */
    virtual void applyClipboardDependencies (LinkReport&, ActionReport&) {}

    /** A patch has left the document's list (it was at the index given) and is about to be
        deleted. */
    virtual void patchRemoved (const SwPatch* /*patch*/, int /*index*/) {}

    // ---- the MIDI input page ---------------------------------------------------------------
    /** The page mirrors the pedalboard on its own buttons and sliders. */
    virtual void midiPageFootswitchEvent (int /*id*/, bool /*pressed*/) {}
    virtual void midiPagePedalEvent (int /*id*/, int /*value*/) {}
    /** Manual learning: the pedalboard sent a controller (isController) or a note-on. */
    virtual void learnStep (bool /*isController*/, int /*number*/) {}
    /** The FCB1010's set-up dump arrived. */
    virtual void parseDump (const juce::uint8* /*data*/, int /*size*/) {}

    // ---- the application -----------------------------------------------------------------
    virtual juce::String getApplicationName() { return defaultApplicationName; }

    /** Every edit of the document ends here: the engine drops what it keeps derived from the
        document (its go-up index), then the application marks the document changed and
        refreshes the window title (markDocumentChanged). */
    void documentChanged();

    static constexpr const char* defaultApplicationName = "Solewise";

    /** The view installed, or the one that stands for no window. */
    static SwEngineView& get();

    /** Installs a view (not owned); null removes it. */
    static void set (SwEngineView* view);

protected:
    /** The application's part of documentChanged. */
    virtual void markDocumentChanged() {}
};
