#include "editor/SwEditor.h"

SwEditor* SwEditor::instance = nullptr;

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

// The clipboards come with the editor's commands; until then they are always empty.
void SwEditor::collectClipboardLinksToPatch (int, SwEngine::LinkReport&) {}
void SwEditor::collectClipboardActionsOnPatch (SwPatch*, SwEngine::ActionReport&) {}
void SwEditor::collectClipboardLinksToControl (int, int, SwEngine::LinkReport&) {}
void SwEditor::collectClipboardActionsOnControl (SwPatch*, SwControlCfg*, SwEngine::ActionReport&) {}
