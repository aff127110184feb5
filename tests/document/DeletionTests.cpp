/*
 * Tests what the engine's patch, control and target deletions take with them: links, go-to and
 * mute actions, and actions that use a target. Each test builds on a five-patch document, adds
 * dependents, calls a delete method and then checks the scripted `questions.asked` and the
 * document. Cancel is scripted with `questions.answer (false)`. A cancelled deletion must leave
 * `documentText()` unchanged. A test that resets the engine calls `SetUp` again to get the five
 * patches back.
 */
#include "DocumentTestSupport.h"

#include "engine/EngineTestHelpers.h"
#include "engine/SwTarget.h"
#include "engine/SwaGoTo.h"
#include "engine/SwaMute.h"
#include "engine/SwamCCFixed.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExFixed.h"

using namespace doctest;
using enginetest::addLink;

namespace
{
// Adds a go-to action to the given state of the control, aimed at patch number `patch`. It returns
// the action so a test can check where its reference lands once patches are renumbered.
SwaGoTo* addGoTo (SwControlCfg& control, int patch, int state = 0)
{
    auto* goTo = addAction (control, new SwaGoTo(), state);
    goTo->setPatchNumber (patch);
    return goTo;
}

// Adds a mute action to the control's default state, aimed at expression pedal `pedal` of patch
// number `patch`.
SwaMute* addMute (SwControlCfg& control, int patch, int pedal)
{
    auto* mute = addAction (control, new SwaMute());
    mute->setPatchNumber (patch);
    mute->pedal = pedal;
    return mute;
}

// `followingElements` is appended to the question only when dependents are listed; without
// dependents the question stands alone.
const juce::String patchQuestion = "Do you really want to delete this patch?";
const juce::String followingElements = "\nThe following elements will be deleted too:";
} // namespace

class DeletionTest : public DocumentTest
{
protected:
    // Names patch 0 "P0" and adds P1 to P4, so each patch's index matches the digit in its name
    // until something is deleted.
    void SetUp() override
    {
        engine().getPatch (0)->name = "P0";
        for (int i = 1; i < 5; ++i)
            addPatch (engine(), "P" + juce::String (i));
    }

    // Dereferences without a check, so the index must exist in the document.
    SwPatch& patch (int index) { return *engine().getPatch (index); }
};

// Patch 2 is referred to by a link from patch 1, a go-to in state 1 of a two-state footswitch of
// patch 4, and its own link. The go-to in patch 0 aims at patch 3 and must only be renumbered.
TEST_F (DeletionTest, DeletingAPatchDeletesWhatPointsAtIt)
{
    auto& e = engine();
    addControl (patch (2), 1);
    auto* goTo = addGoTo (*addControl (patch (4), 3, 2), 2);
    addLink (patch (1), 5, 2, 1);
    auto* follower = addGoTo (*addControl (patch (0), 6), 3);
    addLink (patch (2), 7, 2, 1); // goes with its own patch

    EXPECT_TRUE (e.deletePatch (&patch (2)));

    ASSERT_EQ (1u, questions.asked.size());
    const auto& asked = questions.asked[0];
    EXPECT_EQ (juce::String ("dependents"), asked.kind);
    EXPECT_EQ (juce::String ("Deleting Patches..."), asked.title);
    EXPECT_EQ (patchQuestion + followingElements, asked.message);
    // Links come before the action in the list. Every entry names its patch by its number before
    // the deletion, so P4 is still "#4".
    EXPECT_EQ (juce::String ("footswitch 5 of patch #1 (\"P1\")\n\n"
                             "footswitch 7 of patch #2 (\"P2\")\n\n"
                             "action \"go to patch\" of state #1 of footswitch 3 of patch #4 (\"P4\")\n\n"),
               asked.dependents);

    // P3 and P4 each move down one index once P2 is removed.
    EXPECT_EQ (juce::StringArray ({ "P0", "P1", "P3", "P4" }), patchNames (e));
    EXPECT_EQ (nullptr, patch (1).getControl (5));
    // Patch 4's footswitch, now at index 3, keeps both of its states; only the go-to action leaves
    // its first state.
    const auto* holder = patch (3).getControl (3);
    ASSERT_NE (nullptr, holder);
    ASSERT_EQ (2, holder->getNumStates());
    EXPECT_TRUE (holder->getOwnStates()[0]->actions.empty());
    // `goTo` is not read after the deletion, since its action is no longer in the control.
    juce::ignoreUnused (goTo);

    // References to later patches follow them to their new numbers.
    EXPECT_EQ (&patch (2), follower->patch);
    // The follower pointed at P3 (index 3) before; it now points at index 2, the same patch.
    EXPECT_EQ (2, follower->getPatchNumber());
}

TEST_F (DeletionTest, CancelChangesNothing)
{
    auto& e = engine();
    addGoTo (*addControl (patch (4), 3), 2);
    addControl (patch (2), 9);
    addLink (patch (1), 5, 2, 9);
    const auto before = documentText();

    questions.answer (false);
    EXPECT_FALSE (e.deletePatch (&patch (2)));
    EXPECT_EQ (before, documentText());

    // Without dependents the plain question is asked.
    questions.answer (false);
    // Patch 3 has no dependents: the link and the go-to both point at patch 2, so the okCancel
    // question is asked instead.
    EXPECT_FALSE (e.deletePatch (&patch (3)));
    ASSERT_EQ (2u, questions.asked.size());
    EXPECT_EQ (juce::String ("okCancel"), questions.asked[1].kind);
    EXPECT_EQ (CUserQuestions::Icon::question, questions.asked[1].icon);
    EXPECT_EQ (juce::String ("Deleting Patches..."), questions.asked[1].title);
    EXPECT_EQ (patchQuestion, questions.asked[1].message);
    EXPECT_EQ (before, documentText());
}

TEST_F (DeletionTest, TheLastPatchIsNeverDeleted)
{
    auto& e = engine();
    // After `reset` and `newDocument` there is one patch, and deleting it is refused before any
    // question.
    e.reset (true, true, true);
    e.newDocument();

    EXPECT_FALSE (e.deletePatch (e.getPatch (0)));
    EXPECT_EQ (1, e.getNumPatches());
    EXPECT_TRUE (questions.asked.empty());

    // Nor is a patch that is not in the document.
    SwPatch stranger;
    // With a second patch present, the refusal comes from `stranger` not being in the document,
    // not from the patch count.
    addPatch (e, "Second");
    EXPECT_FALSE (e.deletePatch (&stranger));
    EXPECT_TRUE (questions.asked.empty());
}

TEST_F (DeletionTest, TheCurrentPatchStaysCurrentUnlessItIsDeleted)
{
    struct Case
    {
        int current, deleted;
        const char* expectedName;
        int expectedIndex;
    };

    // Example: with current 3 and deleting 1, P3 shifts to index 2. Deleting the current patch 3
    // falls back to index 0 (P0). Deleting above the current one, as with 1 and 3, keeps index 1.
    // Deleting 0 moves P4 from 4 to 3.
    for (auto c : { Case { 3, 1, "P3", 2 }, Case { 3, 3, "P0", 0 }, Case { 1, 3, "P1", 1 }, Case { 4, 0, "P4", 3 } })
    {
        SCOPED_TRACE (juce::String (c.current) + " deleting " + juce::String (c.deleted));
        auto& e = engine();
        e.reset (true, true, true);
        e.newDocument();
        // `reset` and `newDocument` left one patch, so `SetUp` rebuilds P0 to P4 for each case.
        SetUp();
        e.goToPatch (c.current, true);
        const auto history = e.history;

        EXPECT_TRUE (e.deletePatch (&patch (c.deleted)));

        EXPECT_EQ (c.expectedIndex, e.currentPatch);
        ASSERT_NE (nullptr, e.getCurrentPatch());
        EXPECT_EQ (juce::String (c.expectedName), e.getCurrentPatch()->name);
        EXPECT_EQ (history, e.history);
        // `previousTarget` is expected one below the current index, or `noPatch` when the current
        // patch is index 0.
        EXPECT_EQ (c.expectedIndex == 0 ? SwEngine::noPatch : (juce::uint16) (c.expectedIndex - 1), e.previousTarget);
    }
}

//==============================================================================
TEST_F (DeletionTest, DeletingAllControlsDeletesTheMutesOfOtherPatches)
{
    auto& e = engine();
    e.goToPatch (0, true);
    // Pedal 11 of patch 0 is the target of two mutes: one in patch 0's own footswitch 1 and one in
    // patch 1. Patch 2 links to footswitch 1.
    auto* pedal = addControl (patch (0), 11);
    auto* own = addControl (patch (0), 1);
    addMute (*own, 0, 11); // stays: it is the patch's own
    addMute (*addControl (patch (1), 2), 0, 11);
    addLink (patch (2), 4, 0, 1);
    juce::ignoreUnused (pedal);

    // `nullptr` means all controls of the current patch (patch 0). The own mute is not listed
    // because it goes with its control.
    EXPECT_TRUE (e.deleteControls (nullptr));

    ASSERT_EQ (1u, questions.asked.size());
    const auto& asked = questions.asked[0];
    EXPECT_EQ (juce::String ("dependents"), asked.kind);
    EXPECT_EQ (juce::String ("Deleting Controls..."), asked.title);
    EXPECT_EQ (juce::String ("Do you really want to delete all controls?") + followingElements, asked.message);
    EXPECT_EQ (juce::String ("footswitch 4 of patch #2 (\"P2\")\n\n"
                             "action \"mute expression pedal\" of state #1 of footswitch 2 of patch #1 (\"P1\")\n\n"),
               asked.dependents);

    EXPECT_TRUE (patch (0).controls.empty());
    // Patch 1's footswitch remains with an empty state; only the mute action is removed.
    EXPECT_TRUE (patch (1).getControl (2)->getOwnStates()[0]->actions.empty());
    EXPECT_EQ (nullptr, patch (2).getControl (4));
}

TEST_F (DeletionTest, DeletingOneControlDeletesOnlyWhatDependsOnIt)
{
    auto& e = engine();
    e.goToPatch (0, true);
    auto* pedal = addControl (patch (0), 11);
    auto* footswitch = addControl (patch (0), 1);
    addMute (*footswitch, 0, 11);
    addMute (*addControl (patch (1), 2), 0, 11);
    addLink (patch (2), 4, 0, 1);

    // Only the pedal goes. Patch 1's mute depends on it, but the mute inside patch 0's footswitch
    // 1 stays, as does the link to that footswitch.
    EXPECT_TRUE (e.deleteControls (pedal));

    ASSERT_EQ (1u, questions.asked.size());
    EXPECT_EQ (juce::String ("Do you really want to delete this control?") + followingElements, questions.asked[0].message);
    EXPECT_EQ (juce::String ("action \"mute expression pedal\" of state #1 of footswitch 2 of patch #1 (\"P1\")\n\n"),
               questions.asked[0].dependents);

    EXPECT_EQ (nullptr, patch (0).getControl (11));
    EXPECT_EQ (footswitch, patch (0).getControl (1));
    EXPECT_EQ (1u, footswitch->getOwnStates()[0]->actions.size());
    EXPECT_NE (nullptr, patch (2).getControl (4));

    // No dependents: the plain question; Cancel keeps the control.
    addControl (patch (0), 6);
    const auto before = documentText();
    questions.answer (false);
    EXPECT_FALSE (e.deleteControls (patch (0).getControl (6)));
    EXPECT_EQ (juce::String ("okCancel"), questions.asked[1].kind);
    EXPECT_EQ (juce::String ("Deleting Controls..."), questions.asked[1].title);
    EXPECT_EQ (juce::String ("Do you really want to delete this control?"), questions.asked[1].message);
    EXPECT_EQ (before, documentText());

    // A control of another patch is not the current patch's to delete.
    EXPECT_FALSE (e.deleteControls (patch (1).getControl (2)));
    EXPECT_EQ (2u, questions.asked.size());
}

TEST_F (DeletionTest, AControlLinkedToItselfIsDeletedOnce)
{
    auto& e = engine();
    e.goToPatch (0, true);
    // Control 3 of patch 0 links to itself; `resolveLink` runs after `addControl` so the link
    // refers to the control now in place.
    auto* loop = new SwControlCfg();
    loop->linked = true;
    loop->linkPatchNumber = 0;
    loop->linkControlId = 3;
    ASSERT_TRUE (patch (0).addControl (3, loop));
    loop->resolveLink();

    EXPECT_TRUE (e.deleteControls (loop));
    EXPECT_TRUE (patch (0).controls.empty());
}

//==============================================================================
TEST_F (DeletionTest, DeletingATargetDeletesEachOfItsActionsOnce)
{
    auto& e = engine();
    // Both targets share the name-giving string "Synth" with different second arguments. `used` is
    // at index 0 and is used by two actions; `other` by one.
    const auto used = rig.addTarget ("Synth", 1);
    const auto other = rig.addTarget ("Synth", 2);

    auto* sysex = addAction (*addControl (patch (1), 1), new SwamSysExFixed());
    ASSERT_TRUE (sysex->holder.setSequence ("41 10"));
    sysex->targetName = used;
    addAction (*addControl (patch (3), 2), new SwamProgramChange())->targetName = used;
    auto* kept = addAction (*addControl (patch (3), 4), new SwamCCFixed());
    kept->targetName = other;

    const auto before = documentText();
    // The first deletion is cancelled and the second confirmed, so the same question, counting 2
    // actions, is asked twice.
    questions.answer (false);
    EXPECT_FALSE (e.deleteTarget (0));
    EXPECT_EQ (before, documentText());

    EXPECT_TRUE (e.deleteTarget (0));

    ASSERT_EQ (2u, questions.asked.size());
    for (auto& asked : questions.asked)
    {
        EXPECT_EQ (juce::String ("okCancel"), asked.kind);
        EXPECT_EQ (CUserQuestions::Icon::question, asked.icon);
        EXPECT_EQ (juce::String ("Deleting target..."), asked.title);
        EXPECT_EQ (juce::String ("This target is used by 2 actions.\nIf you delete this target they will be deleted as well.\nDo you confirm the deletion?"),
                   asked.message);
    }

    ASSERT_EQ (1u, e.targets.size());
    EXPECT_EQ (other, e.targets[0]->name);
    EXPECT_TRUE (patch (1).getControl (1)->getOwnStates()[0]->actions.empty());
    EXPECT_TRUE (patch (3).getControl (2)->getOwnStates()[0]->actions.empty());
    ASSERT_EQ (1u, patch (3).getControl (4)->getOwnStates()[0]->actions.size());

    // A target without users goes without a question; an index beyond the list does nothing.
    kept->targetName = "elsewhere";
    EXPECT_TRUE (e.deleteTarget (0));
    EXPECT_EQ (2u, questions.asked.size());
    EXPECT_FALSE (e.deleteTarget (0));
}
