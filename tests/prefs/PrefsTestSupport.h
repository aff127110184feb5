#pragma once

#include "app/SwApplicationView.h"
#include "engine/SwControlCfg.h"
#include "engine/SwFcb1010.h"
#include "engine/SwPatch.h"
#include "prefs/JPref_MidiInput.h"
#include "prefs/SwFcbDump.h"
#include "support/EngineRig.h"
#include "support/GuiTestUtils.h"
#include "support/ScriptedQuestions.h"
#include "ui/SwFCBLookAndFeel.h"

#include <gtest/gtest.h>

/** The pedalboard look-and-feel, which the pages' footswitches and pedals make on first use,
    goes when the test's components are gone: declare it before them. */
struct FcbLookAndFeelScope
{
    ~FcbLookAndFeelScope() { SwFCBLookAndFeel::deleteInstance(); }
};

/** The application's view, installed for its lifetime, counting what the pages report to the
    application and to the main window. */
class RecordingAppView : public SwApplicationView
{
public:
    RecordingAppView() { SwEngineView::set (this); }
    ~RecordingAppView() override { SwEngineView::set (nullptr); }

    void markDocumentChanged() override { ++documentChanges; }
    void updateAllButtons() override
    {
        ++buttonUpdates;
        SwApplicationView::updateAllButtons();
    }

    int documentChanges = 0;
    int buttonUpdates = 0;
};

namespace prefstest
{
/** Runs the message loop until everything posted before this call has been handled: the
    combo boxes' asynchronous notifications and the pages' results among them. */
inline bool settle()
{
    return testsupport::flushMessages();
}

/** The titles of the boxes and choosers shown so far, in order. */
inline juce::StringArray titles (const ScriptedQuestions& questions)
{
    juce::StringArray result;
    for (const auto& asked : questions.asked)
        result.add (asked.title);
    return result;
}

/** A dump whose set-up suits the program in every bank: notes 48 + switch enabled, pedal A on
    controller 1 and pedal B on controller 7 over 0..127, everything on channel 1. */
inline SwFcbDump suitableDump (int channelByte = 0)
{
    SwFcbDump dump;
    for (int bank = 0; bank < SwFcbDump::numBanks; ++bank)
        for (int s = 0; s < SwFcbDump::numSwitches; ++s)
        {
            const int p = SwFcbDump::presetIndex (bank, s);
            dump.setValue (p, SwFcbDump::noteNumber, SwFcbDump::correctedFirstNote + s);
            dump.setEnabled (p, SwFcbDump::noteNumber, true);
            dump.setValue (p, SwFcbDump::pedalAController, SwFcbDump::correctedPedalAController);
            dump.setEnabled (p, SwFcbDump::pedalAController, true);
            dump.setValue (p, SwFcbDump::pedalBController, SwFcbDump::correctedPedalBController);
            dump.setEnabled (p, SwFcbDump::pedalBController, true);
            dump.setValue (p, SwFcbDump::pedalAMaximum, 127);
            dump.setValue (p, SwFcbDump::pedalBMaximum, 127);
        }

    for (int g : { SwFcbDump::pedalAChannel, SwFcbDump::pedalBChannel, SwFcbDump::notesChannel })
        dump.setGlobal (g, channelByte);
    return dump;
}

inline std::vector<juce::uint8> bytesOf (const juce::MidiMessage& message)
{
    const auto* data = message.getRawData();
    return { data, data + message.getRawDataSize() };
}
} // namespace prefstest

/** Scripted answers that also let a test look at the program while a message box is open. */
class WatchingQuestions : public ScriptedQuestions
{
public:
    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override
    {
        ScriptedQuestions::showMessage (icon, title, message);
        if (whileShown)
            whileShown (title);
    }

    std::function<void (const juce::String& title)> whileShown;
};

namespace prefstest
{
/** The MIDI input page on its own, with the engine on a virtual FCB1010 (input "FCB1010",
    output "FCB1010 Out"), the application's view and scripted answers. */
class MidiPageTest : public ::testing::Test
{
protected:
    void SetUp() override { open(); }

    void open()
    {
        page = std::make_unique<JPref_MidiInput>();
        ASSERT_TRUE (settle());
    }

    void startManualLearning()
    {
        questions.answer (true);
        page->toggleManualLearning();
        ASSERT_EQ (engine.mode, SwEngine::manualLearnMode);
    }

    void cc (int controller, int channel = 1) { rig.play (juce::MidiMessage::controllerEvent (channel, controller, 64)); }
    void noteOn (int note, int velocity = 100, int channel = 1)
    {
        rig.play (juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity));
    }
    void noteOff (int note) { rig.play (juce::MidiMessage::noteOff (1, note)); }

    /** Hands the page a dump as the engine or a file would. */
    void parse (const juce::MidiMessage& dump) { page->parseDump (dump.getRawData(), dump.getRawDataSize()); }

    SwControlCfg& learnControl (int id) { return *engine.learnPatch.getControl (id); }

    /** What the FCB1010's output received. */
    std::vector<juce::MidiMessage> sentToBoard() const { return rig.ports->getSent (rig.fcbOut); }

    FcbLookAndFeelScope fcbLookAndFeel;
    RecordingAppView view;
    EngineRig rig;
    SwEngine& engine = *rig.engine;
    WatchingQuestions questions;
    std::unique_ptr<JPref_MidiInput> page;
};
} // namespace prefstest
