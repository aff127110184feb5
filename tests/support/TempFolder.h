#pragma once

#include <juce_core/juce_core.h>

namespace testsupport
{
/** A place in the temporary folder that nothing uses yet, for a folder of a test's own. CTest
    runs tests side by side in separate processes, where a name chosen because it does not
    exist yet can be chosen twice: a random name cannot. */
inline juce::File freshTempFolder (const juce::String& prefix)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::Uuid().toString());
}
} // namespace testsupport
