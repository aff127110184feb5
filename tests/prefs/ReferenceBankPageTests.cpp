/*
 * Tests the reference-bank page inside a dialog that is built but never shown. open() creates the
 * dialog and gets its pages; choices go through the bank combo with synchronous notification, so
 * engine effects can be read at once. Thirteen patches let the tests start far from or near patch
 * 0. The navigation page button must follow the choice, and opening the page must change nothing.
 */
#include "prefs/PrefsTestSupport.h"

#include "engine/EngineTestHelpers.h"
#include "prefs/JPref_FcbBank.h"
#include "prefs/SwPrefsDlg.h"
#include "ui/SwLookAndFeel.h"

// The reference-bank page, inside a dialog whose pages exist but which is not running.

using namespace enginetest;

namespace
{
class ReferenceBankPage : public ::testing::Test
{
protected:
    // 13 patches means indexes 0 to 12, so patches 12 and 4 both exist.
    void SetUp() override { fillPatches (engine, 13); }

    void TearDown() override
    {
        SwPrefsDlg::deleteInstance();
        SwLookAndFeel::deleteInstance();
    }

    /** The dialog's pages, on the reference-bank page. */
    JPref_FcbBank& open()
    {
        // getInstance(true) alone leaves the page manager null (see the last test); getPages()
        // yields the pages that navigationEnabled then reaches through getPageMgr().
        auto& pages = SwPrefsDlg::getInstance (true)->getPages();
        auto* page = dynamic_cast<JPref_FcbBank*> (pages.getCurrentPage());
        EXPECT_NE (page, nullptr);
        return *page;
    }

    void choose (JPref_FcbBank& page, int itemIndex)
    {
        // Item indexes 0 to 9 are single banks and 10 is "all banks", whose id is 11.
        page.getBankCombo().setSelectedItemIndex (itemIndex, juce::sendNotificationSync);
    }

    bool navigationEnabled() const
    {
        auto* button = SwPrefsDlg::getInstance (false)->getPageMgr()->getPageButton (SwPrefsDlg::navigationPage);
        return button != nullptr && button->isEnabled();
    }

    RecordingAppView view;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
};
} // namespace

TEST_F (ReferenceBankPage, ListsTenBanksThenAllBanks)
{
    auto& combo = open().getBankCombo();

    // Ten single banks plus "all banks" make 11 items, and each id is its index plus one.
    ASSERT_EQ (combo.getNumItems(), 11);
    EXPECT_EQ (combo.getItemText (0), "bank #00");
    EXPECT_EQ (combo.getItemText (9), "bank #09");
    EXPECT_EQ (combo.getItemText (10), "all banks");
    EXPECT_EQ (combo.getItemId (10), 11);
}

TEST_F (ReferenceBankPage, AllBanksFromPatch12GoesToPatch0AndSwitchesNavigationOff)
{
    engine.goToPatch (12, true);
    auto& page = open();

    // Patch 12 lies out of reach of all banks, so choosing it moves to patch 0 and disables the
    // navigation page.
    choose (page, 10);
    EXPECT_EQ (engine.referenceBank, SwEngine::allBanks);
    EXPECT_EQ (engine.currentPatch, 0);
    EXPECT_FALSE (navigationEnabled());

    // A single bank brings navigation back and leaves the patch alone.
    choose (page, 3);
    EXPECT_EQ (engine.referenceBank, 3);
    // Going back to a single bank keeps patch 0 rather than returning to 12.
    EXPECT_EQ (engine.currentPatch, 0);
    EXPECT_TRUE (navigationEnabled());
}

TEST_F (ReferenceBankPage, AllBanksKeepsAPatchWithinReachAndRedrawsTheFootswitches)
{
    engine.goToPatch (4, true);
    auto& page = open();
    const int updatesBefore = view.buttonUpdates;

    choose (page, 10);
    // Patch 4 is within reach, so it stays, but the footswitches are still redrawn.
    EXPECT_EQ (engine.currentPatch, 4);
    EXPECT_GT (view.buttonUpdates, updatesBefore);
}

TEST_F (ReferenceBankPage, OpeningChangesNothing)
{
    // Patch 12 out of reach of all banks: only a choice made on the page moves it.
    engine.goToPatch (12, true);
    engine.setReferenceBank (SwEngine::allBanks);
    // History and the update count are copied so any change made by opening can be detected.
    const auto history = engine.history;
    const int updatesBefore = view.buttonUpdates;

    auto& page = open();
    ASSERT_TRUE (prefstest::settle());

    // settle() flushes the combo's pending notifications, so a late change event would already
    // have moved the patch or the history.
    EXPECT_EQ (page.getBankCombo().getSelectedItemIndex(), 10);
    EXPECT_EQ (engine.currentPatch, 12);
    EXPECT_EQ (engine.history, history);
    EXPECT_EQ (view.buttonUpdates, updatesBefore);
    EXPECT_TRUE (navigationEnabled());
    engine.setReferenceBank (0);
}

TEST_F (ReferenceBankPage, WithoutAShowingDialogNoDialogIsMade)
{
    // The page is built with no dialog at all; a choice on it must not create one.
    JPref_FcbBank page;
    choose (page, 10);

    EXPECT_EQ (SwPrefsDlg::getInstance (false), nullptr);
    engine.setReferenceBank (0);

    // A dialog that has not shown its pages yet gains none either.
    SwPrefsDlg::getInstance (true);
    // Applying a bank to a dialog that has not shown its pages leaves its page manager null.
    JPref_FcbBank::applyReferenceBank (10);
    EXPECT_EQ (SwPrefsDlg::getInstance (false)->getPageMgr(), nullptr);
    engine.setReferenceBank (0);
}
