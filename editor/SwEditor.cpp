#include "editor/SwEditor.h"

SwEditor* SwEditor::instance = nullptr;
juce::String SwEditor::windowState;
const char* const SwEditor::preferencesTag = "patches_dlg";

SwEditor::SwEditor() { instance = this; }

SwEditor::~SwEditor()
{
    if (instance == this)
        instance = nullptr;
}

SwEditor* SwEditor::getInstance (bool create)
{
    if (instance == nullptr && create)
        new SwEditor();
    return instance;
}

void SwEditor::deleteInstance() { delete instance; }

// The window comes with the editor's panels; until then a run ends at once.
void SwEditor::runEditor() {}

void SwEditor::saveWindowState (const juce::String& state) { windowState = state; }
juce::String& SwEditor::getWindowState() { return windowState; }

// The clipboards come with the editor's commands; until then they are always empty.
void SwEditor::collectClipboardLinksToPatch (int, SwEngine::LinkReport&) {}
void SwEditor::collectClipboardActionsOnPatch (SwPatch*, SwEngine::ActionReport&) {}
void SwEditor::collectClipboardLinksToControl (int, int, SwEngine::LinkReport&) {}
void SwEditor::collectClipboardActionsOnControl (SwPatch*, SwControlCfg*, SwEngine::ActionReport&) {}
