#include "engine/EngineFixtures.h"

#include "app/JContentComponent.h"
#include "app/SwPatchesList.h"
#include "app/WindowTestSupport.h"
#include "editor/SwEditor.h"
#include "prefs/SwPrefsDlg.h"
#include "support/ScriptedQuestions.h"
#include "ui/JSlidersPanel.h"

// The engine with the application's view installed, as it runs under the windows.

using namespace enginetest;
using windowtest::InstalledAppView;

namespace
{
/** The main window's patch list, made before the engine as at start-up. */
struct MainWindowSurroundings
{
    InstalledAppView appView;
    std::unique_ptr<SwPatchesList> list = std::make_unique<SwPatchesList>();
};

using DispatchRig = NoteAndPedalPatchTest<InstalledAppView>;
using History = HistoryTest<MainWindowSurroundings>;
using BankPoll = BankPollTest<MainWindowSurroundings>;
} // namespace

TEST_F (DispatchRig, WithAWindowEventsGoThroughItsPanels)
{
    auto content = std::make_unique<JContentComponent>();

    rig.press (3);
    EXPECT_EQ (rig.sentBytes(), "90 3C 64"); // the button panel calls the engine in the same dispatch

    // The slider's notification comes later, on the message thread.
    rig.clearSent();
    rig.play (juce::MidiMessage::controllerEvent (1, 1, 100));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return rig.sentBytes() == "B0 07 64"; }, 2000)) << rig.sentBytes();

    // A slider gone before its notification arrives is not reached, and neither is the engine.
    rig.clearSent();
    content->getSlidersPanel()->pedalEvent (11, 20);
    content.reset();
    ASSERT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (rig.sentBytes(), "");
}

TEST_F (History, LastVisitedBrowsesBackAndLeavingKeepsTheHistory)
{
    visit ({ 3, 5 });
    ASSERT_EQ (engine.history, historyOf ({ 0, 3, 5 }));

    tap (activation);
    ASSERT_EQ (engine.mode, SwEngine::navigationMode);
    tap (back);
    EXPECT_EQ (engine.currentPatch, 3);
    tap (back);
    EXPECT_EQ (engine.currentPatch, 0);
    tap (back); // nothing older
    EXPECT_EQ (engine.currentPatch, 0);

    tap (activation);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
    EXPECT_EQ (engine.currentPatch, 0);
    EXPECT_EQ (engine.history, historyOf ({ 0, 3, 5 }));
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::forwardFunction), 3);
    EXPECT_EQ (SwPatchesList::getInstance (false)->getSelectedRow (0), 0);

    tap (activation);
    tap (forward);
    EXPECT_EQ (engine.currentPatch, 3);
}

TEST_F (History, AClickInTheListIsAVisit)
{
    auto* list = SwPatchesList::getInstance (false);
    ASSERT_NE (list, nullptr);
    list->selectRow (4);
    EXPECT_EQ (engine.currentPatch, 4);
    EXPECT_EQ (engine.history, historyOf ({ 0, 4 }));

    // Clearing the selection leaves the current patch alone.
    list->deselectAllRows();
    EXPECT_EQ (engine.currentPatch, 4);
}

TEST_F (BankPoll, RunsExactlyInAllBanksMode)
{
    auto* list = SwPatchesList::getInstance (false);
    ASSERT_NE (list, nullptr);
    EXPECT_FALSE (engine.isTimerRunning());

    engine.setReferenceBank (SwEngine::allBanks);
    EXPECT_TRUE (engine.isTimerRunning());
    EXPECT_EQ (engine.getTimerInterval(), SwEngine::bankPollPeriodMs);
    EXPECT_FALSE (list->isEnabled());

    engine.setReferenceBank (3);
    EXPECT_FALSE (engine.isTimerRunning());
    EXPECT_TRUE (list->isEnabled());
    EXPECT_EQ (engine.referenceBank, 3);
}

TEST_F (BankPoll, NoRequestWhileTheEditorOrThePreferencesExist)
{
    engine.setReferenceBank (SwEngine::allBanks);
    engine.stopTimer(); // ticks are driven by hand here

    SwEditor::getInstance (true);
    engine.timerCallback();
    SwEditor::deleteInstance();
    SwPrefsDlg::getInstance (true);
    engine.timerCallback();
    SwPrefsDlg::deleteInstance();
    EXPECT_EQ (requests(), "");

    engine.timerCallback();
    EXPECT_EQ (requests(), bankRequestBytes);

    // Without a pedalboard output the request goes nowhere, quietly.
    rig.ports->clearSent();
    engine.fcbOutputDevice = {};
    engine.timerCallback();
    EXPECT_EQ (requests(), "");
}

TEST_F (History, WithoutAListTheEngineSelectsDirectlyAndMakesNone)
{
    // Without a list the engine selects directly and makes none.
    surroundings.list.reset();
    engine.goToPatch (3, true);
    EXPECT_EQ (engine.currentPatch, 3);
    EXPECT_EQ (SwPatchesList::getInstance (false), nullptr);
}

TEST_F (BankPoll, DeletingAPatchNeverMakesAnEditor)
{
    // The report looks at the clipboards only when an editor exists; it never makes one.
    ScriptedQuestions questions;
    EXPECT_TRUE (engine.deletePatch (engine.getPatch (4)));
    EXPECT_EQ (nullptr, SwEditor::getInstance (false));
}
