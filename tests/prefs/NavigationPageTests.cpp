/*
 * Checks the navigation preferences page against a live engine from EngineRig, while
 * RecordingAppView counts document changes and button updates. One test calls the page's static
 * helpers directly: the row table, function lookup, labels and setNavigationFootswitch. The others
 * construct the page and walk its property panel's component tree to find the rows. They then edit
 * those rows through their combo boxes and colour picker and check the engine and the other rows.
 */
#include "prefs/PrefsTestSupport.h"

#include "editor/EPC_Choice.h"
#include "editor/EPC_Color.h"
#include "editor/SwEditor.h"
#include "prefs/JPref_NavOptions.h"

#include <functional>
#include <vector>

// The navigation page: its rows' ids and labels, and what an edit of a row brings about.

namespace
{
// Members are built in declaration order, so the view registers with SwEngineView before the rig
// makes the engine. They are destroyed in reverse, so the view unregisters only after the rig is
// gone.
class NavigationPage : public ::testing::Test
{
protected:
    RecordingAppView view;
    EngineRig rig;
    // Binds to the engine the rig owns; this only works because rig is declared above, since
    // moving this member first would bind to an unbuilt object.
    SwEngine& engine = *rig.engine;
    ScriptedQuestions questions;
};
} // namespace

TEST_F (NavigationPage, WithoutACurrentPatchItShowsNoRows)
{
    // The reset leaves no current patch, as the assertion confirms, so the page built next must
    // cope with a null patch.
    engine.reset (true, true, false);
    ASSERT_EQ (engine.getCurrentPatch(), nullptr);

    JPref_NavOptions page;
    // Constructing a page registers it as the static instance that other code reaches.
    EXPECT_EQ (JPref_NavOptions::instance, &page);
    EXPECT_TRUE (page.getPropertyPanel().isEmpty());
    // The help text is read-only and takes no keyboard focus, so it cannot hold keystrokes meant
    // for the rows.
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
    // Table order is row order on the page. Id 48 ("next patch #") serves function 6 and id 49
    // ("previous patch #") serves function 5, so these two rows run opposite to their function
    // numbers.
    const Expected expected[] = {
        { 53, 0, "color of navigation footswitches" },
        { 44, 1, "activation footswitch (*)" },
        { 45, 2, "footswitch for \"go up\" action (^)" },
        { 46, 3, "footswitch for \"go backward\" action (<)" },
        { 47, 4, "footswitch for \"go forward\" action (>)" },
        { 48, 6, "footswitch for \"next patch #\" action (+)" },
        { 49, 5, "footswitch for \"previous patch #\" action (-)" },
    };

    ASSERT_EQ (JPref_NavOptions::numRows, (int) std::size (expected));
    for (int i = 0; i < JPref_NavOptions::numRows; ++i)
    {
        EXPECT_EQ (JPref_NavOptions::rows[i].propertyId, expected[i].id);
        EXPECT_EQ (JPref_NavOptions::getFunctionOfRow (expected[i].id), expected[i].function);
        EXPECT_EQ (JPref_NavOptions::getRowLabel (expected[i].id), expected[i].label);
    }
    // Id 50 is not in the table, so getFunctionOfRow falls back to 0, the same value the colour
    // row gives.
    EXPECT_EQ (JPref_NavOptions::getFunctionOfRow (50), 0);

    // Editing by row id follows the same crossing: 48 sets nextFunction and 49 sets
    // previousFunction.
    JPref_NavOptions::setNavigationFootswitch (48, 3);
    JPref_NavOptions::setNavigationFootswitch (49, 7);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::nextFunction), 3);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::previousFunction), 7);
}

TEST_F (NavigationPage, NoActivationFootswitchTurnsNavigationOffAndChangesTheDocument)
{
    JPref_NavOptions page;
    ASSERT_TRUE (engine.hasActivationFootswitch());
    // The footswitch number is read before the edit so the switch can be pressed once it is freed.
    const int activation = engine.getNavigationControl (SwEngine::activationFunction);
    const int updatesBefore = view.buttonUpdates;

    // Id 44 is the activation row; noFootswitch clears it.
    JPref_NavOptions::setNavigationFootswitch (44, SwEngine::noFootswitch);

    EXPECT_FALSE (engine.hasActivationFootswitch());
    // One edit counts as exactly one document change.
    EXPECT_EQ (view.documentChanges, 1);
    EXPECT_GT (view.buttonUpdates, updatesBefore);

    // The former activation footswitch is the patch's again.
    rig.press (activation);
    // The engine staying in normalMode after press and release shows the switch no longer starts
    // navigation.
    rig.release (activation);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
}

TEST_F (NavigationPage, ItsSevenRowsAreTheEditorsAndWorkWithoutAnyEditor)
{
    // The set-up is fixed before the page exists, because its rows read the engine when built:
    // activation on 10, next on 3, go up on none.
    engine.setNavigationFunction (SwEngine::activationFunction, 10, false);
    engine.setNavigationFunction (SwEngine::nextFunction, 3, false);
    engine.setNavigationFunction (SwEngine::goUpFunction, SwEngine::noFootswitch, false);

    JPref_NavOptions page;
    std::vector<juce::PropertyComponent*> shown;
    // The lambda is held in a std::function so it can call itself. It stops at the first
    // PropertyComponent on each branch, so a row's own children are never counted, and rows come
    // out in child order.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& c) {
        for (auto* child : c.getChildren())
        {
            if (auto* row = dynamic_cast<juce::PropertyComponent*> (child))
                shown.push_back (row);
            else
                collect (*child);
        }
    };
    collect (page.getPropertyPanel());

    // The count equals numRows and the order matches rows[], so shown[i] pairs with rows[i] below.
    ASSERT_EQ (shown.size(), (size_t) JPref_NavOptions::numRows);
    for (int i = 0; i < JPref_NavOptions::numRows; ++i)
    {
        const int id = JPref_NavOptions::rows[i].propertyId;
        SCOPED_TRACE (id);
        auto* property = dynamic_cast<EditorProperty*> (shown[(size_t) i]);
        ASSERT_NE (property, nullptr);
        EXPECT_EQ (property->propertyId, id);
        EXPECT_EQ (shown[(size_t) i]->getName(), JPref_NavOptions::getRowLabel (id));
        // The colour row alone is an EPC_Color; every other row is an EPC_Choice.
        if (id == EditorProperty::navigationColour)
            EXPECT_NE (dynamic_cast<EPC_Color*> (shown[(size_t) i]), nullptr);
        else
            EXPECT_NE (dynamic_cast<EPC_Choice*> (shown[(size_t) i]), nullptr);
    }

    // The rows show the set-up: the activation footswitch and "next patch #".
    auto* activation = dynamic_cast<EPC_Choice*> (shown[1]);
    auto* goUp = dynamic_cast<EPC_Choice*> (shown[2]);
    // Indexes follow the table: 1 is activation, 2 is go up, 5 is next patch #.
    auto* next = dynamic_cast<EPC_Choice*> (shown[5]);
    ASSERT_TRUE (activation != nullptr && goUp != nullptr && next != nullptr);
    EXPECT_EQ (activation->getComboBox().getText(), "Footswitch 10");
    EXPECT_EQ (next->getComboBox().getText(), "Footswitch 3");
    EXPECT_EQ (goUp->getComboBox().getText(), "none");

    // "go up" takes footswitch 3, which "next patch #" leaves: the page shows both at once.
    const int updates = view.buttonUpdates;
    // Combo ids are choice indexes plus one. Synchronous notification applies the edit before the
    // next line reads the engine.
    goUp->getComboBox().setSelectedId (goUp->getChoices().indexOf ("Footswitch 3") + 1, juce::sendNotificationSync);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::goUpFunction), 3);
    // A footswitch serves one function, so giving 3 to go up takes it from next, and the next row
    // refreshes to "none".
    EXPECT_EQ (engine.getNavigationControl (SwEngine::nextFunction), SwEngine::noFootswitch);
    EXPECT_EQ (next->getComboBox().getText(), "none");
    EXPECT_EQ (view.documentChanges, 1);
    EXPECT_GT (view.buttonUpdates, updates);

    auto* colour = dynamic_cast<EPC_Color*> (shown[0]);
    ASSERT_NE (colour, nullptr);
    // The colour edit is stored on the engine as the same ARGB value and counts as the second
    // document change.
    colour->setColor (0xFF123456);
    EXPECT_EQ (engine.navigationColour, 0xFF123456u);
    EXPECT_EQ (colour->getColor(), 0xFF123456u);
    EXPECT_EQ (view.documentChanges, 2);

    // The rows edit the engine directly, so no editor instance is created along the way.
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);
}
