#pragma once

#include "app/SwApplication.h"
#include "app/SwDocument.h"
#include "app/SwWindow.h"
#include "engine/SwDocumentFile.h"
#include "engine/SwEngine.h"
#include "framework/CStMenuLock.h"
#include "support/MidiTestUtils.h"
#include "support/ScriptedQuestions.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace apptest
{
/** A document of version 2 holding these patches, with one target "Synth" on device "Synth". */
juce::String documentXml (const juce::String& patches);
juce::String patchXml (const juce::String& name, const juce::String& items = {});
/** A footswitch with one state holding the action. */
juce::String footswitchXml (int id, const juce::String& action);
/** A footswitch or pedal with one state holding the action, its first label and its stored value. */
juce::String controlXml (int id, const juce::String& label1, const juce::String& action, int initValue = 0);
juce::String goToXml (int patch);
/** A program change sent at the press. */
juce::String programChangeXml (const juce::String& target, int program);
/** A pedal's value sent as the controller. */
juce::String controllerXml (const juce::String& target, int controller);

/** The real application object, with its files in a folder of the test's own and a quit
    request recorded instead of ending the test's event loop. */
class TestApplication : public SwApplication
{
public:
    explicit TestApplication (const juce::File& folder) : settingsFolder (folder) {}

    bool quitRequested = false;

    /** How often the check for a pending document has run. */
    int pendingOpenChecks = 0;

protected:
    juce::File getSettingsFolder() override { return settingsFolder; }
    void quitEventLoop() override { quitRequested = true; }

    void timerCallback() override
    {
        ++pendingOpenChecks;
        SwApplication::timerCallback();
    }

private:
    juce::File settingsFolder;
};

/** Runs the application's start-up and shutdown as JUCE would, around each test, with the
    questions answered from a script and in-process MIDI ports. */
class AppTest : public ::testing::Test
{
protected:
    AppTest()
    {
        // JUCE expects an application object only in a program made to be one.
        previousFactory = juce::JUCEApplicationBase::createInstance;
        juce::JUCEApplicationBase::createInstance = [] () -> juce::JUCEApplicationBase* { return nullptr; };

        root = testsupport::freshTempFolder ("solewise-app-test");
        root.createDirectory();
    }

    ~AppTest() override
    {
        stop();
        root.deleteRecursively();
        juce::JUCEApplicationBase::createInstance = previousFactory;
    }

    juce::File settingsFolder() const { return root.getChildFile ("settings"); }
    juce::File preferencesFile() const { return settingsFolder().getChildFile ("preferences.xml"); }
    juce::File file (const juce::String& name) const { return root.getChildFile (name); }

    void start (const juce::String& commandLine = {})
    {
        stop();
        app = std::make_unique<TestApplication> (settingsFolder());
        app->initialise (commandLine);
    }

    /** Shutdown writes the preferences file. */
    void stop()
    {
        if (app == nullptr)
            return;
        app->shutdown();
        app.reset();
    }

    SwEngine& engine() const { return *SwEngine::getInstance (false); }
    SwDocument& document() const { return *app->getDocument(); }

    /** Carries out a command as the menu or its key would: only when it is active. */
    bool invoke (int commandID)
    {
        return app->getCommandManager()->invokeDirectly (commandID, false);
    }

    bool isActive (int commandID)
    {
        juce::ApplicationCommandInfo info (commandID);
        app->getCommandInfo (commandID, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    }

    /** Writes a document (plain XML) of empty patches with these names; returns its file. */
    juce::File writeDocument (const juce::String& name, const juce::StringArray& patchNames);

    /** Writes the text to the file below the test's folder; returns the file. */
    juce::File writeFile (const juce::String& name, const juce::String& text);


    /** The patch names of the document in memory. */
    static juce::StringArray patchNames()
    {
        juce::StringArray names;
        for (auto* patch : SwEngine::getInstance (false)->patches)
            names.add (patch->name);
        return names;
    }

    juce::File root;
    ScriptedQuestions questions;
    miditest::ScopedVirtualMidiPorts ports;
    std::unique_ptr<TestApplication> app;

private:
    juce::JUCEApplicationBase::CreateInstanceFunction previousFactory = nullptr;
};
} // namespace apptest
