#pragma once

#include "engine/SwEngine.h"

/** The modal editor, a singleton created on demand and deleted after each run. */
class SwEditor
{
public:
    virtual ~SwEditor();

    /** The editor; created first when none exists and create is true. */
    static SwEditor* getInstance (bool create);
    static void deleteInstance();

    /** Runs the editor window once. */
    void runEditor();

    /** The window's state text, kept for every instance: the window reopens where it was left
        and the application keeps it in the preferences file. */
    void saveWindowState (const juce::String& state);
    juce::String& getWindowState();

    static juce::String windowState;

    /** The element of the preferences file that holds the window's state. */
    static const char* const preferencesTag; // "patches_dlg"

    // What the engine's deletions need of the clipboards: each looks at the first item of
    // each non-empty clipboard and collects its dependents with the given where code.
    void collectClipboardLinksToPatch (int patchNumber, SwEngine::LinkReport& report);
    void collectClipboardActionsOnPatch (SwPatch* patch, SwEngine::ActionReport& report);
    void collectClipboardLinksToControl (int patchNumber, int controlId, SwEngine::LinkReport& report);
    void collectClipboardActionsOnControl (SwPatch* owner, SwControlCfg* control, SwEngine::ActionReport& report);

private:
    SwEditor();
    static SwEditor* instance;
};
