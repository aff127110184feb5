/*
 * Builds the controls panel on the shared panel base with an extra swap button and routes each
 * click to the editor; the clipboard helper takes cut, copy and delete first.
 */
#include "editor/JEditorControls.h"

#include "editor/SwEditor.h"

const char* const JEditorControls::title = "controls";
const char* const JEditorControls::swapText = "swap";

namespace
{
constexpr int listWidthHere = 160;
constexpr int titleWidthHere = 92;
constexpr int buttonColumnHere = 182;
} // namespace

JEditorControls::JEditorControls()
    : JEditorPanel (title, SwEditor::controlsKind, listWidthHere, titleWidthHere, buttonColumnHere)
{
    // swap takes keyboard focus and sits alone at the left of the row that the other panels use
    // for their move buttons.
    swapButton = makeButton (swapText, true);
}

JEditorControls::~JEditorControls() = default;

void JEditorControls::resized()
{
    JEditorPanel::resized();
    swapButton->setBounds (buttonX, moveButtonsY, buttonWidth, buttonHeight);
}

void JEditorControls::buttonClicked (juce::Button* button)
{
    auto* editor = getEditor();
    if (editor == nullptr || clickClipboardButton (button, editor->clipboard<CONTROL_CLIPBOARD_ITEM>()))
        return;

    // The commands that choose an id show their switch menu at the button.
    if (button == newButton.get())
        editor->newControl (button);
    else if (button == duplicateButton.get())
        editor->duplicateControl (button);
    else if (button == pasteButton.get())
        editor->pasteControl (button);
    else if (button == clearButton.get())
        editor->clearControls();
    else if (button == swapButton.get())
        editor->swapControl (button);
}
