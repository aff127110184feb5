#include "prefs/PrefsTestSupport.h"

#include "prefs/JPref_NavOptions.h"

// The navigation page: its rows' ids and labels, and what an edit of a row brings about.

namespace
{
class NavigationPage : public ::testing::Test
{
protected:
    RecordingAppView view;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
    ScriptedQuestions questions;
};
} // namespace

TEST_F (NavigationPage, WithoutACurrentPatchItShowsNoRows)
{
    engine.reset (true, true, false);
    ASSERT_EQ (engine.getCurrentPatch(), nullptr);

    JPref_NavOptions page;
    EXPECT_EQ (JPref_NavOptions::instance, &page);
    EXPECT_TRUE (page.getPropertyPanel().isEmpty());
    EXPECT_TRUE (page.getHelpText().isReadOnly());
    EXPECT_FALSE (page.getHelpText().getWantsKeyboardFocus());
}

TEST_F (NavigationPage, RowsServeTheirFunctionsWithNextAndPreviousCrossed)
{
    struct Expected
    {
        int id, function;
        const char* label;
    };
    const Expected expected[] = {
        { 53, 0, "color of navigation footswitches" },
        { 44, 1, "activation footswitch (*)" },
        { 45, 2, "footswitch for \"go up\" action (^)" },
        { 46, 3, "footswitch for \"go backward\" action (<)" },
        { 47, 4, "footswitch for \"go forward\" action (>)" },
        { 48, 6, "footswitch for \"next patch #\" action (+)" },
        { 49, 5, "footswitch for \"previous patch #\" action (-)" },
    };

    for (int i = 0; i < JPref_NavOptions::numRows; ++i)
    {
        EXPECT_EQ (JPref_NavOptions::rows[i].propertyId, expected[i].id);
        EXPECT_EQ (JPref_NavOptions::getFunctionOfRow (expected[i].id), expected[i].function);
        EXPECT_EQ (JPref_NavOptions::getRowLabel (expected[i].id), expected[i].label);
    }
    EXPECT_EQ (JPref_NavOptions::getFunctionOfRow (50), 0);

    JPref_NavOptions::setNavigationFootswitch (48, 3);
    JPref_NavOptions::setNavigationFootswitch (49, 7);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::nextFunction), 3);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::previousFunction), 7);
}

TEST_F (NavigationPage, NoActivationFootswitchTurnsNavigationOffAndChangesTheDocument)
{
    JPref_NavOptions page;
    ASSERT_TRUE (engine.hasActivationFootswitch());
    const int activation = engine.getNavigationControl (SwEngine::activationFunction);
    const int updatesBefore = view.buttonUpdates;

    JPref_NavOptions::setNavigationFootswitch (44, SwEngine::noFootswitch);

    EXPECT_FALSE (engine.hasActivationFootswitch());
    EXPECT_EQ (view.documentChanges, 1);
    EXPECT_GT (view.buttonUpdates, updatesBefore);

    // The former activation footswitch is the patch's again.
    rig.press (activation);
    rig.release (activation);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
}
