#include "DocumentTestSupport.h"
#include "DocumentText.h"

#include <chrono>

// Link chains as long as a document can make them: followed once when the links change, not
// at every press.

using namespace doctest;

namespace
{
/** Patch 0 holds footswitch 1 with a program change; every later patch's footswitch 1 is
    linked to the footswitch 1 of the patch before it. */
juce::String chainDocument (int numPatches)
{
    juce::StringArray patches { patch ("P0", item (1, state (action ("pc", "target=\"t\" stage=\"1\" program=\"9\"")))) };

    for (int p = 1; p < numPatches; ++p)
        patches.add (patch ("P" + juce::String (p),
                            item (1, {}, "init_state=\"0\" init_value=\"0\"",
                                  "linked=\"1\" link_patch=\"" + juce::String (p - 1) + "\" link_control=\"1\"")));

    return document (patches.joinIntoString ({}), numPatches - 1);
}

double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}
} // namespace

using LinkChainTest = DocumentTest;

TEST_F (LinkChainTest, ALongChainLoadsAndPlaysWithoutWalkingItAtEachPress)
{
    // A document can hold 32767 such patches; a few thousand show the difference as well.
    constexpr int numPatches = 4000;
    ASSERT_TRUE (loadText (chainDocument (numPatches)).wasOk());
    ASSERT_EQ (numPatches - 1, (int) engine().currentPatch);
    EXPECT_EQ (engine().getPatch (0)->getControl (1), engine().getCurrentPatch()->getControl (1)->getEffectiveControl());

    // A walk of the whole chain at each press took milliseconds; a press takes microseconds.
    rig.clearSent();
    const auto start = std::chrono::steady_clock::now();
    constexpr int presses = 2000;

    for (int i = 0; i < presses; ++i)
    {
        engine().handleFootswitch (1, 1);
        engine().handleFootswitch (1, 0);
    }

    EXPECT_LT (secondsSince (start), 2.0);
    EXPECT_EQ ((size_t) presses, rig.sent().size());
}

TEST_F (LinkChainTest, TheEndOfAChainFollowsEveryChangeOfItsLinks)
{
    // P2's footswitch 1 -> P1's footswitch 1 -> P0's footswitch 1, which has states.
    ASSERT_TRUE (loadText (chainDocument (3)).wasOk());
    auto& e = engine();
    auto* first = e.getPatch (0)->getControl (1);
    auto* middle = e.getPatch (1)->getControl (1);
    auto* last = e.getPatch (2)->getControl (1);
    ASSERT_EQ (first, last->getEffectiveControl());

    // Unlinking the middle makes it the end.
    middle->setLinked (false);
    EXPECT_EQ (middle, last->getEffectiveControl());

    // Linked again, to the first patch's only footswitch.
    middle->setLinked (true);
    EXPECT_EQ (first, middle->getEffectiveControl());
    EXPECT_EQ (first, last->getEffectiveControl());

    // A new control in the first patch, and the middle linked to it.
    auto* other = addControl (*e.getPatch (0), 2);
    middle->setLinkControl (2);
    EXPECT_EQ (other, last->getEffectiveControl());

    // A copy follows the same chain; a loop makes each control on it stand for itself.
    const SwControlCfg copy (*last);
    EXPECT_EQ (other, copy.getEffectiveControl());

    // Only a file makes a loop: its links are resolved from numbers, as the reader leaves them.
    other->removeAllStates();
    other->linked = true;
    other->linkPatchNumber = 2;
    other->linkControlId = 1;
    ASSERT_TRUE (other->resolveLink());
    EXPECT_EQ (last, last->getEffectiveControl());
    EXPECT_EQ (middle, middle->getEffectiveControl());

    // The loop broken by deleting the control that closed it.
    e.getPatch (0)->removeControl (other);
    middle->resolveLink();
    EXPECT_EQ (middle, last->getEffectiveControl()) << "a link whose target is gone ends the chain";
}
