/*
 * Tests CStMenuLock, a scoped guard that raises a process-wide count while it lives and, when
 * given a command manager, makes it refresh its command states. A target, whose only command is
 * active only while the lock is off, shows the effect through invokeDirectly, and a listener
 * counts the refreshes the manager passes on. SetUp waits out the refresh from registering the
 * commands before giving the lock the manager, so later refreshes can be credited to the lock.
 * TearDown takes the manager away again.
 */
#include "framework/CStMenuLock.h"
#include "support/ModalDriver.h"

#include <gtest/gtest.h>

namespace
{
constexpr juce::CommandID saveCommand = 0x2001;

/** Reports its command inactive while anything modal is open, as the application's commands do. */
class LockAwareTarget : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

    void getAllCommands (juce::Array<juce::CommandID>& commands) override { commands.add (saveCommand); }

    void getCommandInfo (juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo ("Save", "Saves", "File", 0);
        // isLocked is read each time the manager asks, so a refresh after the lock changes is what
        // brings the new state in.
        info.setActive (! CStMenuLock::isLocked());
    }

    bool perform (const InvocationInfo&) override
    {
        ++performed;
        return true;
    }

    int performed = 0;
};

/** Counts the refreshes of the command states that the manager hands on to its listeners. */
class RefreshCounter : public juce::ApplicationCommandManagerListener
{
public:
    void applicationCommandInvoked (const juce::ApplicationCommandTarget::InvocationInfo&) override {}
    void applicationCommandListChanged() override { ++refreshes; }

    int refreshes = 0;
};

class MenuLockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager.registerAllCommandsForTarget (&target);
        manager.setFirstCommandTarget (&target);
        manager.addListener (&counter);

        // Registering the commands refreshes them once: that refresh is not the lock's.
        refreshArrives();
        CStMenuLock::setCommandManager (&manager);
    }

    void TearDown() override
    {
        // The manager is taken from the lock before the fixture, and the manager with it, is
        // destroyed.
        CStMenuLock::setCommandManager (nullptr);
        manager.removeListener (&counter);
    }

    /** Lets every message already posted be handled: true when a refresh came among them. */
    bool refreshWasTriggered()
    {
        const int before = counter.refreshes;
        // Only refreshes among messages already posted count; the flush itself must succeed.
        EXPECT_TRUE (testsupport::flushMessages());
        return counter.refreshes > before;
    }

    /** Lets the manager's asynchronous refresh arrive; true when one more came. */
    bool refreshArrives()
    {
        const int before = counter.refreshes;
        // Waits up to 2000 ms for the counter to rise, and gives false if it never does.
        return testsupport::pumpUntil ([&] { return counter.refreshes > before; }, 2000);
    }

    LockAwareTarget target;
    juce::ApplicationCommandManager manager;
    RefreshCounter counter;
};
} // namespace

TEST_F (MenuLockTest, GuardsNestAndTheCountComesBackToItsEarlierValue)
{
    // The count may already be above zero when the test starts, so it is checked against its
    // starting value.
    const int before = CStMenuLock::getCount();
    const bool lockedBefore = CStMenuLock::isLocked();

    {
        CStMenuLock outer;
        EXPECT_EQ (before + 1, CStMenuLock::getCount());

        {
            CStMenuLock inner;
            EXPECT_EQ (before + 2, CStMenuLock::getCount());
        }

        EXPECT_EQ (before + 1, CStMenuLock::getCount());
        EXPECT_TRUE (CStMenuLock::isLocked());
    }

    EXPECT_EQ (before, CStMenuLock::getCount());
    EXPECT_EQ (lockedBefore, CStMenuLock::isLocked());
}

TEST_F (MenuLockTest, CommandsAreInactiveWhileTheCountIsAboveZeroAndComeBackAfter)
{
    ASSERT_FALSE (CStMenuLock::isLocked());

    {
        CStMenuLock lock;
        EXPECT_TRUE (refreshArrives()) << "taking the lock refreshes the command states";
        // While locked, the target reports the command inactive, so invokeDirectly returns false
        // and perform is not called.
        EXPECT_FALSE (manager.invokeDirectly (saveCommand, false));
        EXPECT_EQ (0, target.performed);
    }

    EXPECT_TRUE (refreshArrives()) << "releasing the lock refreshes the command states";
    EXPECT_TRUE (manager.invokeDirectly (saveCommand, false));
    EXPECT_EQ (1, target.performed);
}

TEST_F (MenuLockTest, WithoutACommandManagerTheGuardOnlyCounts)
{
    // With no manager, the guard only changes the count and posts no refresh.
    CStMenuLock::setCommandManager (nullptr);
    const int before = CStMenuLock::getCount();

    {
        CStMenuLock lock;
        EXPECT_EQ (before + 1, CStMenuLock::getCount());
    }

    EXPECT_EQ (before, CStMenuLock::getCount());
    EXPECT_FALSE (refreshWasTriggered());
}
