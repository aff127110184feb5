/*
 * Builds the patches panel on the shared panel base, adds the two move buttons, and hands every
 * click to the editor.
 */
#include "editor/JEditorPatches.h"

#include "editor/SwEditor.h"

const char* const JEditorPatches::title = "patches";

namespace
{
constexpr int listWidthHere = 180;
constexpr int titleWidthHere = 188;
constexpr int buttonColumnHere = 202;
} // namespace

JEditorPatches::JEditorPatches()
    : JEditorPanel (title, SwEditor::patchesKind, listWidthHere, titleWidthHere, buttonColumnHere)
{
    moveUpButton = makeMoveButton (moveUpIcon);
    moveDownButton = makeMoveButton (moveDownIcon);
}

JEditorPatches::~JEditorPatches() = default;

void JEditorPatches::resized()
{
    JEditorPanel::resized();
    placeMoveButtons (*moveUpButton, *moveDownButton);
}

void JEditorPatches::buttonClicked (juce::Button* button)
{
    auto* editor = getEditor();
    // Cut, copy and delete go to the patch clipboard through the shared helper and end the handler
    // there. The other buttons are matched one by one below, and a button that matches none does
    // nothing.
    if (editor == nullptr || clickClipboardButton (button, editor->clipboard<PATCH_CLIPBOARD_ITEM>()))
        return;

    // Here new, duplicate and the moves call the editor without the button, and paste goes
    // straight to the patch clipboard.
    if (button == newButton.get())
        editor->newPatch();
    else if (button == duplicateButton.get())
        editor->duplicatePatch();
    else if (button == pasteButton.get())
        editor->clipboard<PATCH_CLIPBOARD_ITEM>().paste();
    else if (button == clearButton.get())
        editor->clearPatches();
    else if (button == moveUpButton.get())
        editor->movePatchUp();
    else if (button == moveDownButton.get())
        editor->movePatchDown();
}
