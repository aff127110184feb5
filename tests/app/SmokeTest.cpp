/*
 * Checks that a JUCE message manager already exists, without this test creating one.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

TEST (Smoke, MessageManagerRuns)
{
    EXPECT_NE (juce::MessageManager::getInstanceWithoutCreating(), nullptr);
}
