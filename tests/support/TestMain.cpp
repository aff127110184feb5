#include "framework/CQuitSignals.h"
#include "support/X11Errors.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
/** JUCE does not come back cleanly from a shutdown, so one initialiser lives for the whole process. */
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        ignoreX11Errors();
    }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};
} // namespace

int main (int argc, char** argv)
{
    // As the program does, before anything starts a thread: the tests that take these
    // signals take them as it does, in a process with many threads.
    CQuitSignals::blockBeforeAnyThreadStarts();

    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
    return RUN_ALL_TESTS();
}
