/*
 * Tests the engine's three colour sets (patch, control and state) through an EngineRig engine
 * holding patch 0 and a second patch named "other". The tests check each set's default and reset
 * contents. They check that adding, removing, replacing and resetting colours repaint the patches,
 * controls and states whose colour leaves a set, using that set's default. The expectations also
 * show that a set the engine does not own is left alone, and that the navigation patch and the
 * states of links are not visited. Linked controls are matched on their effective colour but
 * painted in their own colour field.
 */
#include "ModelTestHelpers.h"

#include "support/EngineRig.h"

using namespace modeltest;

namespace
{
class ColourSetTest : public ::testing::Test
{
protected:
    // The second patch gives each repaint two patches to visit, so a test can see one element
    // repainted while another keeps its colour.
    void SetUp() override
    {
        engine = rig.engine;
        patch = engine->getPatch (0);
        other = addPatch (*engine, "other");
    }

    EngineRig rig;
    SwEngine* engine = nullptr;
    SwPatch* patch = nullptr;
    SwPatch* other = nullptr;
};

constexpr juce::uint32 green = 0xFF00FF00;
constexpr juce::uint32 red = 0xFFFF0000;
// odd is in none of the three default sets, so any reset or removal that reaches an element with
// this colour replaces it with the set's default.
constexpr juce::uint32 odd = 0xFF123456;
} // namespace

TEST_F (ColourSetTest, DefaultsOfTheThreeSets)
{
    EXPECT_EQ (engine->getDefaultColour (&engine->patchColours), 0xFFE3E3E3u);
    EXPECT_EQ (engine->getDefaultColour (&engine->controlColours), 0xFFFFFFFFu);
    EXPECT_EQ (engine->getDefaultColour (&engine->stateColours), 0xFFFFFFFFu);

    engine->resetColourSet (&engine->patchColours);
    engine->resetColourSet (&engine->controlColours);
    engine->resetColourSet (&engine->stateColours);
    // Only the count and the two ends of the reset patch set, read through begin and rbegin, are
    // pinned; the control and state sets are compared whole.
    EXPECT_EQ (engine->patchColours.size(), 12u);
    EXPECT_EQ (*engine->patchColours.begin(), 0xFF00FA9Au);
    EXPECT_EQ (*engine->patchColours.rbegin(), 0xFFFFFACDu);
    EXPECT_EQ (engine->controlColours, (CColourSet { 0xFF00FF00, 0xFFFFA500, 0xFFFFFF00, 0xFFFFFFFF }));
    EXPECT_EQ (engine->stateColours, (CColourSet { 0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF }));

    // stranger is a local set, not one of the engine's members; reset, remove-all and add all
    // leave it unchanged, and its default falls back to 0xFFFFFFFF.
    CColourSet stranger { odd };
    engine->resetColourSet (&stranger);
    engine->removeAllColours (&stranger);
    engine->addColour (&stranger, red);
    EXPECT_EQ (stranger, CColourSet { odd }) << "a set that is not the engine's is left alone";
    EXPECT_EQ (engine->getDefaultColour (&stranger), 0xFFFFFFFFu);
}

TEST_F (ColourSetTest, ResetRepaintsElementsWhoseColourIsNotInTheSet)
{
    patch->colour = 0xFF7B68EE;
    other->colour = odd;
    // After the reset, 0xFF7B68EE is still in the patch set, so patch keeps it, while other's odd
    // is replaced by the patch default 0xFFE3E3E3.
    engine->resetColourSet (&engine->patchColours);
    EXPECT_EQ (patch->colour, 0xFF7B68EEu);
    EXPECT_EQ (other->colour, 0xFFE3E3E3u);

    auto* control = addControl (*patch, 1, 2);
    control->colour = odd;
    // red is in the reset state set, so state 0 keeps it; state 1 holds odd and is repainted with
    // 0xFFFFFFFF.
    control->getOwnStates()[0]->colour = red;
    control->getOwnStates()[1]->colour = odd;
    engine->setNavigationColour (odd); // in no default set, so a visit would repaint it
    engine->resetColourSet (&engine->controlColours);
    engine->resetColourSet (&engine->stateColours);
    EXPECT_EQ (control->colour, 0xFFFFFFFFu);
    EXPECT_EQ (control->getOwnStates()[0]->colour, red);
    EXPECT_EQ (control->getOwnStates()[1]->colour, 0xFFFFFFFFu);
    // ASSERT rather than EXPECT, so the dereference on the next line never runs on a null control.
    ASSERT_NE (engine->navigationPatch.getControl (10), nullptr);
    EXPECT_EQ (engine->navigationPatch.getControl (10)->colour, odd) << "the navigation patch is not repainted";
}

TEST_F (ColourSetTest, AddingAndRemovingColours)
{
    engine->patchColours.clear();
    engine->addColour (&engine->patchColours, odd);
    // Adding a colour that is already present leaves one entry.
    engine->addColour (&engine->patchColours, odd);
    EXPECT_EQ (engine->patchColours, CColourSet { odd });

    patch->colour = 0xFFE3E3E3;
    // The default patch colour cannot be removed: the set stays as it was and a patch painted with
    // it is not touched.
    engine->removeColour (&engine->patchColours, 0xFFE3E3E3);
    EXPECT_EQ (engine->patchColours, CColourSet { odd }) << "removing the default changes nothing";
    EXPECT_EQ (patch->colour, 0xFFE3E3E3u);

    other->colour = odd;
    // Removing the last colour leaves the set empty, yet elements that used it are still repainted
    // with the default.
    engine->removeColour (&engine->patchColours, odd);
    EXPECT_TRUE (engine->patchColours.empty()) << "the default is not added by a removal";
    EXPECT_EQ (other->colour, 0xFFE3E3E3u);
}

TEST_F (ColourSetTest, RemoveAllPaintsEveryVisitedStateWithTheDefault)
{
    auto* control = addControl (*patch, 1, 2);
    control->getOwnStates()[0]->colour = red;
    auto* linkTarget = addControl (*other, 3, 1);
    auto* link = new SwControlCfg();
    linkTo (*link, other, linkTarget);
    link->states.push_back (new SwControlState());
    link->states[0]->colour = red;
    patch->addControl (2, link);

    // After removeAllColours the set holds only its default, and every visited state is painted
    // with it, whatever colour it had.
    engine->removeAllColours (&engine->stateColours);
    EXPECT_EQ (engine->stateColours, CColourSet { 0xFFFFFFFF });
    EXPECT_EQ (control->getOwnStates()[0]->colour, 0xFFFFFFFFu);
    EXPECT_EQ (link->states[0]->colour, red) << "states of links are not visited";

    patch->colour = odd;
    other->colour = red;
    engine->removeAllColours (&engine->patchColours);
    EXPECT_EQ (patch->colour, 0xFFE3E3E3u);
    EXPECT_EQ (other->colour, 0xFFE3E3E3u);
}

TEST_F (ColourSetTest, ControlsAreTestedOnTheirEffectiveColourAndPaintedInTheirOwn)
{
    auto* b = addControl (*other, 4, 1);
    b->colour = green;
    auto* a = new SwControlCfg();
    linkTo (*a, other, b);
    a->colour = odd;
    patch->addControl (4, a);

    // a's own colour is odd, but it is tested on b's green through the link, so replacing green
    // also rewrites a->colour to red.
    engine->replaceColour (&engine->controlColours, green, red);
    EXPECT_EQ (b->colour, red);
    EXPECT_EQ (a->colour, red) << "the link's own colour, hidden while it is linked, follows";
    EXPECT_EQ (a->getColour(), red);

    // The same with the link standing after its target in the document.
    auto* c = addControl (*patch, 6, 1);
    c->colour = green;
    auto* d = new SwControlCfg();
    linkTo (*d, patch, c);
    d->colour = odd;
    other->addControl (6, d);
    engine->replaceColour (&engine->controlColours, green, red);
    EXPECT_EQ (c->colour, red);
    EXPECT_EQ (d->colour, red);

    a->colour = odd;
    // With the set reduced to { red }, removing red reaches a through b's red even though
    // a->colour was reset to odd.
    engine->controlColours = { red };
    engine->removeColour (&engine->controlColours, red);
    EXPECT_EQ (b->colour, 0xFFFFFFFFu);
    EXPECT_EQ (a->colour, 0xFFFFFFFFu);
}
