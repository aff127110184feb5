/*
 * Runs SwTargetDlg modally and drives it with ModalDriver. Free helpers find the running dialog
 * through the current modal component and fill its fields or click its buttons. The fixture makes
 * two targets with engine-chosen names, gives the first the output "Synth", and points two note
 * footswitches of patch 0 at it by name. The tests can then check that a rename reaches the
 * actions. They cover a refused duplicate name, cancel, and opening from the targets table with
 * the return key.
 */
#include "prefs/PrefsTestSupport.h"

#include "engine/EngineTestHelpers.h"
#include "engine/SwTarget.h"
#include "engine/SwaMidi.h"
#include "framework/CTempDialogWindow.h"
#include "prefs/JPref_Targets.h"
#include "prefs/SwTargetDlg.h"
#include "prefs/SwTargetsTable.h"
#include "support/ModalDriver.h"
#include "ui/SwLookAndFeel.h"

// The target dialog run for real, its fields filled and its buttons clicked from inside the run.

using namespace enginetest;

namespace
{
/** The target dialog being run, or null. */
SwTargetDlg* runningDialog()
{
    // Each step can fail: modal component, dialog window, shown content, then its owner as
    // SwTargetDlg. Any failure yields null, so polling conditions may call this before the dialog
    // opens.
    auto* window = dynamic_cast<CTempDialogWindow*> (juce::Component::getCurrentlyModalComponent());
    if (window == nullptr || ! window->isShowing())
        return nullptr;
    auto* content = dynamic_cast<CSimpleDialog::CONTENT*> (window->getShownContent());
    return content != nullptr ? dynamic_cast<SwTargetDlg*> (&content->owner) : nullptr;
}

// Used as a ModalDriver condition.
bool dialogShown() { return runningDialog() != nullptr; }

void typeName (const juce::String& name)
{
    // A text field's element key is the dialog's text prefix followed by the field name.
    auto key = juce::String (CSimpleDialog::textPrefix) + SwTargetDlg::nameField;
    if (auto* field = dynamic_cast<juce::TextEditor*> (runningDialog()->findElement (key)))
        field->setText (name);
}

void chooseChannel (int channel)
{
    // Sets the channel combo by its text, the number written in decimal.
    runningDialog()->getComboBox (SwTargetDlg::channelField)->setText (juce::String (channel));
}

// These helpers dereference runningDialog() without checking it, so call them only from actions
// whose condition saw the dialog.
void click (const char* button) { runningDialog()->getButton (button)->triggerClick(); }

class TargetDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine assigns the names, which the tests expect as "target #1" and "target #2".
        first = engine.getTarget (engine.addTarget());
        first->output = "Synth";
        second = engine.getTarget (engine.addTarget());
        // Footswitches 1 and 2 on notes 60 and 62 refer to the first target by name, so
        // actionTargets lists two names.
        addNoteFootswitch (*engine.getPatch (0), 1, first->name, 60);
        addNoteFootswitch (*engine.getPatch (0), 2, first->name, 62);
    }

    void TearDown() override { SwLookAndFeel::deleteInstance(); }

    /** The target names the document's MIDI actions refer to. */
    juce::StringArray actionTargets()
    {
        // Refreshes each target's users before they are read, so the list reflects current names.
        engine.updateTargetUsage();
        juce::StringArray names;
        for (auto* target : engine.targets)
            for (auto* action : target->users)
                names.add (action->targetName);
        return names;
    }

    RecordingAppView view;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
    ScriptedQuestions questions;
    SwTarget* first = nullptr;
    SwTarget* second = nullptr;
};
} // namespace

TEST_F (TargetDialog, ANameOfAnotherTargetIsRefusedAndARenameReachesTheActions)
{
    bool stillOpen = false;
    ModalDriver driver;
    // "target #2" is exactly the second target's name, so the dialog refuses it with one message
    // box and stays open. The next step retypes it with a capital letter.
    driver.when (dialogShown, [] { typeName ("target #2"); click (CUserQuestions::okButtonText); })
        .when ([&] { return questions.asked.size() == 1; }, [&]
          {
              stillOpen = dialogShown();
              typeName ("Target #2"); // names compare exactly
              chooseChannel (5);
              click (CUserQuestions::okButtonText);
          });
    driver.start();

    // edit returns true when the dialog ends with OK.
    EXPECT_TRUE (SwTargetDlg::edit (*first));
    EXPECT_FALSE (driver.timedOut);
    EXPECT_TRUE (stillOpen);

    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked[0].title, SwTargetDlg::invalidNameTitle);
    EXPECT_EQ (questions.asked[0].message, SwTargetDlg::invalidNameMessage);

    EXPECT_EQ (first->name, "Target #2");
    EXPECT_EQ (first->output, "Synth");
    EXPECT_EQ (first->channel, 5);
    // Both actions follow the rename, and the whole edit counts as one document change.
    EXPECT_EQ (actionTargets(), juce::StringArray ({ "Target #2", "Target #2" }));
    EXPECT_EQ (view.documentChanges, 1);
}

TEST_F (TargetDialog, CancelChangesNothing)
{
    ModalDriver driver;
    driver.when (dialogShown, [] { typeName ("renamed"); chooseChannel (9); click (CUserQuestions::cancelButtonText); });
    driver.start();

    // Cancel returns false and leaves the name, channel and action references untouched.
    EXPECT_FALSE (SwTargetDlg::edit (*first));
    EXPECT_FALSE (driver.timedOut);
    EXPECT_EQ (first->name, "target #1");
    EXPECT_EQ (first->channel, 1);
    EXPECT_EQ (actionTargets(), juce::StringArray ({ "target #1", "target #1" }));
    EXPECT_EQ (view.documentChanges, 0);
}

TEST_F (TargetDialog, ReturnOnARowOpensItAndATargetWithoutDeviceGetsTheFirstDevice)
{
    juce::String title;
    ModalDriver driver;
    driver.when (dialogShown, [&] { title = runningDialog()->getWindow()->getName(); click (CUserQuestions::okButtonText); });
    driver.start();

    JPref_Targets page;
    page.getTable().selectRow (1);
    // Selecting row 1 and pressing return opens the dialog for the second target, titled with its
    // name.
    page.getTable().returnKeyPressed (1);

    EXPECT_FALSE (driver.timedOut);
    EXPECT_EQ (title, "target #2");
    // The non-empty check stops the comparison below from passing trivially when no output device
    // exists.
    ASSERT_TRUE (engine.getOutputDeviceNames()[0].isNotEmpty());
    EXPECT_EQ (second->output, engine.getOutputDeviceNames()[0]);
    // The table's device cell reads the device OK assigned to the second target.
    EXPECT_EQ (SwTargetsTable::getCellText (1, SwTargetsTable::deviceColumn), second->output);
    EXPECT_EQ (view.documentChanges, 1);
}
