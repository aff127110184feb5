/*
 * Tests SwControlCfg and SwPatch on their own: events and state cycling, muting, initial state and
 * value, links and loops, edits to the state list, copies, patch control bookkeeping, and reading
 * patch XML. Controls come from ModelTestHelpers with states labelled s0, s1 and so on.
 * recordStates logs each performed state as prefix, index, colon and value, so joined(log) shows
 * which states ran and in what order. The ids used show footswitches at 1 to 10 and expression
 * pedals at 11 and 12; handleEvent takes an id and a value, and the id's kind decides whether a
 * release advances.
 */
#include "ModelTestHelpers.h"

#include "support/EngineRig.h"

using namespace modeltest;

namespace
{
// Only a performance log is kept here; each test builds its own controls and passes this log to
// recordStates.
class ControlEventsTest : public ::testing::Test
{
protected:
    std::vector<juce::String> log;
};
} // namespace

TEST_F (ControlEventsTest, FootswitchPerformsPressAndReleaseThenAdvancesCyclically)
{
    std::unique_ptr<SwControlCfg> control (makeControl (3));
    recordStates (*control, log);

    // Id 4 is a footswitch. A press performs the current state with 1, and a release performs it
    // with 0 and then moves on. With 3 states, three press and release pairs step 0→1→2→0.
    control->handleEvent (4, 1);
    EXPECT_EQ (control->getCurrentStateIndex(), 0) << "a press does not advance";
    control->handleEvent (4, 0);
    EXPECT_EQ (control->getCurrentStateIndex(), 1);
    control->handleEvent (4, 1);
    control->handleEvent (4, 0);
    control->handleEvent (4, 1);
    control->handleEvent (4, 0);
    EXPECT_EQ (control->getCurrentStateIndex(), 0) << "after the last state the first comes again";

    EXPECT_EQ (joined (log), "s0:1 s0:0 s1:1 s1:0 s2:1 s2:0");
    EXPECT_EQ (control->getCurrentValue(), 0);
}

TEST_F (ControlEventsTest, SingleStateFootswitchAndPedalsNeverAdvance)
{
    std::unique_ptr<SwControlCfg> single (makeControl (1));
    recordStates (*single, log, "f");
    single->handleEvent (2, 1);
    single->handleEvent (2, 0);
    EXPECT_EQ (single->getCurrentStateIndex(), 0);

    std::unique_ptr<SwControlCfg> pedal (makeControl (2));
    recordStates (*pedal, log, "p");
    // Id 11 is a pedal: each value, including 0, performs state 0 and never advances, even though
    // this control has two states.
    pedal->handleEvent (11, 0);
    pedal->handleEvent (11, 90);
    pedal->handleEvent (11, 0);
    EXPECT_EQ (pedal->getCurrentStateIndex(), 0);
    EXPECT_EQ (pedal->getCurrentValue(), 0);

    EXPECT_EQ (joined (log), "f0:1 f0:0 p0:0 p0:90 p0:0");
}

TEST_F (ControlEventsTest, MutedPedalStoresValuesAndUnmutingPerformsTheLastOnce)
{
    std::unique_ptr<SwControlCfg> pedal (makeControl (1));
    recordStates (*pedal, log);

    // In order: 40 is performed, the first mute performs 0, the repeated mute does nothing, 70 and
    // 80 are stored without being performed, and the first unmute performs 80 once.
    pedal->handleEvent (11, 40);
    pedal->setMuted (true);  // performs 0 once
    pedal->setMuted (true);  // already muted: nothing
    pedal->handleEvent (11, 70);
    pedal->handleEvent (11, 80);
    EXPECT_TRUE (pedal->isMuted());
    EXPECT_EQ (pedal->getCurrentValue(), 80);
    pedal->setMuted (false); // performs the last stored value
    pedal->setMuted (false);

    EXPECT_EQ (joined (log), "s0:40 s0:0 s0:80");
}

TEST_F (ControlEventsTest, MutingAgainPerformsWhileInitialising)
{
    EngineRig rig;
    std::unique_ptr<SwControlCfg> pedal (makeControl (1));
    recordStates (*pedal, log);

    // Of the three mutes only the first and the one made while the rig's engine is in
    // initialisingMode perform 0; a repeat in normalMode stays silent.
    pedal->setMuted (true);
    rig.engine->mode = SwEngine::initialisingMode;
    pedal->setMuted (true);
    rig.engine->mode = SwEngine::normalMode;
    pedal->setMuted (true);

    EXPECT_EQ (joined (log), "s0:0 s0:0");
}

TEST_F (ControlEventsTest, InitialStatePerformsThePreviousStateAndRests)
{
    std::unique_ptr<SwControlCfg> control (makeControl (3));
    recordStates (*control, log);

    // With 3 states, applyInitialState performs the state before initState, wrapping from 0 to 2,
    // then sets the index to initState without advancing. For example, initState 2 performs s1 and
    // rests on 2.
    control->initState = 0;
    control->applyInitialState();
    EXPECT_EQ (joined (log), "s2:1 s2:0");
    EXPECT_EQ (control->getCurrentStateIndex(), 0);

    log.clear();
    control->initState = 2;
    control->applyInitialState();
    EXPECT_EQ (joined (log), "s1:1 s1:0");
    EXPECT_EQ (control->getCurrentStateIndex(), 2);

    log.clear();
    // 5 names no state, so initState itself is rewritten to 0, and state 2, the one before 0, is
    // performed.
    control->initState = 5;
    control->applyInitialState();
    EXPECT_EQ (control->initState, 0) << "an initial state beyond the states becomes 0";
    EXPECT_EQ (joined (log), "s2:1 s2:0");
    EXPECT_EQ (control->getCurrentStateIndex(), 0);

    log.clear();
    std::unique_ptr<SwControlCfg> single (makeControl (1));
    recordStates (*single, log);
    // With one state the state before the initial one is itself, and nothing is performed.
    single->applyInitialState();
    EXPECT_TRUE (log.empty()) << "one state: nothing performed";
}

TEST_F (ControlEventsTest, InitialValuePerformsStateZeroAndIsKept)
{
    std::unique_ptr<SwControlCfg> pedal (makeControl (2));
    recordStates (*pedal, log);
    pedal->initValue = 33;
    // muted is set to show that applyInitialValue ignores it: state 0 is performed with 33 and 33
    // is kept as the current value.
    pedal->muted = true; // not consulted

    pedal->applyInitialValue();
    EXPECT_EQ (joined (log), "s0:33");
    EXPECT_EQ (pedal->currentValue, 33);

    log.clear();
    SwControlCfg target;
    // A null patch is enough for linkTo here; once linked, both initial calls are skipped
    // entirely.
    linkTo (*pedal, nullptr, &target);
    pedal->applyInitialValue();
    pedal->applyInitialState();
    EXPECT_TRUE (log.empty()) << "a linked control has no initial state or value of its own";
}

TEST_F (ControlEventsTest, LinkedControlsShareStateValueAndMute)
{
    SwPatch other;
    auto* target = addControl (other, 5, 2);
    recordStates (*target, log, "t");

    SwControlCfg a, b;
    linkTo (a, &other, target);
    linkTo (b, &other, target);

    // Both links resolve to target, so a press and release through a advances the shared state,
    // and b sees index 1 at once.
    a.handleEvent (3, 1);
    a.handleEvent (3, 0);
    EXPECT_EQ (target->currentState, 1) << "the release advances the linked control's target";
    EXPECT_EQ (b.getCurrentStateIndex(), 1);

    // b's press performs target's state 1, t1:1, and a reads the value 1 that b's event left.
    b.handleEvent (7, 1);
    EXPECT_EQ (joined (log), "t0:1 t0:0 t1:1");
    EXPECT_EQ (a.getCurrentValue(), 1);

    // Muting through a writes target->muted; every link to that target then reports muted.
    a.setMuted (true);
    EXPECT_TRUE (target->muted);
    EXPECT_TRUE (b.isMuted());
    EXPECT_FALSE (a.muted) << "the flag lives in the effective control";

    // The state accessors of a link answer from the target's own list, down to the same vector
    // object.
    EXPECT_EQ (a.getNumStates(), 2);
    EXPECT_EQ (a.getState (1), target->getOwnStates()[1]);
    EXPECT_EQ (&a.getStates(), &target->getOwnStates());
}

TEST_F (ControlEventsTest, LinkChainsFollowEveryStepToTheEnd)
{
    SwControlCfg end;
    end.addDefaultState();
    end.label1 = "end";
    end.colour = 0xFF123456;
    SwControlCfg middle, start;
    // The chain is start→middle→end. getEffectiveControl, the label and the colour follow every
    // link to end, while getStates stops after one step at middle's own list, which is empty.
    linkTo (middle, nullptr, &end);
    linkTo (start, nullptr, &middle);

    EXPECT_EQ (start.getEffectiveControl(), &end);
    EXPECT_EQ (start.getLabel1(), "end");
    EXPECT_EQ (start.getColour(), 0xFF123456u);
    EXPECT_EQ (&start.getStates(), &middle.getOwnStates()) << "getStates follows one step only";
}

TEST_F (ControlEventsTest, LoopingLinksEndAndActAsUnresolved)
{
    // Only a file can make these: A and B linked to each other, a control linked to itself,
    // and a chain that runs into a loop further on.
    SwControlCfg a, b, self, c, d, e;
    linkTo (a, nullptr, &b);
    linkTo (b, nullptr, &a);
    linkTo (self, nullptr, &self);
    linkTo (c, nullptr, &d);
    linkTo (d, nullptr, &e);
    linkTo (e, nullptr, &d);
    a.label1 = "a";
    a.addDefaultState();
    recordStates (a, log, "a");
    a.stateAffectsActions = true;

    // In a loop or a chain that enters one, every control resolves to itself, so each call acts on
    // the control's own data. Only a has a state, so only a logs: press, release, then the mute's
    // 0. isConditionSource is expected false for all, including a with stateAffectsActions set.
    for (auto* control : { &a, &b, &self, &c, &d, &e })
    {
        EXPECT_EQ (control->getEffectiveControl(), control);
        EXPECT_EQ (&control->getStates(), &control->getOwnStates());
        control->handleEvent (1, 1);
        control->handleEvent (1, 0);
        control->setMuted (true);
        control->setCurrentStateIndex (0);
        EXPECT_FALSE (control->isConditionSource());
    }

    EXPECT_EQ (a.getLabel1(), "a");
    EXPECT_EQ (joined (log), "a0:1 a0:0 a0:0") << "a performs its own state, nothing else";
    // b has no states of its own, so it has no current state.
    EXPECT_EQ (b.getCurrentState(), nullptr);
}

TEST (ControlStates, GettersCopeWithAControlWithoutStates)
{
    // A control with no states returns null or 0 from every state getter, and setting index 0 is
    // kept.
    SwControlCfg control;
    EXPECT_EQ (control.getCurrentState(), nullptr);
    EXPECT_EQ (control.getState (0), nullptr);
    EXPECT_EQ (control.getNumStates(), 0);
    EXPECT_FALSE (control.isConditionSource());
    control.setCurrentStateIndex (0);
    EXPECT_EQ (control.getCurrentStateIndex(), 0);

    // Events still keep the value, and nothing advances.
    control.handleEvent (1, 1);
    EXPECT_EQ (control.getCurrentValue(), 1);
    control.handleEvent (1, 0);
    EXPECT_EQ (control.getCurrentValue(), 0);
    EXPECT_EQ (control.getCurrentStateIndex(), 0);

    // The fallback rewrites initState even when there is no state to fall back to.
    control.initState = 2;
    control.applyInitialState();
    EXPECT_EQ (control.initState, 0) << "an initial state beyond the states falls back to the first";
    EXPECT_EQ (control.getCurrentStateIndex(), 0);

    control.initValue = 77;
    control.applyInitialValue();
    EXPECT_EQ (control.getCurrentValue(), 77);

    control.setMuted (true);
    EXPECT_TRUE (control.isMuted());
}

TEST (ControlStates, RemovingStatesKeepsTheCurrentIndexOnAnExistingState)
{
    struct Case
    {
        int current, removed, expectedCurrent;
        const char* expectedLabel;
    };
    // Each case is current index, removed index, expected index and expected label. For example,
    // with current 2 and removed 0, s2 moves to index 1, so the index drops by one and s2 stays
    // current.
    const Case cases[] = {
        { 1, 1, 0, "s0" }, // the current state goes: state 0 takes over
        { 2, 0, 1, "s2" }, // a state before the current one goes: the same state stays current
        { 2, 2, 0, "s0" }, // the last state was current
        { 0, 2, 0, "s0" }, // a later state goes
    };

    for (const auto& c : cases)
    {
        std::unique_ptr<SwControlCfg> control (makeControl (3));
        control->setCurrentStateIndex (c.current);
        control->removeState (control->getOwnStates()[(size_t) c.removed]);
        ASSERT_EQ (control->getNumStates(), 2);
        EXPECT_EQ (control->getCurrentStateIndex(), c.expectedCurrent) << c.current << "/" << c.removed;
        EXPECT_EQ (control->getCurrentState()->label, c.expectedLabel);
    }

    std::unique_ptr<SwControlCfg> single (makeControl (1));
    // Removing the only state is refused.
    single->removeState (single->getOwnStates()[0]);
    EXPECT_EQ (single->getNumStates(), 1) << "the last state is kept";

    SwControlState stranger;
    std::unique_ptr<SwControlCfg> two (makeControl (2));
    // stranger belongs to no control, so the removal is a no-op and the two states stay.
    two->removeState (&stranger);
    EXPECT_EQ (two->getNumStates(), 2);
}

TEST (ControlStates, NoMoreStatesThanTheStateIndexCanName)
{
    SwControlCfg control;
    // addState returns the new state's index, 0 up to maxStates − 1.
    for (int i = 0; i < SwControlCfg::maxStates; ++i)
        ASSERT_EQ (control.addState (new SwControlState()), i);

    auto* extra = new SwControlState();
    // When addState refuses, it returns 0xFFFF and does not take the state, so the test deletes
    // it. A null state is refused the same way.
    EXPECT_EQ (control.addState (extra), 0xFFFF);
    delete extra; // refused: still ours
    EXPECT_EQ (control.getNumStates(), SwControlCfg::maxStates);
    EXPECT_EQ (control.addState (nullptr), 0xFFFF);

    control.setCurrentStateIndex (255);
    control.handleEvent (1, 0);
    EXPECT_EQ (control.getCurrentStateIndex(), 0) << "from the 256th state the cycle returns to 0";
    control.setCurrentStateIndex (256);
    EXPECT_EQ (control.getCurrentStateIndex(), 0) << "an index beyond the states is ignored";
}

TEST (ControlStates, StateIndexSettersAndSwaps)
{
    std::unique_ptr<SwControlCfg> control (makeControl (3));
    // Both 3 and −1 are out of range for 3 states and are ignored, so the index stays 0.
    control->setCurrentStateIndex (3);
    control->setCurrentStateIndex (-1);
    EXPECT_EQ (control->getCurrentStateIndex(), 0);
    control->setCurrentStateIndex (2);
    EXPECT_EQ (control->getCurrentStateIndex(), 2);

    // The swap moves s0 to index 2; the out-of-range swap leaves it there, and indexOfState finds
    // it there and gives −1 for null.
    auto* first = control->getOwnStates()[0];
    control->swapStates (0, 2);
    control->swapStates (0, 3); // out of range: nothing
    EXPECT_EQ (control->getOwnStates()[2], first);
    EXPECT_EQ (control->indexOfState (first), 2);
    EXPECT_EQ (control->indexOfState (nullptr), -1);
}

TEST (ControlCopies, CopyKeepsConfigurationAndStartsUnmutedAtZero)
{
    SwPatch other;
    auto* target = addControl (other, 5, 1);

    std::unique_ptr<SwControlCfg> original (makeControl (3));
    original->label1 = "L1";
    original->label2 = "L2";
    original->colour = 0xFF00FF00;
    original->stateAffectsActions = true;
    original->initState = 2;
    original->initValue = 9;
    original->currentState = 2;
    original->currentValue = 77;
    original->muted = true;

    // The copy keeps the configuration and currentState 2, but its currentValue starts at 0 and it
    // starts unmuted. Its states are new objects with the same labels.
    SwControlCfg copy (*original);
    EXPECT_EQ (copy.label1, "L1");
    EXPECT_EQ (copy.label2, "L2");
    EXPECT_EQ (copy.colour, 0xFF00FF00u);
    EXPECT_TRUE (copy.stateAffectsActions);
    EXPECT_EQ (copy.initState, 2);
    EXPECT_EQ (copy.initValue, 9);
    EXPECT_EQ (copy.currentState, 2);
    EXPECT_EQ (copy.currentValue, 0);
    EXPECT_FALSE (copy.muted);
    ASSERT_EQ (copy.getNumStates(), 3);
    EXPECT_NE (copy.getOwnStates()[1], original->getOwnStates()[1]) << "states are deep copies";
    EXPECT_EQ (copy.getOwnStates()[1]->label, "s1");

    SwControlCfg linked;
    linkTo (linked, &other, target);
    linked.linkPatchNumber = 4;
    linked.linkControlId = 5;
    SwControlCfg linkedCopy;
    // Assignment copies the link fields as they are, so the copy points at the same target control
    // and patch.
    linkedCopy = linked;
    EXPECT_TRUE (linkedCopy.linked);
    EXPECT_EQ (linkedCopy.linkControl, target);
    EXPECT_EQ (linkedCopy.linkPatch, &other);
    EXPECT_EQ (linkedCopy.linkPatchNumber, 4);
    EXPECT_EQ (linkedCopy.linkControlId, 5);
}

TEST (ControlCopies, SelfAssignmentKeepsTheContent)
{
    std::vector<juce::String> log;

    SwControlState state;
    state.label = "keep";
    state.actions.push_back (new RecordingAction (log, "x"));
    auto& sameState = state;
    state = sameState;
    ASSERT_EQ (state.actions.size(), 1u);
    state.perform (1);
    EXPECT_EQ (state.label, "keep");

    std::unique_ptr<SwControlCfg> control (makeControl (2));
    control->label1 = "keep";
    auto& sameControl = *control;
    *control = sameControl;
    EXPECT_EQ (control->getNumStates(), 2);
    EXPECT_EQ (control->label1, "keep");

    SwPatch patch;
    patch.name = "keep";
    addControl (patch, 3, 2);
    auto& samePatch = patch;
    patch = samePatch;
    EXPECT_EQ (patch.name, "keep");
    ASSERT_NE (patch.getControl (3), nullptr);
    EXPECT_EQ (patch.getControl (3)->getNumStates(), 2);
    EXPECT_EQ (joined (log), "x:1");
}

TEST (ControlCopies, PatchCopyIsDeepAndReplacesTheTargetsControls)
{
    SwPatch source;
    source.name = "Source";
    source.level = 3;
    source.colour = 0xFF1E90FF;
    source.comment = "c";
    addControl (source, 2, 2);
    addControl (source, 11, 1);

    SwPatch copy;
    addControl (copy, 7, 1);
    // Assignment replaces the target's controls, so control 7 is gone, and it copies the source's
    // controls as new objects with their states.
    copy = source;
    EXPECT_EQ (copy.name, "Source");
    EXPECT_EQ (copy.level, 3);
    EXPECT_EQ (copy.colour, 0xFF1E90FFu);
    EXPECT_EQ (copy.comment, "c");
    EXPECT_EQ (copy.getControl (7), nullptr);
    ASSERT_NE (copy.getControl (2), nullptr);
    EXPECT_NE (copy.getControl (2), source.getControl (2));
    EXPECT_EQ (copy.getControl (2)->getNumStates(), 2);
}

TEST (PatchControls, AddControlRefusesNullAndUsedIdsLeavingOwnershipWithTheCaller)
{
    SwPatch patch;
    // addControl returns false for null or for an id already in use, and then the caller keeps the
    // control, so second stays in its unique_ptr. On success the patch holds it.
    EXPECT_FALSE (patch.addControl (1, nullptr));
    auto* first = new SwControlCfg();
    EXPECT_TRUE (patch.addControl (1, first));

    std::unique_ptr<SwControlCfg> second (new SwControlCfg());
    EXPECT_FALSE (patch.addControl (1, second.get()));
    EXPECT_EQ (patch.getControl (1), first);

    SwControlCfg stranger;
    // A control the patch does not hold is ignored; removing first empties the map.
    patch.removeControl (&stranger);
    EXPECT_EQ (patch.controls.size(), 1u);
    patch.removeControl (first);
    EXPECT_TRUE (patch.controls.empty());
}

TEST (PatchControls, CountsPositionsAndIds)
{
    SwPatch patch;
    auto* c3 = addControl (patch, 3, 1);
    addControl (patch, 1, 1);
    auto* c12 = addControl (patch, 12, 1);

    // countControls counts controls of the same kind as the given id, or all of them for 0. For 5,
    // footswitches 1 and 3 give 2; for 11, pedal 12 gives 1.
    EXPECT_EQ (patch.countControls (5), 2);
    EXPECT_EQ (patch.countControls (11), 1);
    EXPECT_EQ (patch.countControls (0), 3);

    int id = 0;
    // Positions follow ascending id order 1, 3, 12, so position 1 is c3 and id is set to 3;
    // positions outside 0 to 2 give null.
    EXPECT_EQ (patch.getControlAt (1, id), c3);
    EXPECT_EQ (id, 3);
    EXPECT_EQ (patch.getControlAt (3, id), nullptr);
    EXPECT_EQ (patch.getControlAt (-1, id), nullptr);
    EXPECT_EQ (patch.indexOfControl (c12), 2);
    EXPECT_EQ (patch.getControlId (c12), 12);
    SwControlCfg stranger;
    EXPECT_EQ (patch.indexOfControl (&stranger), -1);
    EXPECT_EQ (patch.getControlId (&stranger), -1);
    EXPECT_EQ (SwPatch::getKindName (11), "expression pedal");
    EXPECT_EQ (SwPatch::getKindName (4), "footswitch");
}

TEST (PatchControls, MoveControl)
{
    struct Case
    {
        std::vector<int> ids;
        int from, to;
        std::vector<int> expectedIds; // the original id now under each expected position
        std::vector<int> expectedOrigins;
    };
    // Each row gives the ids present, from, to, the ids after the move, and which original id now
    // sits under each. Moves stay within one kind. A move to a used id swaps the two controls, as
    // in row 3. An empty from, or a to of 0, changes nothing.
    const Case cases[] = {
        { { 3 }, 3, 11, { 3 }, { 3 } },            // footswitch to pedal: nothing
        { { 3 }, 3, 4, { 4 }, { 3 } },             // to a free footswitch: moves
        { { 3, 4 }, 3, 4, { 3, 4 }, { 4, 3 } },    // to a used one: the two exchange
        { { 4 }, 3, 5, { 4 }, { 4 } },             // nothing under from
        { { 11 }, 11, 12, { 12 }, { 11 } },        // pedal to pedal
        { { 3 }, 3, 0, { 3 }, { 3 } },             // not a control id
    };

    for (const auto& c : cases)
    {
        SwPatch patch;
        std::map<SwControlCfg*, int> origin;
        for (int id : c.ids)
            origin[addControl (patch, id, 1)] = id;

        patch.moveControl (c.from, c.to);

        std::vector<int> ids, origins;
        // The controls are visited in ascending id order, which is the order the expected vectors
        // are written in.
        for (auto& [id, control] : patch.controls)
        {
            ids.push_back (id);
            origins.push_back (origin[control]);
        }
        EXPECT_EQ (ids, c.expectedIds) << c.from << "->" << c.to;
        EXPECT_EQ (origins, c.expectedOrigins) << c.from << "->" << c.to;
    }
}

TEST (PatchControls, MoveControlToFreeFootswitch)
{
    SwPatch patch;
    for (int id : { 1, 2, 3 })
        addControl (patch, id, 1);
    auto* moved = addControl (patch, 10, 1);
    // Ids 1 to 3 are taken, so the control at 10 goes to the lowest free footswitch, 4.
    patch.moveControlToFreeFootswitch (10);
    EXPECT_EQ (patch.getControl (4), moved);
    EXPECT_EQ (patch.getControl (10), nullptr);

    SwPatch full;
    for (int id = 1; id <= 10; ++id)
        addControl (full, id, 1);
    auto* stays = full.getControl (6);
    // All ten footswitch ids are used, so nothing is free and the control stays at 6.
    full.moveControlToFreeFootswitch (6);
    EXPECT_EQ (full.getControl (6), stays);

    patch.moveControlToFreeFootswitch (9); // nothing there
    EXPECT_EQ (patch.controls.size(), 4u);
}

TEST (PatchReading, ItemIdsMustBeOneToTwelveAndUnique)
{
    // The document version is set to 2 for this test's scope, and every item is built with the
    // same full attribute tail.
    ScopedDocumentVersion version (2);
    const juce::String itemTail = R"( label1="" label2="" color="ffffffff" init_state="0" init_value="0" linked="0" link_patch="0" link_control="-1" state_affects_actions="0"/>)";

    struct Case
    {
        const char* items;
        bool ok;
    };
    // Ids from 1 to 12 are accepted; 13, 0, −1 and a missing id make readXml fail.
    const Case cases[] = {
        { R"(<item id="1")", true },
        { R"(<item id="12")", true },
        { R"(<item id="13")", false },
        { R"(<item id="0")", false },
        { R"(<item id="-1")", false },
        { R"(<item)", false },
    };

    for (const auto& c : cases)
    {
        auto xml = parseXml (R"(<patch name="n" level="0" color="ffe3e3e3" comment="">)" + juce::String (c.items) + itemTail + "</patch>");
        SwPatch patch;
        EXPECT_EQ (patch.readXml (*xml, 0), c.ok) << c.items;
    }

    // The second item repeats id 4 with upper-case tag and attribute names, and the read is
    // expected to fail.
    auto twice = parseXml (R"(<patch name="n" level="0" color="ffe3e3e3" comment="">)" + juce::String (R"(<item id="4")") + itemTail
                           + R"(<ITEM ID="4")" + itemTail + "</patch>");
    SwPatch patch;
    EXPECT_FALSE (patch.readXml (*twice, 0));
}

TEST (PatchReading, RequiredPatchAttributes)
{
    for (const char* missing : { "name", "level", "color", "comment" })
    {
        // Each run removes one of the four required attributes from an otherwise valid empty
        // patch.
        auto xml = parseXml (R"(<patch name="n" level="0" color="ffe3e3e3" comment=""/>)");
        xml->removeAttribute (missing);
        SwPatch patch;
        EXPECT_FALSE (patch.readXml (*xml, 0)) << missing;
    }
}

TEST (PatchReading, AnUnlinkedItemWithoutStatesGetsOneBlankState)
{
    ScopedDocumentVersion version (2);
    auto xml = parseXml (R"(<patch name="n" level="0" color="ffe3e3e3" comment="">)"
                         R"(<item id="2" label1="a" label2="b" color="ffffffff" init_state="3" init_value="0" linked="0" link_patch="0" link_control="-1" state_affects_actions="1"/>)"
                         R"(<item id="3" label1="a" label2="b" color="ffffffff" init_state="0" init_value="0" linked="1" link_patch="0" link_control="2" state_affects_actions="0"/>)"
                         "</patch>");
    SwPatch patch;
    ASSERT_TRUE (patch.readXml (*xml, 0));

    // The unlinked item has no state children, so it gets one blank state with an empty label,
    // colour 0xFFFFFFFF and no actions. The linked item gets none.
    auto* plain = patch.getControl (2);
    ASSERT_EQ (plain->getNumStates(), 1);
    EXPECT_EQ (plain->getCurrentState()->label, "");
    EXPECT_EQ (plain->getCurrentState()->colour, 0xFFFFFFFFu);
    EXPECT_TRUE (plain->getCurrentState()->actions.empty());

    // The blank state is performed like any other: the press and release keep their value,
    // and one state does not advance.
    plain->handleEvent (2, 1);
    EXPECT_EQ (plain->getCurrentValue(), 1);
    plain->handleEvent (2, 0);
    EXPECT_EQ (plain->getCurrentValue(), 0);
    EXPECT_EQ (plain->getCurrentStateIndex(), 0);
    // The initState read from the file is stored as it is and only falls back to 0 when it is
    // applied.
    EXPECT_EQ (plain->initState, 3);
    plain->applyInitialState();
    EXPECT_EQ (plain->initState, 0) << "the initial state read, 3, names no state";
    EXPECT_EQ (plain->getCurrentStateIndex(), 0);

    auto* linked = patch.getControl (3);
    EXPECT_EQ (linked->getNumStates(), 0) << "a link has no states of its own";
    EXPECT_EQ (linked->getCurrentState(), nullptr);
}
