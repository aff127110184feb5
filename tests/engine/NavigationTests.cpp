/*
 * Drives the engine's navigation mode through an EngineRig. A stroke on the activation footswitch
 * swaps the current patch for the engine's navigationPatch, whose controls browse to the previous,
 * next, go-up and visited patches; another stroke returns to normal mode. The fixture appends
 * patches with fillPatches and reselects patch 0 so that its navigation targets take them into
 * account, then taps footswitches. The tests check mode, savedPatch and history across entering
 * and leaving, and which navigation controls are displayed. They also cover how the go-up target
 * is chosen by level and visit order, how functions move between footswitches and push conflicting
 * patch controls aside, and the link and pedal candidate searches.
 */
#include "engine/EngineTestHelpers.h"

#include "support/ScriptedQuestions.h"

using namespace enginetest;

namespace
{
// Each test gets its own rig. rig must stay declared before engine, because members are
// initialised in declaration order and engine's initialiser dereferences rig.engine.
class Navigation : public ::testing::Test
{
protected:
    /** Appends patches and selects patch 0 again, so its targets know the new ones. */
    void withPatches (int count)
    {
        fillPatches (engine, count);
        engine.goToPatch (0, true);
    }

    // One full stroke. Tests that must see the state between press and release call rig.press and
    // rig.release themselves.
    void tap (int footswitch)
    {
        rig.press (footswitch);
        rig.release (footswitch);
    }

    // Footswitch numbers of the default assignment checked in FunctionsMoveBetweenFootswitches:
    // the activation function on 10, go-up on 9, previous on 1 and next on 2.
    static constexpr int activation = 10, up = 9, previous = 1, next = 2;

    EngineRig rig;
    SwEngine& engine = *rig.engine;
};
} // namespace

TEST_F (Navigation, ActivationFootswitchEntersAndLeaves)
{
    withPatches (3);
    const auto target = rig.addTarget();
    addNoteFootswitch (*engine.getPatch (0), 1, target, 60);
    addNoteFootswitch (*engine.getPatch (0), 7, target, 61);

    // The mode already changes on the press, and the patch that was left is kept in savedPatch;
    // the release that follows does not leave navigation mode.
    rig.press (activation);
    EXPECT_EQ (engine.mode, SwEngine::navigationMode);
    EXPECT_EQ (engine.savedPatch, 0);
    EXPECT_EQ (engine.getCurrentPatch(), &engine.navigationPatch);
    rig.release (activation);
    EXPECT_EQ (engine.mode, SwEngine::navigationMode);

    // In navigation mode footswitch 1 browses instead of playing; others and pedals do nothing.
    tap (7);
    tap (next);
    EXPECT_EQ (engine.currentPatch, 1);
    // Nothing was sent: footswitch 7's note 61 stayed silent, and the tap on next moved from patch
    // 0 to patch 1 without playing anything.
    EXPECT_EQ (rig.sentBytes(), "");

    // A second stroke on the activation footswitch leaves, staying on the browsed patch 1 and
    // clearing savedPatch; history then holds the patch entered from and the one left on.
    tap (activation);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
    EXPECT_EQ (engine.currentPatch, 1);
    EXPECT_EQ (engine.savedPatch, SwEngine::noPatch);
    EXPECT_EQ (engine.history, (std::vector<juce::uint16> { 0, 1 }));
}

TEST_F (Navigation, BrowsingDisplaysOnlyFunctionsWithATarget)
{
    withPatches (3);
    tap (activation);

    // On the first patch there is nothing before it, and nothing visited.
    EXPECT_EQ (engine.getDisplayedControl (previous), nullptr);
    EXPECT_EQ (engine.getDisplayedControl (4), nullptr);
    // Go-up has no target here either, while next and the activation footswitch show their labels;
    // footswitch 11 carries no navigation function.
    EXPECT_EQ (engine.getDisplayedControl (up), nullptr);
    ASSERT_NE (engine.getDisplayedControl (next), nullptr);
    EXPECT_EQ (engine.getDisplayedControl (next)->label1, "+");
    EXPECT_EQ (engine.getDisplayedControl (activation)->label1, "*");
    EXPECT_EQ (engine.getDisplayedControl (11), nullptr);

    // Previous on the first patch does nothing rather than wrapping round to the last patch.
    tap (previous);
    EXPECT_EQ (engine.currentPatch, 0);

    tap (next);
    tap (next);
    EXPECT_EQ (engine.currentPatch, 2);
    // Patch 2 is the last of three, so next has no target: its control is hidden, and a further
    // tap stays put.
    EXPECT_EQ (engine.nextTarget, SwEngine::noPatch);
    EXPECT_EQ (engine.getDisplayedControl (next), nullptr);
    EXPECT_NE (engine.getDisplayedControl (previous), nullptr);
    tap (next);
    EXPECT_EQ (engine.currentPatch, 2);
    EXPECT_TRUE (engine.history == std::vector<juce::uint16> { 0 }); // browsing records nothing

    // Leaving shows the patch again, with the activation footswitch's navigation control.
    tap (activation);
    // The activation control stays displayed in normal mode, since it is the way back into
    // navigation mode.
    EXPECT_EQ (engine.getDisplayedControl (activation), engine.navigationPatch.getControl (activation));
}

TEST_F (Navigation, PedalsActOnlyInNormalMode)
{
    addCCPedal (*engine.getPatch (0), 11, rig.addTarget(), 7);

    const std::pair<int, const char*> cases[] = {
        { SwEngine::normalMode, "B0 07 40" }, { SwEngine::navigationMode, "" }, { SwEngine::midiSetupMode, "" },
        { SwEngine::initialisingMode, "" },   { SwEngine::editingMode, "" },
    };
    for (auto [mode, expected] : cases)
    {
        engine.mode = mode;
        rig.clearSent();
        engine.handlePedal (11, 64);
        engine.handlePedal (11, 0);
        engine.mode = SwEngine::normalMode;
        engine.handlePedal (11, 0); // let the next round send 64 again
        // Only the message produced by the 64 counts: B0 is a controller change on channel 1, 07
        // the controller and 40 the value 64. Whatever follows the first comma is cut off.
        EXPECT_EQ (rig.sentBytes().upToFirstOccurrenceOf (",", false, false), expected) << "mode " << mode;
    }
}

TEST_F (Navigation, AllBanksModeHasNoActivationFootswitch)
{
    fillPatches (engine, 13);
    const auto target = rig.addTarget();
    // Patch 0 gets a note on footswitch 10, the default activation footswitch, so the test shows
    // which of the two wins.
    addNoteFootswitch (*engine.getPatch (0), activation, target, 60);
    engine.setReferenceBank (SwEngine::allBanks);
    EXPECT_FALSE (engine.hasActivationFootswitch());

    // The control under function 1's footswitch plays like any other.
    rig.press (activation);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
    // 3C is note 60 and 64 is velocity 100.
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
    EXPECT_EQ (engine.getDisplayedControl (activation), engine.getPatch (0)->getControl (activation));

    // Only the patches the bank keys reach, except while editing.
    engine.goToPatch (12, true);
    // The move to 12 is refused and patch 0 stays current, while 9 is accepted; in editing mode
    // the call with false reaches 12.
    EXPECT_EQ (engine.currentPatch, 0);
    engine.goToPatch (9, true);
    EXPECT_EQ (engine.currentPatch, 9);
    engine.mode = SwEngine::editingMode;
    engine.goToPatch (12, false);
    EXPECT_EQ (engine.currentPatch, 12);
    engine.mode = SwEngine::normalMode;

    // Back on bank 0 the activation footswitch returns, and a press on it enters navigation mode
    // again.
    engine.setReferenceBank (0);
    EXPECT_TRUE (engine.hasActivationFootswitch());
    rig.press (activation);
    EXPECT_EQ (engine.mode, SwEngine::navigationMode);
}

TEST_F (Navigation, HigherInLevelIsTheOldestVisitedAmongTheHighestLevels)
{
    fillPatches (engine, 8);
    auto level = [&] (int patch, int value) { engine.getPatch (patch)->level = (juce::uint8) value; };
    level (4, 2);
    level (2, 1);
    level (6, 1);
    level (5, 3); // above patch 4: never a candidate
    addGoToFootswitch (*engine.getPatch (1), 3, 4);
    addGoToFootswitch (*engine.getPatch (2), 3, 4);
    addGoToFootswitch (*engine.getPatch (5), 3, 4);

    std::vector<juce::uint16> candidates;
    // Patches 1, 2 and 5 go to patch 4, which is on level 2. Patch 5 sits above it, and patch 1 is
    // dropped in favour of patch 2, whose level 1 is the highest below 2 among them.
    EXPECT_TRUE (engine.findGoUpCandidates (4, 2, candidates));
    EXPECT_EQ (candidates, (std::vector<juce::uint16> { 2 }));

    // Without a visit the first candidate is taken.
    engine.goToPatch (4, true);
    // goToPatch computes goUpTarget; with no candidate visited yet, it takes the first one, patch
    // 2.
    EXPECT_EQ (engine.goUpTarget, 2);
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::goUpFunction), 2);

    // Patch 6 on the same level, visited before patch 2, wins; a patch with two such
    // actions counts once per action.
    addGoToFootswitch (*engine.getPatch (6), 3, 4);
    addGoToFootswitch (*engine.getPatch (6), 5, 4);
    SwEngineView::get().documentChanged(); // as every edit ends
    EXPECT_TRUE (engine.findGoUpCandidates (4, 2, candidates));
    // Patch 6 is on level 1 too, so it is listed after patch 2, once for each of its two go-to
    // actions.
    EXPECT_EQ (candidates, (std::vector<juce::uint16> { 2, 6, 6 }));
    engine.goToPatch (6, true);
    engine.goToPatch (2, true);
    engine.goToPatch (4, true);
    // The visits run 6, 2, 4. Among the candidates, patch 6 was visited first, so it becomes the
    // go-up target.
    EXPECT_EQ (engine.goUpTarget, 6);

    // Browsing up in navigation mode.
    tap (activation);
    // Footswitch 9 carries go-up and moves to goUpTarget, patch 6.
    tap (up);
    EXPECT_EQ (engine.currentPatch, 6);

    // Links and other patches are not searched; level 0 has nothing above it.
    EXPECT_FALSE (engine.findGoUpCandidates (1, 0, candidates));
    EXPECT_TRUE (candidates.empty());
}

TEST_F (Navigation, TargetsOfFunctionsWithoutOne)
{
    // A fresh engine with no patches browsed: every target is -1, including the one for 7, beyond
    // the six functions.
    EXPECT_EQ (engine.backTarget, -1);
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::backFunction), -1);
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::forwardFunction), -1);
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::previousFunction), -1);
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::nextFunction), -1);
    EXPECT_EQ (engine.getNavigationTarget (SwEngine::activationFunction), -1);
    EXPECT_EQ (engine.getNavigationTarget (7), -1);
}

TEST_F (Navigation, FunctionsMoveBetweenFootswitches)
{
    // The defaults.
    const int defaults[] = { 10, 9, 4, 5, 1, 2 };
    // Functions 1 to 6 map to footswitches 10, 9, 4, 5, 1 and 2, in that order.
    for (int f = 1; f <= 6; ++f)
        EXPECT_EQ (engine.getNavigationControl (f), defaults[f - 1]);
    EXPECT_EQ (engine.getNavigationFunction (4), SwEngine::backFunction);
    // 0 means footswitch 3 carries no navigation function.
    EXPECT_EQ (engine.getNavigationFunction (3), 0);

    // Footswitch 4 carrying function 5 goes to function 2: function 5 is left without one,
    // and function 2's old footswitch is empty.
    engine.setNavigationFunction (SwEngine::previousFunction, 4, false);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::backFunction), -1);
    // Go-up then takes footswitch 4 from previous: its control moves there with the "^" label, and
    // footswitches 9 and 1 keep no navigation control.
    engine.setNavigationFunction (SwEngine::goUpFunction, 4, false);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::goUpFunction), 4);
    EXPECT_EQ (engine.getNavigationControl (SwEngine::previousFunction), -1);
    EXPECT_EQ (engine.getNavigationFunction (4), SwEngine::goUpFunction);
    EXPECT_EQ (engine.navigationPatch.getControl (4)->label1, "^");
    EXPECT_EQ (engine.navigationPatch.getControl (9), nullptr);
    EXPECT_EQ (engine.navigationPatch.getControl (1), nullptr);

    // Functions explicitly without a footswitch keep their entries (and so their place in
    // the saved document) when another one is given none too.
    engine.setNavigationFunction (SwEngine::previousFunction, -1, false);
    engine.setNavigationFunction (SwEngine::nextFunction, -1, false);
    // The -1 entries stay in the map, and looking up footswitch -1 does not match them.
    ASSERT_EQ (engine.navigationFunctions.count (SwEngine::previousFunction), 1u);
    EXPECT_EQ (engine.navigationFunctions.at (SwEngine::previousFunction), -1);
    EXPECT_EQ (engine.navigationFunctions.at (SwEngine::nextFunction), -1);
    EXPECT_EQ (engine.getNavigationFunction (-1), 0);
    EXPECT_EQ (engine.navigationPatch.getControl (2), nullptr);
    EXPECT_EQ ((int) engine.navigationPatch.controls.size(), 3); // 10, 4 and 5

    // The colour reaches every navigation control.
    engine.setNavigationColour (0xFF123456);
    for (auto& [id, control] : engine.navigationPatch.controls)
        EXPECT_EQ (control->colour, 0xFF123456u) << id;

    // Clearing removes every function, so even activation has no footswitch left.
    engine.clearNavigationFunctions();
    EXPECT_TRUE (engine.navigationFunctions.empty());
    EXPECT_TRUE (engine.navigationPatch.controls.empty());
    EXPECT_FALSE (engine.hasActivationFootswitch());
}

TEST_F (Navigation, NewActivationFootswitchRearrangesThePatches)
{
    // Any question the engine asks is collected in questions.asked.
    ScriptedQuestions questions;
    auto* crowded = engine.getPatch (0);
    for (int id = 1; id <= 3; ++id)
        addControl (*crowded, id);
    auto* onThree = crowded->getControl (3);
    auto* full = addPatch (engine, "full");
    for (int id = 1; id <= 10; ++id)
        addControl (*full, id);

    // Without the rearrangement nothing moves and nobody is asked.
    engine.setNavigationFunction (SwEngine::activationFunction, 3, false);
    EXPECT_TRUE (questions.asked.empty());
    EXPECT_EQ (crowded->getControl (3), onThree);

    // With the rearrangement, the user is told once, and then the conflicts on footswitch 3 are
    // moved.
    engine.setNavigationFunction (SwEngine::activationFunction, 3, true);
    ASSERT_EQ (questions.asked.size(), 1u);
    EXPECT_EQ (questions.asked[0].icon, CUserQuestions::Icon::info);
    EXPECT_EQ (questions.asked[0].title, "Rearrangement of the foot switches");
    EXPECT_EQ (questions.asked[0].message, "When possible, conflicting foot switches will be automatically rearranged.");

    EXPECT_EQ (crowded->getControl (3), nullptr);
    // The control on 3 moves to footswitch 4, which is free in this patch.
    EXPECT_EQ (crowded->getControl (4), onThree);
    // full has controls on 1 to 10, so nothing is free and its control on 3 stays where it is.
    EXPECT_EQ ((int) full->controls.size(), 10); // no room: it stays
    EXPECT_EQ (engine.getNavigationControl (SwEngine::activationFunction), 3);
    EXPECT_EQ (engine.navigationPatch.getControl (3)->label1, "*");
    // Activation has left footswitch 10, whose navigation control is removed.
    EXPECT_EQ (engine.navigationPatch.getControl (10), nullptr);

    // The control that stayed on footswitch 3 cannot be played: the footswitch activates.
    engine.goToPatch (1, true);
    rig.press (3);
    EXPECT_EQ (engine.mode, SwEngine::navigationMode);
}

TEST_F (Navigation, CandidateSearches)
{
    fillPatches (engine, 3);
    auto* p0 = engine.getPatch (0);
    auto* p1 = engine.getPatch (1);
    auto* p2 = engine.getPatch (2);
    addControl (*p0, 2);
    addControl (*p0, 12);
    addControl (*p1, 5);
    addControl (*p1, 1);
    addControl (*p1, 11);
    addControl (*p1, 12)->linked = true;
    addControl (*p2, 7)->linked = true;

    std::map<juce::uint16, std::vector<int>> found;
    // Footswitch 3 finds the unlinked controls 2 in patch 0, and 1 and 5 in patch 1, in ascending
    // order. The controls on 11 and 12 are not listed, and patch 2, which has only a linked
    // control, is left out.
    EXPECT_TRUE (engine.collectLinkCandidates (3, found, nullptr));
    EXPECT_EQ (found, (std::map<juce::uint16, std::vector<int>> { { 0, { 2 } }, { 1, { 1, 5 } } }));

    // Pedal 11, with patch 1 excluded, finds only 12 in patch 0.
    EXPECT_TRUE (engine.collectLinkCandidates (11, found, p1));
    EXPECT_EQ (found, (std::map<juce::uint16, std::vector<int>> { { 0, { 12 } } }));

    EXPECT_TRUE (engine.collectLinkCandidates (12, found, p0));
    // From patch 0, 12 finds the unlinked 11 in patch 1; the 12 there is linked.
    EXPECT_EQ (found, (std::map<juce::uint16, std::vector<int>> { { 1, { 11 } } }));

    p1->getControl (11)->linked = true;
    // Once 11 is linked, nothing is left: the call fails and clears found.
    EXPECT_FALSE (engine.collectLinkCandidates (12, found, p0));
    EXPECT_TRUE (found.empty());

    // Pedals are listed linked or not.
    EXPECT_TRUE (engine.collectPedalControls (found));
    // Patch 2's control on 7 is not a pedal, so it is not listed.
    EXPECT_EQ (found, (std::map<juce::uint16, std::vector<int>> { { 0, { 12 } }, { 1, { 11, 12 } } }));
}
