/*
 * Tests how the engine keeps its MIDI targets. New targets are named "target #N" with the smallest
 * free N, where names must match exactly; the tests also cover lookup by index and by name and the
 * order of the output device list. updateTargetUsage gathers the actions that name each target,
 * and renaming and deleting act on the actions present at that moment. findOrCreateTarget turns
 * the device/channel pairs of old documents into targets. Each test gets a fresh EngineRig from
 * the fixture.
 */
#include "ModelTestHelpers.h"

#include "engine/SwTarget.h"
#include "engine/SwamProgramChange.h"
#include "engine/SwamSysExFixed.h"
#include "support/EngineRig.h"

using namespace modeltest;

namespace
{
class TargetTest : public ::testing::Test
{
protected:
    // Returns nullptr for an index outside the target list, as the first test checks.
    SwTarget* target (int index) { return rig.engine->getTarget (index); }

    EngineRig rig;
};
} // namespace

TEST_F (TargetTest, NewTargetsGetTheFirstFreeNumber)
{
    // addTarget returns the new index; a new target has an empty output, channel 1 and is not
    // available.
    EXPECT_EQ (rig.engine->addTarget(), 0);
    EXPECT_EQ (rig.engine->addTarget(), 1);
    EXPECT_EQ (rig.engine->addTarget(), 2);
    EXPECT_EQ (target (0)->name, "target #1");
    EXPECT_EQ (target (0)->output, "");
    EXPECT_EQ (target (0)->channel, 1);
    EXPECT_FALSE (target (0)->available);

    // Renaming target 1 frees the name "target #2", which the next name takes even though three
    // targets exist.
    target (1)->name = "mine";
    EXPECT_EQ (rig.engine->makeUniqueTargetName(), "target #2");
    EXPECT_EQ (rig.engine->getTargetNames(), juce::StringArray ({ "target #1", "mine", "target #3" }));

    EXPECT_EQ (rig.engine->getTarget (-1), nullptr);
    EXPECT_EQ (rig.engine->getTarget (3), nullptr);
    EXPECT_EQ (rig.engine->findTarget ("mine"), target (1));
    EXPECT_EQ (rig.engine->findTarget ("MINE"), nullptr) << "names are compared exactly";
    EXPECT_FALSE (rig.engine->isTargetNameFree ("mine"));
    EXPECT_TRUE (rig.engine->isTargetNameFree ("Mine"));
}

TEST_F (TargetTest, TheFirstFreeNumberIsFoundByExactNames)
{
    struct Case
    {
        juce::StringArray names;
        const char* expected;
    };

    // Names #2000 down to #1, added in descending order; every number from 1 to 2000 is taken, so
    // the answer is 2001.
    juce::StringArray counted;
    for (int i = 2000; i >= 1; --i)
        counted.add ("target #" + juce::String (i));

    // Leading zeros, a different case, a trailing space, a missing "#" and a plus sign all fail to
    // claim number 1; "target #0" claims nothing; and a number too long for an integer does not
    // stop #3 from being found.
    const Case cases[] {
        { { "target #2", "target #3" }, "target #1" },
        { { "target #01", "Target #1", "target #1 ", "target 1", "target #+1" }, "target #1" },
        { { "target #0", "target #1" }, "target #2" },
        { { "target #1", "target #99999999999999999999", "target #2" }, "target #3" },
        { counted, "target #2001" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.names.joinIntoString (", ").substring (0, 80));
        // The cases rely on this reset leaving no targets behind from the previous case.
        rig.engine->reset (false, false, true);
        for (const auto& name : c.names)
            rig.engine->targets.push_back (new SwTarget (name, {}, 1));

        EXPECT_EQ (rig.engine->makeUniqueTargetName(), c.expected);
    }
}

TEST_F (TargetTest, DeviceListShowsPresentDevicesThenTheMissingOnes)
{
    // Plugged in reverse order, which shows that present devices are listed sorted.
    rig.ports->plugOutput ("B");
    rig.ports->plugOutput ("A");
    rig.addTarget ("A", 1);
    EXPECT_EQ (rig.engine->getOutputDeviceNames(), juce::StringArray ({ "A", "B", "FCB1010 Out", "Synth" }))
        << "all targets' devices present: no empty entry";

    // D and C have no port: after the present devices comes one empty entry, then the missing
    // devices sorted and each listed once, though C has two targets.
    rig.addTarget ("D", 1);
    rig.addTarget ("C", 1);
    rig.addTarget ("C", 2);
    EXPECT_EQ (rig.engine->getOutputDeviceNames(), juce::StringArray ({ "A", "B", "FCB1010 Out", "Synth", "", "C", "D" }));
}

TEST_F (TargetTest, UsageSurveyCountsEachUsingActionOnce)
{
    const auto synth = rig.addTarget ("Synth", 1);
    const auto gone = rig.addTarget ("Unplugged", 1);
    auto* patch = rig.engine->getPatch (0);
    auto* control = addControl (*patch, 1, 2);
    auto* sysex = new SwamSysExFixed();
    sysex->targetName = synth;
    auto* pc = new SwamProgramChange();
    pc->targetName = synth;
    auto* stray = new SwamProgramChange();
    stray->targetName = "nobody";
    control->getOwnStates()[0]->actions.push_back (sysex);
    control->getOwnStates()[1]->actions.push_back (pc);
    control->getOwnStates()[1]->actions.push_back (stray);

    // Each action whose targetName matches a target is listed under it, in state order; "nobody"
    // matches no target and is listed nowhere, and available follows whether the target's device
    // is present.
    rig.engine->updateTargetUsage();
    EXPECT_EQ (target (0)->users, (std::list<SwaMidi*> { sysex, pc }));
    EXPECT_TRUE (target (0)->available);
    EXPECT_TRUE (target (1)->users.empty());
    EXPECT_FALSE (target (1)->available) << gone;

    rig.engine->updateTargetUsage();
    EXPECT_EQ (target (0)->users.size(), 2u) << "surveyed afresh, not added to";

    // Removes only that target's users from their states, so the stray action stays.
    target (0)->deleteUserActions();
    EXPECT_TRUE (control->getOwnStates()[0]->actions.empty());
    EXPECT_EQ (control->getOwnStates()[1]->actions, (std::vector<SwAction*> { stray }));
}

TEST_F (TargetTest, RenamingAndDeletingSurveyTheUsersAfresh)
{
    const auto synth = rig.addTarget ("Synth", 1);
    auto* control = addControl (*rig.engine->getPatch (0), 1, 1);
    auto& actions = control->getOwnStates()[0]->actions;
    auto* first = new SwamProgramChange();
    first->targetName = synth;
    actions.push_back (first);
    rig.engine->updateTargetUsage();

    // Changes after the last survey: one user deleted, one added.
    control->getOwnStates()[0]->removeAction (first);
    auto* later = new SwamProgramChange();
    later->targetName = synth;
    actions.push_back (later);

    // later was added after the survey but is still renamed, so renaming works from the current
    // states rather than from the old user list.
    target (0)->setName ("Renamed");
    EXPECT_EQ (target (0)->name, "Renamed");
    EXPECT_EQ (later->targetName, "Renamed");

    auto* another = new SwamSysExFixed();
    another->targetName = "Renamed";
    actions.push_back (another);
    control->getOwnStates()[0]->removeAction (later);
    // another was added after the rename and later was removed before it; the vector ends up
    // empty, so deleting also works from the current states.
    target (0)->deleteUserActions();
    EXPECT_TRUE (actions.empty());
}

TEST_F (TargetTest, ActionsOfLinkedControlsAreNotUsers)
{
    const auto synth = rig.addTarget ("Synth", 1);
    auto* other = addPatch (*rig.engine, "other");
    auto* linkTarget = addControl (*other, 2, 1);
    // linkTo removes the link's states, and a state with an action is pushed afterwards; that
    // action sits behind the link.
    auto* link = new SwControlCfg();
    linkTo (*link, other, linkTarget);
    auto* hidden = new SwamProgramChange();
    hidden->targetName = synth;
    link->states.push_back (new SwControlState());
    link->states[0]->actions.push_back (hidden);
    rig.engine->getPatch (0)->addControl (1, link);

    rig.engine->updateTargetUsage();
    EXPECT_TRUE (target (0)->users.empty());
}

TEST_F (TargetTest, OldDocumentsMakeOneTargetPerDeviceAndChannel)
{
    // Returns the name of the target with that device and channel, or creates one with the next
    // free number.
    EXPECT_EQ (rig.engine->findOrCreateTarget ("A", 1), "target #1");
    EXPECT_EQ (rig.engine->findOrCreateTarget ("B", 2), "target #2");
    EXPECT_EQ (rig.engine->findOrCreateTarget ("A", 1), "target #1");
    // anyChannel matches B's existing target even though that target is on channel 2.
    EXPECT_EQ (rig.engine->findOrCreateTarget ("B", SwEngine::anyChannel), "target #2");
    EXPECT_EQ (rig.engine->findOrCreateTarget ("a", 1), "target #3") << "device names are compared exactly";
    // A target created through anyChannel gets channel 1.
    EXPECT_EQ (rig.engine->findOrCreateTarget ("E", SwEngine::anyChannel), "target #4");
    ASSERT_EQ (rig.engine->targets.size(), 4u);
    EXPECT_EQ (target (3)->channel, 1);
}
