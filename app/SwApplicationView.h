/*
 * Declares the concrete engine view that the application supplies. It overrides the engine's calls
 * for input events, panel and patch list updates, editor clipboard queries, the MIDI input page
 * and document state. Each override is defined in the matching source file, where a call whose
 * window is absent does nothing or returns false.
 */
#pragma once

#include "engine/SwEngineView.h"

/** The engine's view of the application's windows: the main window's panels and patch list,
    the editor's clipboards and the preferences' MIDI input page, each reached while it exists. */
class SwApplicationView : public SwEngineView
{
public:
    /* Returns true only when the main window's panel received the event. */
    bool footswitchEvent (int id, bool pressed) override;
    bool pedalEvent (int id, int value) override;
    void updateFootswitch (int id, SwControlCfg* control) override;
    void updateAllButtons() override;
    void updateAllPedals() override;
    void repaintContent() override;

    bool selectPatchRow (int index) override;
    void refreshPatchList() override;
    void showPatchRow (int index) override;
    void setPatchListEnabled (bool enabled) override;

    bool isEditorOpen() override;
    bool isPreferencesOpen() override;
    void collectClipboardLinksToPatch (int patchNumber, LinkReport& report) override;
    void collectClipboardActionsOnPatch (SwPatch* patch, ActionReport& report) override;
    void collectClipboardLinksToControl (int patchNumber, int controlId, LinkReport& report) override;
    void collectClipboardActionsOnControl (SwPatch* owner, SwControlCfg* control, ActionReport& report) override;
    void applyClipboardDependencies (LinkReport& links, ActionReport& actions) override;
    void patchRemoved (const SwPatch* patch, int index) override;

    void midiPageFootswitchEvent (int id, bool pressed) override;
    void midiPagePedalEvent (int id, int value) override;
    void learnStep (bool isController, int number) override;
    void parseDump (const juce::uint8* data, int size) override;

    juce::String getApplicationName() override;
    void markDocumentChanged() override;
};
