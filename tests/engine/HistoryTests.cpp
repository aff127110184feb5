#include "engine/EngineFixtures.h"

using namespace enginetest;

using History = HistoryTest<>;

TEST_F (History, AVisitAfterGoingBackDropsTheLaterVisits)
{
    visit ({ 3, 5 });
    tap (activation);
    tap (back);
    tap (activation);
    ASSERT_EQ (engine.currentPatch, 3);

    visit ({ 7 });
    EXPECT_EQ (engine.history, historyOf ({ 0, 3, 7 }));
    EXPECT_EQ (engine.historyPosition, 2);
}

TEST_F (History, OnlyNewVisitsWithHistoryOnAreRecorded)
{
    visit ({ 3, 3 });
    EXPECT_EQ (engine.history, historyOf ({ 0, 3 }));

    engine.goToPatch (6, false);
    EXPECT_EQ (engine.currentPatch, 6);
    EXPECT_EQ (engine.history, historyOf ({ 0, 3 }));
    EXPECT_TRUE (engine.addToHistory); // back on for the next selection

    // Leaving navigation on the patch it started from adds nothing either.
    tap (activation);
    tap (activation);
    EXPECT_EQ (engine.currentPatch, 6);
    EXPECT_EQ (engine.history, historyOf ({ 0, 3 }));

    // A row beyond the list, or a patch that does not exist, changes nothing.
    engine.goToPatch (8, true);
    engine.selectPatch (-1);
    engine.selectPatch (8);
    EXPECT_EQ (engine.currentPatch, 6);
    EXPECT_EQ (engine.history, historyOf ({ 0, 3 }));
}

TEST_F (History, StaysBoundedOverALongEvening)
{
    // Enough visits to overflow a 16-bit position many times over if nothing were dropped.
    const int visits = 40000;
    for (int i = 1; i <= visits; ++i)
        engine.goToPatch (i % 8, true);

    ASSERT_EQ ((int) engine.history.size(), SwEngine::maxHistory);
    EXPECT_EQ (engine.historyPosition, SwEngine::maxHistory - 1);
    EXPECT_EQ (engine.history.back(), visits % 8);
    EXPECT_EQ (engine.history.front(), (visits - SwEngine::maxHistory + 1) % 8);
    EXPECT_EQ (engine.backTarget, SwEngine::maxHistory - 2);
    EXPECT_EQ (engine.forwardTarget, -1);

    // Navigation still walks the most recent visits.
    const int current = engine.currentPatch;
    tap (activation);
    tap (back);
    EXPECT_EQ ((int) engine.currentPatch, (current + 7) % 8);
    tap (back);
    EXPECT_EQ ((int) engine.currentPatch, (current + 6) % 8);
    tap (forward);
    EXPECT_EQ ((int) engine.currentPatch, (current + 7) % 8);
    tap (activation);

    // And a visit from there cuts the later ones, still within bounds.
    visit ({ 7 == engine.currentPatch ? 6 : 7 });
    EXPECT_EQ ((int) engine.history.size(), SwEngine::maxHistory);
    EXPECT_EQ (engine.historyPosition, SwEngine::maxHistory - 1);
}

TEST_F (History, SwappingKeepsTheCurrentIndexAndIgnoresBadIndices)
{
    visit ({ 2 });
    auto* p2 = engine.getPatch (2);
    auto* p5 = engine.getPatch (5);
    engine.swapPatches (2, 5);
    EXPECT_EQ (engine.getPatch (2), p5);
    EXPECT_EQ (engine.getPatch (5), p2);
    EXPECT_EQ (engine.currentPatch, 2);
    EXPECT_EQ (engine.history, historyOf ({ 0, 2 }));

    for (auto [a, b] : { std::pair { -1, 2 }, { 2, 8 }, { 8, 8 }, { 100, -5 } })
    {
        engine.swapPatches (a, b);
        EXPECT_EQ (engine.getPatch (2), p5) << a << "," << b;
        EXPECT_EQ (engine.getNumPatches(), 8);
    }
}
