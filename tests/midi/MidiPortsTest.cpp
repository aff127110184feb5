#include "engine/CDirectoryMidiPorts.h"
#include "engine/CJuceMidiPorts.h"
#include "engine/CVirtualMidiPorts.h"
#include "support/MidiTestUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Sets or clears the back-end variable for its lifetime, and makes the next getCurrent()
    choose afresh. */
class ScopedMidiDirVariable
{
public:
    explicit ScopedMidiDirVariable (const char* value)
    {
        if (const char* old = std::getenv (CMidiPorts::directoryVariable))
            previous = old;
        set (value);
    }

    ~ScopedMidiDirVariable() { set (previous.empty() ? nullptr : previous.c_str()); }

private:
    static void set (const char* value)
    {
        if (value == nullptr)
            ::unsetenv (CMidiPorts::directoryVariable);
        else
            ::setenv (CMidiPorts::directoryVariable, value, 1);
        CMidiPorts::setCurrent (nullptr);
    }

    std::string previous;
};
} // namespace

TEST (MidiPorts, DefaultBackEndFollowsTheVariable)
{
    const auto folder = testsupport::freshTempFolder ("solewise-midi-default");
    folder.createDirectory();
    const auto notAFolder = folder.getChildFile ("file");
    notAFolder.create();

    struct Case
    {
        const char* what;
        juce::String value;
        bool isSet;
        bool directory;
    };
    const Case cases[] = {
        { "unset", {}, false, false },
        { "empty", "", true, false },
        { "a folder", folder.getFullPathName(), true, true },
        { "a file", notAFolder.getFullPathName(), true, false },
        { "a missing path", folder.getChildFile ("missing").getFullPathName(), true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedMidiDirVariable variable (c.isSet ? c.value.toRawUTF8() : nullptr);
        auto& current = CMidiPorts::getCurrent();
        if (c.directory)
        {
            auto* directory = dynamic_cast<CDirectoryMidiPorts*> (&current);
            ASSERT_NE (directory, nullptr);
            EXPECT_EQ (directory->getFolder(), folder);
        }
        else
        {
            EXPECT_NE (dynamic_cast<CJuceMidiPorts*> (&current), nullptr);
        }
        EXPECT_EQ (&CMidiPorts::getCurrent(), &current) << "chosen once";
    }

    folder.deleteRecursively();
}

TEST (MidiPorts, InstalledBackEndIsUsedUntilCleared)
{
    ScopedMidiDirVariable variable (nullptr);
    auto installed = std::make_shared<CVirtualMidiPorts>();
    CMidiPorts::setCurrent (installed);
    EXPECT_EQ (&CMidiPorts::getCurrent(), installed.get());
    EXPECT_EQ (CMidiPorts::getCurrentShared(), installed);

    CMidiPorts::setCurrent (nullptr);
    EXPECT_NE (dynamic_cast<CJuceMidiPorts*> (&CMidiPorts::getCurrent()), nullptr);
}

TEST (JuceMidiPorts, UnknownDevicesDoNotOpen)
{
    // This machine may have no MIDI system at all; listing must still work.
    CJuceMidiPorts ports;
    miditest::RecordingMidiCallback callback;
    const auto inputs = ports.getInputDevices();
    const auto outputs = ports.getOutputDevices();
    for (const auto& device : inputs)
        EXPECT_TRUE (device.identifier.isNotEmpty());
    for (const auto& device : outputs)
        EXPECT_TRUE (device.identifier.isNotEmpty());

    EXPECT_EQ (ports.openInput ("no such device", &callback), nullptr);
    EXPECT_EQ (ports.openOutput ("no such device"), nullptr);
}
