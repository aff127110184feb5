/*
 * Builds the actions panel on the shared panel base, adds the move and test buttons, and routes
 * clicks to the editor. A test button is driven by its state and by the mouse release, not by its
 * click. Going down calls testSingle or testAll with true and records the button in
 * heldTestButton. The release, arriving from mouseUp or buttonClicked, calls the same method with
 * false and clears the record, so each press is paired with exactly one release.
 */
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

    // A release away from the button brings no click: the mouse's release is heard here.
    testSingleButton->addMouseListener (this, false);
    testAllButton->addMouseListener (this, false);
}

JEditorActions::~JEditorActions() = default;

void JEditorActions::resized()
{
    JEditorPanel::resized();
    placeMoveButtons (*moveUpButton, *moveDownButton);
    // The test buttons have their own column at x 330, right of the command column at 246, at
    // heights 4 and 36.
    testSingleButton->setBounds (testButtonsX, testSingleY, buttonWidth, buttonHeight);
    testAllButton->setBounds (testButtonsX, testAllY, buttonWidth, buttonHeight);
}

bool JEditorActions::isTestButton (const juce::Component* component) const
{
    // Null never matches, so a mouse event without a component is ignored.
    return component != nullptr && (component == testSingleButton.get() || component == testAllButton.get());
}

void JEditorActions::buttonStateChanged (juce::Button* button)
{
    // A button dragged off and back on goes down again: the footswitch is still held.
    if (! isTestButton (button) || ! button->isDown() || heldTestButton != nullptr)
        return;

    auto* editor = getEditor();
    if (editor == nullptr)
        return;

    // The press is recorded only once the editor exists, so a press that could not be performed
    // leaves no release due.
    heldTestButton = button;

    if (button == testSingleButton.get())
        editor->testSingle (true);
    else
        editor->testAll (true);
}

void JEditorActions::releaseTest (const juce::Component* button)
{
    // A release over the button reaches this twice, through mouseUp and through buttonClicked; the
    // first clears heldTestButton, so the second returns here.
    if (button == nullptr || button != heldTestButton)
        return;

    // The record is cleared before the editor lookup, so a release without an editor still ends
    // the hold and lets the next press start.
    heldTestButton = nullptr;

    if (auto* editor = getEditor())
    {
        if (button == testSingleButton.get())
            editor->testSingle (false);
        else
            editor->testAll (false);
    }
}

void JEditorActions::mouseUp (const juce::MouseEvent& event)
{
    if (isTestButton (event.eventComponent))
        releaseTest (event.eventComponent);
}

void JEditorActions::buttonClicked (juce::Button* button)
{
    auto* editor = getEditor();
    // The shared helper takes cut, copy and delete; when it handles the button, nothing below
    // runs.
    if (editor == nullptr || clickClipboardButton (button, editor->clipboard<ACTION_CLIPBOARD_ITEM>()))
        return;

    // new passes the button to the editor, and paste goes straight to the action clipboard. A
    // click on a test button counts as its release, which releaseTest ignores if mouseUp has
    // already performed it.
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
    else if (isTestButton (button))
        releaseTest (button);
}
