#include "engine/CDirectoryMidiPorts.h"
#include "engine/CJuceMidiPorts.h"
#include "engine/CMidiDevices.h"
#include "engine/CVirtualMidiPorts.h"
#include "support/MidiTestUtils.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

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

/** What reaches the terminal's error output while it lives: its descriptor points at a file
    meanwhile, so alsa-lib's own printing is caught as well as the program's. */
class CapturedErrorOutput
{
public:
    CapturedErrorOutput() : file (std::tmpfile())
    {
        std::cerr.flush();
        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        ::dup2 (::fileno (file), STDERR_FILENO);
    }

    ~CapturedErrorOutput()
    {
        restore();
        std::fclose (file);
    }

    /** Ends the capture; the lines written meanwhile. */
    juce::StringArray lines()
    {
        restore();
        std::rewind (file);
        juce::MemoryOutputStream text;
        char buffer[4096];
        for (size_t got; (got = std::fread (buffer, 1, sizeof (buffer), file)) > 0;)
            text.write (buffer, got);
        auto result = juce::StringArray::fromLines (text.toString());
        result.removeEmptyStrings();
        return result;
    }

private:
    void restore()
    {
        if (saved < 0)
            return;
        std::cerr.flush();
        std::fflush (stderr);
        ::dup2 (saved, STDERR_FILENO);
        ::close (saved);
        saved = -1;
    }

    std::FILE* file;
    int saved = -1;
};

/** This machine's ALSA sequencer opens; the tests of its absence need a machine without one. */
bool hasSequencer()
{
    return juce::File ("/dev/snd/seq").exists();
}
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

TEST (JuceMidiPorts, WithoutASequencerTheRescansSayItOnceAndOtherwiseKeepTheTerminalQuiet)
{
    if (hasSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";

    // The program's own path: the device manager's rescans on the default back end, and the
    // lists the preferences show.
    CMidiPorts::setCurrent (std::make_shared<CJuceMidiPorts>());
    CapturedErrorOutput captured;
    {
        miditest::RecordingMidiCallback callback;
        CMidiDevices devices (&callback);
        devices.addWantedInput ("FCB1010");
        devices.addWantedOutput ("Synth");

        for (int rescan = 0; rescan < 5; ++rescan)
        {
            devices.timerCallback();
            EXPECT_TRUE (CMidiPorts::getCurrent().getInputDevices().isEmpty());
            EXPECT_TRUE (CMidiPorts::getCurrent().getOutputDevices().isEmpty());
        }

        EXPECT_EQ (nullptr, devices.getOpenInput ("FCB1010"));
    }
    const auto lines = captured.lines();
    CMidiPorts::setCurrent (nullptr);

    ASSERT_EQ (1, lines.size()) << lines.joinIntoString ("\n");
    EXPECT_TRUE (lines[0].startsWith (juce::String (CJuceMidiPorts::unavailableMessage) + " (")) << lines[0];
}

TEST (JuceMidiPorts, TheSystemIsAskedAgainOnlyOnceTheSequencerOpensAndTheChangesAreSaid)
{
    if (hasSequencer())
        GTEST_SKIP() << "this machine has an ALSA sequencer";

    // The sequencer is missing, opens again, then goes (as a module unloaded would): only
    // while it opens does JUCE look for devices, and on this machine, which has none, alsa-lib
    // then prints its own complaint. That is the sign that the system was asked.
    const std::vector<int> answers { -ENOENT, -ENOENT, 0, -ENODEV, -ENODEV };
    size_t asked = 0;
    CJuceMidiPorts ports ([&] { return answers[std::min (asked++, answers.size() - 1)]; });

    CapturedErrorOutput captured;
    for (size_t listing = 0; listing < answers.size(); ++listing)
        EXPECT_TRUE ((listing % 2 == 0 ? ports.getInputDevices() : ports.getOutputDevices()).isEmpty());
    const auto lines = captured.lines();

    EXPECT_EQ (answers.size(), asked) << "the sequencer is asked at every listing that found no device";

    const auto unavailable = juce::String (CJuceMidiPorts::unavailableMessage);
    ASSERT_GE (lines.size(), 4) << lines.joinIntoString ("\n");
    EXPECT_EQ (unavailable + " (" + juce::String (std::strerror (ENOENT)) + ").", lines[0]);
    EXPECT_EQ (juce::String (CJuceMidiPorts::availableMessage), lines[1]);
    EXPECT_EQ (unavailable + " (" + juce::String (std::strerror (ENODEV)) + ").", lines[lines.size() - 1]);

    for (int i = 2; i < lines.size() - 1; ++i)
        EXPECT_FALSE (lines[i].startsWith (unavailable) || lines[i] == CJuceMidiPorts::availableMessage) << lines[i];
}
