#include "editor/JEditorActions.h"

#include "editor/SwEditor.h"

const char* const JEditorActions::title = "actions";
const char* const JEditorActions::testSingleText = "test single";
const char* const JEditorActions::testAllText = "test all";

namespace
{
constexpr int listWidthHere = 224;
constexpr int titleWidthHere = 132;
constexpr int buttonColumnHere = 246;
constexpr int testSingleY = 4;
constexpr int testAllY = 36;
} // namespace

JEditorActions::JEditorActions()
    : JEditorPanel (title, SwEditor::actionsKind, listWidthHere, titleWidthHere, buttonColumnHere)
{
    moveUpButton = makeMoveButton (moveUpIcon);
    moveDownButton = makeMoveButton (moveDownIcon);
    testSingleButton = makeButton (testSingleText, false);
    testAllButton = makeButton (testAllText, false);
}

JEditorActions::~JEditorActions() = default;

void JEditorActions::resized()
{
    JEditorPanel::resized();
    placeMoveButtons (*moveUpButton, *moveDownButton);
    testSingleButton->setBounds (testButtonsX, testSingleY, buttonWidth, buttonHeight);
    testAllButton->setBounds (testButtonsX, testAllY, buttonWidth, buttonHeight);
}

void JEditorActions::buttonStateChanged (juce::Button* button)
{
    if (! button->isDown())
        return;

    auto* editor = getEditor();
    if (editor == nullptr)
        return;

    if (button == testSingleButton.get())
        editor->testSingle (true);
    else if (button == testAllButton.get())
        editor->testAll (true);
}

void JEditorActions::buttonClicked (juce::Button* button)
{
    auto* editor = getEditor();
    if (editor == nullptr || clickClipboardButton (button, editor->clipboard<ACTION_CLIPBOARD_ITEM>()))
        return;

    if (button == newButton.get())
        editor->newAction (button);
    else if (button == duplicateButton.get())
        editor->duplicateAction();
    else if (button == pasteButton.get())
        editor->clipboard<ACTION_CLIPBOARD_ITEM>().paste();
    else if (button == clearButton.get())
        editor->clearActions();
    else if (button == moveUpButton.get())
        editor->moveActionUp();
    else if (button == moveDownButton.get())
        editor->moveActionDown();
    else if (button == testSingleButton.get())
        editor->testSingle (false);
    else if (button == testAllButton.get())
        editor->testAll (false);
}
