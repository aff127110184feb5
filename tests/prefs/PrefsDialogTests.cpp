/*
 * Runs SwPrefsDlg's real modal loop and drives it from inside with ModalDriver. Each test chains
 * condition–action pairs, starts the driver, then calls show(), which blocks until an action
 * presses the close button. A driver.timedOut of false shows every step was reached. The actions
 * only record what they see, and the checks follow once show() returns. The last test opens the
 * dialog through the application's command instead of directly.
 */
#include "prefs/PrefsTestSupport.h"

#include "app/AppTestSupport.h"
#include "framework/CStMenuLock.h"
#include "framework/CTempDialogWindow.h"
#include "prefs/JPref_FcbBank.h"
#include "prefs/JPref_MidiInput.h"
#include "prefs/JPref_NavOptions.h"
#include "prefs/JPref_Targets.h"
#include "prefs/SwPrefsDlg.h"
#include "support/ModalDriver.h"
#include "ui/JButtonsPanel.h"
#include "ui/SwButton.h"
#include "ui/SwLookAndFeel.h"

// The preferences dialog run for real in a window, its pages switched from the icon bar.

namespace
{
// fcbLookAndFeel is declared first, so it is destroyed last, after the view, the rig and any page
// components.
class PreferencesDialog : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SwPrefsDlg::deleteInstance();
        // windowState is static, so clearing it stops one test's saved window position from
        // reaching the next.
        SwPrefsDlg::windowState = {};
        SwLookAndFeel::deleteInstance();
    }

    // Requires a live dialog whose page manager has been built.
    SwPrefsDlg::PageMgr& pages() { return *SwPrefsDlg::getInstance (false)->getPageMgr(); }

    bool showing (const char* pageName) { return pages().getCurrentPageName() == pageName; }

    /** The page shown, with a mark when it is not of the class expected. */
    template <typename Page>
    void record()
    {
        // Appends the page name, marked when the page has the wrong class, so one string
        // comparison checks both the visiting order and each page's type.
        seen.add (pages().getCurrentPageName()
                  + (dynamic_cast<Page*> (pages().getCurrentPage()) != nullptr ? "" : " (wrong page)"));
    }

    // JUCE's triggerClick is asynchronous, so the page changes on a later pass of the loop; the
    // next condition waits for it.
    void click (const char* pageName) { pages().getPageButton (pageName)->triggerClick(); }

    FcbLookAndFeelScope fcbLookAndFeel;
    RecordingAppView view;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
    ScriptedQuestions questions;
    juce::StringArray seen;
};
} // namespace

TEST_F (PreferencesDialog, RunsItsPagesAndEndsByItsCloseButton)
{
    // getInstance(true) creates the dialog; getInstance(false) only looks it up.
    auto* dialog = SwPrefsDlg::getInstance (true);
    int lockCount = 0, modeOnInput = 0, modeAfterInput = 0;
    juce::String title;

    ModalDriver driver;
    // The first step waits until the loop runs and the window shows, so the lock count and title
    // are read while the dialog is modal.
    driver.when ([&] { return dialog->isRunning() && dialog->getWindow()->isShowing(); }, [&]
          {
              lockCount = CStMenuLock::getCount();
              title = dialog->getWindow()->getName();
              record<JPref_FcbBank>();
              click (SwPrefsDlg::inputPage);
          })
        .when ([&] { return showing (SwPrefsDlg::inputPage); }, [&]
          {
              // The input page puts the engine in midiSetupMode; the value read on the targets
              // page shows that leaving the page restores normalMode.
              modeOnInput = engine.mode;
              record<JPref_MidiInput>();
              click (SwPrefsDlg::targetsPage);
          })
        .when ([&] { return showing (SwPrefsDlg::targetsPage); }, [&]
          {
              modeAfterInput = engine.mode;
              record<JPref_Targets>();
              click (SwPrefsDlg::navigationPage);
          })
        .when ([&] { return showing (SwPrefsDlg::navigationPage); }, [&]
          {
              record<JPref_NavOptions>();
              dialog->getWindow()->closeButtonPressed();
          });
    driver.start();

    dialog->show();

    EXPECT_FALSE (driver.timedOut);
    EXPECT_EQ (seen.joinIntoString (", "), "reference bank, input, targets, navigation");
    EXPECT_EQ (title, "Solewise Preferences");
    EXPECT_GE (lockCount, 1);
    // The menu lock is held during the run (at least 1) and fully released once the dialog closes.
    EXPECT_EQ (CStMenuLock::getCount(), 0);
    EXPECT_EQ (modeOnInput, SwEngine::midiSetupMode);
    EXPECT_EQ (modeAfterInput, SwEngine::normalMode);

    // The window's place is kept for the next opening; the pages have their area.
    EXPECT_TRUE (SwPrefsDlg::windowState.isNotEmpty());
    // The page manager spans the page width, and its height is the icon bar plus the page area.
    EXPECT_EQ (pages().getWidth(), SwPrefsDlg::pageWidth);
    EXPECT_EQ (pages().getHeight(), SwPrefsDlg::PageMgr::barButtonHeight + SwPrefsDlg::pageHeight);

    SwPrefsDlg::deleteInstance();
    EXPECT_EQ (SwPrefsDlg::getInstance (false), nullptr);
    // Deleting the dialog leaves the engine in normalMode.
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
}

TEST_F (PreferencesDialog, ThePedalboardLightsTheInputPageWhileTheDialogRuns)
{
    // The dialog's own modal loop takes the input's messages as the application's loop does.
    auto* dialog = SwPrefsDlg::getInstance (true);
    // Null until the input page exists; footswitch 1 reads as down only while its note is held.
    const auto footswitch1Down = []
    {
        auto* page = JPref_MidiInput::instance;
        return page != nullptr && page->getButtonsPanel()->getButton (1)->getState() == juce::Button::buttonDown;
    };
    bool lit = false, litOff = false;

    ModalDriver driver;
    // A note-on for note 1 on channel 1 reaches the input page's button 1 through the dialog's own
    // loop, and the matching note-off releases it.
    driver.when ([&] { return dialog->isRunning() && dialog->getWindow()->isShowing(); }, [&] { click (SwPrefsDlg::inputPage); })
        .when ([&] { return showing (SwPrefsDlg::inputPage); }, [&]
          { rig.ports->play (rig.fcbIn, juce::MidiMessage::noteOn (1, 1, (juce::uint8) 100)); })
        .when (footswitch1Down, [&]
          {
              lit = true;
              rig.ports->play (rig.fcbIn, juce::MidiMessage::noteOff (1, 1));
          })
        .when ([&] { return ! footswitch1Down(); }, [&]
          {
              // Reached only once the button has gone up again after being seen down.
              litOff = true;
              dialog->getWindow()->closeButtonPressed();
          });
    driver.start();

    dialog->show();

    EXPECT_FALSE (driver.timedOut);
    EXPECT_TRUE (lit);
    EXPECT_TRUE (litOff);
}

//==============================================================================
namespace
{
using PreferencesCommand = apptest::AppTest;
} // namespace

// invoke runs the preferences command, which shows the dialog modally. The action reads two help
// texts, switching pages synchronously with showPage, then closes the window. The instance is null
// afterwards, so the command deletes the dialog itself.
TEST_F (PreferencesCommand, OpensOnTheReferenceBankWithTheApplicationsHelpTexts)
{
    start();
    juce::String bankHelp, navigationHelp;

    ModalDriver driver;
    driver.when ([] { auto* d = SwPrefsDlg::getInstance (false); return d != nullptr && d->isRunning(); }, [&]
          {
              auto& pages = *SwPrefsDlg::getInstance (false)->getPageMgr();
              if (auto* page = dynamic_cast<JPref_FcbBank*> (pages.getCurrentPage()))
                  bankHelp = page->getHelpText().getText();
              pages.showPage (SwPrefsDlg::navigationPage);
              if (auto* page = dynamic_cast<JPref_NavOptions*> (pages.getCurrentPage()))
                  navigationHelp = page->getHelpText().getText();
              SwPrefsDlg::getInstance (false)->getWindow()->closeButtonPressed();
          });
    driver.start();

    EXPECT_TRUE (invoke (SwApplication::preferencesCommand));
    EXPECT_FALSE (driver.timedOut);
    EXPECT_EQ (SwPrefsDlg::getInstance (false), nullptr);

    EXPECT_TRUE (bankHelp.startsWith ("There are two ways to use Solewise in relation to the FCB 1010 banks"));
    // Each page's text equals the application's help text at that page's helpTextIndex.
    EXPECT_EQ (bankHelp, app->getHelpText (JPref_FcbBank::helpTextIndex));
    EXPECT_TRUE (navigationHelp.startsWith ("Use navigation to select patches with the FCB 1010 footswitches."));
    EXPECT_EQ (navigationHelp, app->getHelpText (JPref_NavOptions::helpTextIndex));
}
