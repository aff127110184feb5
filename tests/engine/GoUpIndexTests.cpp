#include "engine/EngineTestHelpers.h"

#include "support/ScriptedQuestions.h"

#include <random>

// The go-up search reads an index of the document's go-tos instead of the whole document at
// every patch change: it must answer as the full search does, and follow every change.

using namespace enginetest;

namespace
{
class GoUpIndex : public ::testing::Test
{
protected:
    std::vector<juce::uint16> candidatesOf (int patch)
    {
        std::vector<juce::uint16> found;
        engine.findGoUpCandidates (patch, engine.getPatch (patch)->level, found);
        return found;
    }

    /** The same search as the editor makes it, over the whole document. */
    std::vector<juce::uint16> fullSearchOf (int patch, int level)
    {
        const int mode = engine.mode;
        engine.mode = SwEngine::editingMode;
        std::vector<juce::uint16> found;
        engine.findGoUpCandidates (patch, level, found);
        engine.mode = mode;
        return found;
    }

    EngineRig rig;
    SwEngine& engine = *rig.engine;
    ScriptedQuestions questions;
};

using Patches = std::vector<juce::uint16>;
} // namespace

TEST_F (GoUpIndex, AnswersAsTheFullSearchOnARandomDocument)
{
    // Levels 0..3, several go-tos per patch, some on linked controls, some at navigation
    // pseudo-numbers or at no patch.
    std::mt19937 random (20240611);
    const int count = 150;
    fillPatches (engine, count);
    for (int p = 0; p < count; ++p)
    {
        auto& patch = *engine.getPatch (p);
        patch.level = (juce::uint8) (random() % 4);
        for (int id = 1; id <= 4; ++id)
        {
            if (random() % 3 == 0)
                continue;
            const int target = random() % 10 == 0 ? 65535 : (int) (random() % count);
            auto* control = addGoToFootswitch (patch, id, target);
            if (random() % 5 == 0)
            {
                auto* second = new SwaGoTo();
                second->setPatchNumber ((int) (random() % count));
                control->getOwnStates()[0]->actions.push_back (second);
            }
            control->linked = random() % 7 == 0;
        }
    }
    engine.invalidateGoUpIndex();

    int withCandidates = 0;
    for (int p = 0; p < count; ++p)
        for (int level = 0; level <= 4; ++level)
        {
            std::vector<juce::uint16> indexed;
            engine.findGoUpCandidates (p, level, indexed);
            ASSERT_EQ (indexed, fullSearchOf (p, level)) << "patch " << p << ", level " << level;
            withCandidates += indexed.empty() ? 0 : 1;
        }
    EXPECT_GT (withCandidates, count);

    Patches none;
    EXPECT_FALSE (engine.findGoUpCandidates (-1, 4, none));
    EXPECT_FALSE (engine.findGoUpCandidates (70000, 4, none));
}

TEST_F (GoUpIndex, FollowsEditsLoadsMergesMovesAndDeletions)
{
    // Patch 3 (level 2) is reached from patch 1 (level 1). Each change comes after a search,
    // which has made the index, and names the patch to search for then.
    struct Case
    {
        const char* what;
        std::function<int (SwEngine&)> change;
        Patches expected;
    };

    const auto edited = [] (int patch) { SwEngineView::get().documentChanged(); return patch; };
    const auto goToOfPatch1 = [] (SwEngine& e)
    { return dynamic_cast<SwaGoTo*> (e.getPatch (1)->getControl (4)->getOwnStates()[0]->actions[0]); };
    const auto ownPatches = [] (SwEngine& e) { return std::unique_ptr<juce::XmlElement> (e.createPatchesXml()); };

    const Case cases[] = {
        { "a go-to added by an edit", [&] (SwEngine& e)
          { e.getPatch (2)->level = 1; addGoToFootswitch (*e.getPatch (2), 5, 3); return edited (3); }, { 1, 2 } },
        { "a level changed by an edit", [&] (SwEngine& e) { e.getPatch (1)->level = 2; return edited (3); }, {} },
        { "a control linked by an edit", [&] (SwEngine& e) { e.getPatch (1)->getControl (4)->linked = true; return edited (3); }, {} },
        { "the go-to aimed elsewhere by an edit", [&] (SwEngine& e) { goToOfPatch1 (e)->setPatchNumber (2); return edited (3); }, {} },
        { "two patches exchanged", [] (SwEngine& e) { e.exchangePatches (1, 2); return 3; }, { 2 } },
        { "a patch added", [] (SwEngine& e) { addGoToFootswitch (*addPatch (e, "New", 1), 1, 3); return 3; }, { 1, 5 } },
        { "a patch deleted", [] (SwEngine& e) { e.deletePatch (e.getPatch (0)); return 2; }, { 0 } },
        { "a document merged", [&] (SwEngine& e)
          {
              const auto xml = ownPatches (e);
              e.readPatchesXml (true, *xml);
              e.checkLinks (5);
              return 8; // the merged copy of patch 3, reached from the copy of patch 1
          }, { 6 } },
        { "a document read", [&] (SwEngine& e)
          {
              goToOfPatch1 (e)->setPatchNumber (4); // in the file only: not reported
              const auto xml = ownPatches (e);
              e.readPatchesXml (false, *xml);
              e.checkLinks (0);
              return 3;
          }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        engine.reset (true, true, false);
        fillPatches (engine, 5);
        engine.getPatch (1)->level = 1;
        engine.getPatch (3)->level = 2;
        addGoToFootswitch (*engine.getPatch (1), 4, 3);
        engine.invalidateGoUpIndex();
        engine.goToPatch (3, true);
        ASSERT_EQ (candidatesOf (3), (Patches { 1 }));
        ASSERT_EQ (engine.goUpTarget, 1);

        const int patch = c.change (engine);
        EXPECT_EQ (candidatesOf (patch), c.expected);
        EXPECT_EQ (candidatesOf (patch), fullSearchOf (patch, engine.getPatch (patch)->level));
    }
}
