/*
 * Builds the states panel as a JEditorPanel of the states kind with its own column widths, adds
 * two move buttons laid out after the panel's own layout, and sends each click to the editor: a
 * button the state clipboard's helper takes ends there, and the others map to the editor's state
 * commands.
 */
#include "editor/JEditorStates.h"

#include "editor/SwEditor.h"

const char* const JEditorStates::title = "states";

namespace
{
constexpr int listWidthHere = 60;
// The title ends where the button column begins: wider, it would lie under "new".
constexpr int titleWidthHere = 78;
constexpr int buttonColumnHere = 82;
} // namespace

JEditorStates::JEditorStates()
    : JEditorPanel (title, SwEditor::statesKind, listWidthHere, titleWidthHere, buttonColumnHere)
{
    // Both move buttons are made here, because resized dereferences them.
    moveUpButton = makeMoveButton (moveUpIcon);
    moveDownButton = makeMoveButton (moveDownIcon);
}

JEditorStates::~JEditorStates() = default;

void JEditorStates::resized()
{
    JEditorPanel::resized();
    placeMoveButtons (*moveUpButton, *moveDownButton);
}

void JEditorStates::buttonClicked (juce::Button* button)
{
    auto* editor = getEditor();
    // With no editor instance a click does nothing.
    if (editor == nullptr || clickClipboardButton (button, editor->clipboard<STATE_CLIPBOARD_ITEM>()))
        return;

    if (button == newButton.get())
        editor->newState();
    else if (button == duplicateButton.get())
        editor->duplicateState();
    else if (button == pasteButton.get())
        editor->clipboard<STATE_CLIPBOARD_ITEM>().paste();
    else if (button == clearButton.get())
        editor->clearStates();
    else if (button == moveUpButton.get())
        editor->moveStateUp();
    else if (button == moveDownButton.get())
        editor->moveStateDown();
}
