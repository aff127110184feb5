#include "app/WindowTestSupport.h"

#include "editor/EditorTestSupport.h"

#include "app/JContentComponent.h"
#include "app/SwPatchesList.h"
#include "app/SwWindow.h"
#include "engine/SwaGoTo.h"
#include "engine/SwamProgramChange.h"
#include "framework/CPaintText.h"
#include "prefs/JPref_Targets.h"
#include "prefs/SwTargetsTable.h"
#include "support/TextLayoutRecorder.h"

// A document's texts may be of any length; the windows keep them whole in the document but
// hand the painter no more of each than can show.

using namespace edtest;
using namespace windowtest;

namespace
{
/** Far longer than any window shows: one word, so that no painter splits it. */
const juce::String longText = juce::String::repeatedString ("x", 200000);

/** The longest text a painter may lay out: the cut, and what a list puts before it ("32 - "). */
constexpr int allowedLength = CPaintText::maxLength + 16;

/** The comment rows let the user type this many characters, and show them all. */
constexpr int commentRowLength = SwAction::maxCommentLength;

/** Every text of the document long: the patch's name and comment, a footswitch of two states
    and a pedal with long labels, an action with a long comment, a target with a long name and
    device, and a second patch for the go-to's list. */
class LongTexts : public EditorTest
{
protected:
    void SetUp() override
    {
        addPatches (2);
        auto& patch = *engine().getPatch (0);
        patch.name = longText;
        patch.comment = longText;

        rig.addTarget ("Synth", 1);
        engine().getTarget (0)->name = longText;
        engine().getTarget (0)->output = longText;

        footswitch = addControl (patch, 1, 2);
        footswitch->label1 = footswitch->label2 = longText;
        for (auto* state : footswitch->getOwnStates())
            state->label = longText;

        auto* pedal = addControl (patch, 11);
        pedal->label1 = pedal->label2 = longText;

        auto* change = new SwamProgramChange();
        change->targetName = longText;
        change->comment = longText;
        footswitch->getOwnStates()[0]->actions.push_back (change);
        footswitch->getOwnStates()[0]->actions.push_back (new SwaGoTo());

        engine().goToPatch (0, true);
    }

    /** The longest text laid out while the component painted. */
    int longestPainted (juce::Component& component)
    {
        recorder.reset();
        render (component);
        return recorder.longest();
    }

    // The recorder first: the components watched must find their typefaces through it.
    TextLayoutRecorder recorder;
    FcbLookAndFeelScope lookAndFeel;
    SwControlCfg* footswitch = nullptr;
};
} // namespace

TEST_F (LongTexts, TheMainWindowPaintsACutOfEveryText)
{
    JContentComponent content;
    content.setSize (830, 400);
    content.getPatchesList()->refresh();
    view.updateAllButtons();
    view.updateAllPedals();

    EXPECT_LE (longestPainted (content), allowedLength);

    SwWindow window;
    window.setName (longText);
    const auto titleStart = juce::String (SwEngineView::defaultApplicationName) + SwWindow::titleSeparator;
    EXPECT_LE (window.getName().length(), titleStart.length() + allowedLength);

    // The document keeps them whole.
    EXPECT_TRUE (engine().getPatch (0)->name == longText);
    EXPECT_TRUE (footswitch->getCurrentState()->label == longText);
}

TEST_F (LongTexts, TheEditorsListsAndRowsPaintACutOfEveryText)
{
    auto& editor = openContent();
    auto& editorContent = content (editor);
    editorContent.setSize (1000, 700);
    editor.getList (SwEditor::controlsKind)->selectRow (0);
    editor.getList (SwEditor::actionsKind)->selectRow (1);
    ASSERT_NE (dynamic_cast<SwaGoTo*> (editor.getSelectedAction()), nullptr);

    // The comment rows show up to what the user may type; everything else the cut.
    EXPECT_LE (longestPainted (editorContent), commentRowLength);
    for (auto* panel : { (JEditorPanel*) editorContent.patchesPanel.get(), (JEditorPanel*) editorContent.controlsPanel.get(),
                         (JEditorPanel*) editorContent.statesPanel.get(), (JEditorPanel*) editorContent.actionsPanel.get() })
        for (int id : { EditorProperty::patchComment, EditorProperty::actionComment })
            if (auto* row = rowWithId (*panel->propertyPanel, id))
                row->setVisible (false);
    EXPECT_LE (longestPainted (editorContent), allowedLength);

    // The go-to's list names every patch; the program change's list every target.
    for (const auto& item : choicesOf (rowWithId (*editorContent.actionsPanel->propertyPanel, EditorProperty::goToPatch)))
        EXPECT_LE (item.length(), allowedLength);
    editor.getList (SwEditor::actionsKind)->selectRow (0);
    auto* targetRow = rowWithId (*editorContent.actionsPanel->propertyPanel, EditorProperty::targetName);
    ASSERT_EQ (choicesOf (targetRow).size(), 1);
    EXPECT_LE (choicesOf (targetRow)[0].length(), allowedLength);
    EXPECT_LE (shownIn (targetRow).length(), allowedLength);
}

TEST_F (LongTexts, ARowShowsACutTextAndWritesItOnlyWhenTheUserEditsIt)
{
    auto& editor = openContent();
    auto* nameRow = rowWithId (*content (editor).patchesPanel->propertyPanel, EditorProperty::patchName);
    auto* textRow = dynamic_cast<EPC_Text*> (nameRow);
    ASSERT_NE (textRow, nullptr);
    EXPECT_EQ (textRow->getLabel().getText().length(), CPaintText::maxLength);
    EXPECT_TRUE (longText.startsWith (textRow->getLabel().getText()));

    // Opening the row and leaving it as it is keeps the whole name.
    auto& label = textRow->getLabel();
    label.showEditor();
    label.hideEditor (false);
    EXPECT_TRUE (engine().getPatch (0)->name == longText);
    EXPECT_EQ (view.changes, 0);

    typeInto (nameRow, "Verse");
    EXPECT_TRUE (engine().getPatch (0)->name == "Verse");
    EXPECT_EQ (view.changes, 1);

    // A comment shows all the user may type.
    auto* commentRow = dynamic_cast<EPC_Text*> (rowWithId (*content (editor).patchesPanel->propertyPanel,
                                                           EditorProperty::patchComment));
    ASSERT_NE (commentRow, nullptr);
    EXPECT_EQ (commentRow->getLabel().getText().length(), commentRowLength);
}

TEST_F (LongTexts, TheTargetsTablePaintsACutOfEveryText)
{
    JPref_Targets page;
    page.setSize (650, 340);
    page.getTable().refresh();

    EXPECT_LE (longestPainted (page), allowedLength);
    EXPECT_TRUE (engine().getTarget (0)->name == longText);
}
