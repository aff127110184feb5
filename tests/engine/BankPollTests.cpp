/*
 * Tests how the engine polls the pedalboard for its bank and acts on the replies, using the
 * ten-patch fixture. Replies are either played through the rig or handed to handleFcbSysEx
 * directly. Each check on currentPatch, history or reportedBank follows a settle(), because a
 * reply takes effect only when settle() runs the pending asynchronous update.
 */
#include "engine/EngineFixtures.h"

using namespace enginetest;

using BankPoll = BankPollTest<>;

TEST_F (BankPoll, ChoosingAllBanksAgainDoesNotRestartThePoll)
{
    // Chosen again every 50 ms, a poll that each choice restarted would never come due (its
    // period is 400 ms); one left running keeps its own pace.
    auto count = [&] { return rig.ports->getSent (rig.fcbOut).size(); };
    engine.setReferenceBank (SwEngine::allBanks);

    // The four-second deadline only bounds the wait. With a 400 ms period, two requests arrive
    // after about 800 ms, so the loop ends on the count long before the deadline unless each
    // choice restarts the poll.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 4000.0;
    while (count() < 2 && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        engine.setReferenceBank (SwEngine::allBanks);
    }

    EXPECT_GE (count(), 2u);
    // Only the first entry of the comma-separated list is compared, and it must be the bank
    // request.
    EXPECT_EQ (requests().upToFirstOccurrenceOf (",", false, false), bankRequestBytes);
    engine.setReferenceBank (0);
}

TEST_F (BankPoll, OnlyWellFormedRepliesInNormalModeSelectAPatch)
{
    struct Case
    {
        const char* what;
        int mode;
        std::vector<juce::uint8> bytes;
        int expectedPatch;
    };
    // Eight bytes, or nine with one padding byte, are accepted; ten are not. The bank byte must
    // name an existing patch: the fixture holds ten, so 9 is taken while 10 and 127 are ignored.
    // Any mode other than normal ignores even a well-formed reply.
    const Case cases[] = {
        { "eight bytes", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x05, 0xF7 }, 5 },
        { "nine bytes", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x06, 0x00, 0xF7 }, 6 },
        { "bank 9", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x09, 0xF7 }, 9 },
        { "ten bytes", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x05, 0x00, 0x00, 0xF7 }, 0 },
        { "too short", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x05, 0xF7 }, 0 },
        { "other maker", 1, { 0xF0, 0x00, 0x20, 0x33, 0x01, 0x0C, 0x05, 0xF7 }, 0 },
        { "other device", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0D, 0x05, 0xF7 }, 0 },
        { "bank 10", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x0A, 0xF7 }, 0 },
        { "bank 127", 1, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x7F, 0xF7 }, 0 },
        { "navigation mode", 2, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x05, 0xF7 }, 0 },
        { "MIDI page open", 3, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x05, 0xF7 }, 0 },
        { "editing", 8, { 0xF0, 0x00, 0x20, 0x32, 0x01, 0x0C, 0x05, 0xF7 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from patch 0, so an expected 0 means the reply was ignored. Each case
        // ends back in normal mode for the next one.
        engine.goToPatch (0, true);
        engine.mode = c.mode;
        rig.play (sysEx (c.bytes));
        settle();
        EXPECT_EQ ((int) engine.currentPatch, c.expectedPatch);
        engine.mode = SwEngine::normalMode;
    }
}

TEST_F (BankPoll, TheLastOfSeveralRepliesWinsAndIsAVisit)
{
    engine.setReferenceBank (SwEngine::allBanks);
    // Stopping the engine's timer keeps the poll quiet while the replies are handed in by hand.
    engine.stopTimer();

    // Both arrive before the update runs: one patch change, to the last bank.
    const auto two = bankReply (2), five = bankReply (5);
    engine.handleFcbSysEx (two.getRawData(), two.getRawDataSize());
    engine.handleFcbSysEx (five.getRawData(), five.getRawDataSize());
    // Still 0, because the replies only take effect when settle() runs the update.
    EXPECT_EQ (engine.currentPatch, 0);
    settle();
    EXPECT_EQ (engine.currentPatch, 5);
    // History gains only 5, since bank 2 was overtaken before the update ran.
    EXPECT_EQ (engine.history, (std::vector<juce::uint16> { 0, 5 }));

    // The same bank again changes nothing; moving back is another visit.
    rig.play (bankReply (5));
    settle();
    rig.play (bankReply (2));
    settle();
    EXPECT_EQ (engine.currentPatch, 2);
    EXPECT_EQ (engine.history, (std::vector<juce::uint16> { 0, 5, 2 }));
    EXPECT_EQ (engine.reportedBank, 2);
}

TEST_F (BankPoll, ABankBeyondTheDocumentIsIgnored)
{
    // Cuts the document to patches 0 to 2. The test deletes each removed patch itself because the
    // vector holds raw pointers.
    while (engine.getNumPatches() > 3)
    {
        delete engine.patches.back();
        engine.patches.pop_back();
    }

    // Bank 7 lies beyond the three patches, so the patch stays 0; bank 2 then shows that replies
    // still work.
    rig.play (bankReply (7));
    settle();
    EXPECT_EQ (engine.currentPatch, 0);
    rig.play (bankReply (2));
    settle();
    EXPECT_EQ (engine.currentPatch, 2);
}
