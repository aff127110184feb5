/*
 * Drives the MIDI input preferences page through the MidiPageTest fixture, which supplies the
 * page, the engine, a rig of virtual ports and a stub that answers and records the page's
 * questions. Opening the page puts the engine in MIDI set-up mode and destroying it restores
 * normal mode. Button enabling follows the open devices and whether a dump is held. Manual
 * learning goes through the controls in a fixed order and lets a test feed notes and controllers
 * one by one. Auto-learning requests a dump, takes what the board sends back or times out, and
 * reports through questions whose titles the tests compare.
 */
#include "prefs/PrefsTestSupport.h"

#include "engine/SwControlCfg.h"
#include "engine/SwPatch.h"
#include "prefs/JPref_MidiInput.h"
#include "ui/SwLookAndFeel.h"

// The MIDI input page: connections, the enabling of its controls, and learning the FCB1010's
// messages by hand and from its dump, driven through a virtual FCB1010.

using prefstest::settle;
using prefstest::titles;

namespace
{
using MidiInputPage = prefstest::MidiPageTest;
} // namespace

TEST_F (MidiInputPage, TakesThePedalboardWhileItExists)
{
    // While the page exists it is the registered instance and keeps the engine in set-up mode.
    EXPECT_EQ (JPref_MidiInput::instance, page.get());
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);

    // The stored connections are chosen as by the user, once the combos notify.
    EXPECT_EQ (page->getInputCombo().getText(), "FCB1010");
    EXPECT_EQ (page->getChannelCombo().getText(), "1");
    EXPECT_EQ (page->getOutputCombo().getText(), "FCB1010 Out");
    // No bank has been reported since the page opened.
    EXPECT_EQ (engine.reportedBank, SwEngine::noPatch);

    // Each learnt control shows its message.
    EXPECT_EQ (learnControl (3).label1, "Note #3");
    // Control 12 holds code 135, which is shown as controller 7.
    EXPECT_EQ (learnControl (12).label1, "CC #7");
    // White is the colour of a control that is not being learnt; the one being learnt shows green,
    // 0xFF00FF00.
    EXPECT_EQ (learnControl (12).colour, 0xFFFFFFFFu);

    page.reset();
    EXPECT_EQ (JPref_MidiInput::instance, nullptr);
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
}

TEST_F (MidiInputPage, ConnectionsChosenOnThePageGoToTheEngine)
{
    // The page is reopened so that its combo lists the newly plugged output.
    const auto other = rig.ports->plugOutput ("Other Out");
    page.reset();
    open();

    // Selecting id 10 selects channel 10.
    page->getChannelCombo().setSelectedId (10, juce::sendNotificationSync);
    EXPECT_EQ (engine.midiChannel, 10);

    page->getOutputCombo().setText ("Other Out", juce::sendNotificationSync);
    EXPECT_EQ (engine.fcbOutputDevice, "Other Out");
    EXPECT_TRUE (engine.isFcbOutputOpen());
}

TEST_F (MidiInputPage, ControlsFollowTheOpenDevicesAndTheHeldDump)
{
    // Start needs the input, receive needs both devices, and send needs the output once a dump is
    // held.
    struct Case
    {
        bool inputOpen, outputOpen;
        bool start, receive, send;
    };
    const Case cases[] = {
        { true, true, true, true, true },
        { false, true, false, false, true },
        { true, false, true, false, false },
        { false, false, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("input ") + (c.inputOpen ? "open" : "closed") + ", output " + (c.outputOpen ? "open" : "closed"));
        page.reset();
        // An empty device name leaves that side closed.
        engine.setMidiInput (c.inputOpen ? "FCB1010" : "", 1);
        engine.fcbOutputDevice = c.outputOpen ? "FCB1010 Out" : "";
        engine.updateWantedOutputs();
        open();

        EXPECT_EQ (page->getStartButton().isEnabled(), c.start);
        EXPECT_EQ (page->getReceiveButton().isEnabled(), c.receive);
        // Send and save depend on a dump being held, and none is held yet.
        EXPECT_FALSE (page->getSendButton().isEnabled()); // no dump held yet
        EXPECT_FALSE (page->getSaveButton().isEnabled());
        EXPECT_TRUE (page->getLoadButton().isEnabled());

        // A suitable dump leaves nothing to correct, so correct stays disabled while save becomes
        // available.
        const auto dump = prefstest::suitableDump().createMessage();
        page->parseDump (dump.getRawData(), dump.getRawDataSize());
        ASSERT_TRUE (settle());
        EXPECT_EQ (page->getSendButton().isEnabled(), c.send);
        EXPECT_TRUE (page->getSaveButton().isEnabled());
        EXPECT_FALSE (page->getCorrectButton().isEnabled()); // suitable: nothing to correct
    }
}

TEST_F (MidiInputPage, ControlsFollowTheDevicesGoingAndComingBackWhileThePageShows)
{
    const auto dump = prefstest::suitableDump().createMessage();
    page->parseDump (dump.getRawData(), dump.getRawDataSize());
    ASSERT_TRUE (settle());
    ASSERT_TRUE (page->getReceiveButton().isEnabled());
    ASSERT_TRUE (page->getSendButton().isEnabled());

    // The devices as the engine's rescan finds them; the page hears of the change afterwards.
    const auto rescan = [this]
    {
        engine.getMidiDevices().updateInputs();
        engine.getMidiDevices().updateOutputs();
        return settle();
    };

    // Without the output, receive and send are disabled and start remains enabled.
    rig.ports->unplug (rig.fcbOut);
    ASSERT_TRUE (rescan());
    EXPECT_FALSE (page->getReceiveButton().isEnabled());
    EXPECT_FALSE (page->getSendButton().isEnabled());
    EXPECT_TRUE (page->getStartButton().isEnabled());

    rig.fcbOut = rig.ports->plugOutput ("FCB1010 Out");
    ASSERT_TRUE (rescan());
    EXPECT_TRUE (engine.isFcbOutputOpen());
    EXPECT_TRUE (page->getReceiveButton().isEnabled());
    EXPECT_TRUE (page->getSendButton().isEnabled());

    // Without the input, start and receive are disabled.
    rig.ports->unplug (rig.fcbIn);
    ASSERT_TRUE (rescan());
    EXPECT_FALSE (page->getStartButton().isEnabled());
    EXPECT_FALSE (page->getReceiveButton().isEnabled());

    rig.fcbIn = rig.ports->plugInput ("FCB1010");
    ASSERT_TRUE (rescan());
    EXPECT_TRUE (page->getStartButton().isEnabled());
    EXPECT_TRUE (page->getReceiveButton().isEnabled());
}

TEST_F (MidiInputPage, TheConnectionsBandIsDarkAboveThePedalboard)
{
    page->setSize (650, 340);
    juce::Image image (juce::Image::ARGB, page->getWidth(), page->getHeight(), true);
    {
        juce::Graphics g (image);
        page->paintEntireComponent (g, false);
    }

    // Where no child draws: beside the groups' titles, and between the band and the board.
    for (auto [x, y] : { std::pair (5, 4), std::pair (320, 100) })
        EXPECT_EQ (image.getPixelAt (x, y), SwLookAndFeel::paletteBackground) << x << ", " << y;
    // Two pixels below the connections band the page is light.
    EXPECT_GT (image.getPixelAt (5, JPref_MidiInput::connectionsHeight + 2).getBrightness(), 0.7f);

    // The labels "in:", "ch:" and "out:" are drawn light on the band.
    const auto hasLightInk = [&image] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                    return true;
        return false;
    };
    // Inside the labels, clear of the group's light outline.
    const int w = page->getWidth();
    // Areas inside the labels "in:", "ch:" and "out:", chosen to avoid the group's outline.
    for (auto area : { juce::Rectangle<int> (10, 30, 27, 20), juce::Rectangle<int> (w - 392, 30, 30, 20),
                       juce::Rectangle<int> (10, 62, 27, 20) })
        EXPECT_TRUE (hasLightInk (area)) << area.toString();
}

//==============================================================================
TEST_F (MidiInputPage, ManualLearningTakesPedalAThenTheFootswitchesThenPedalB)
{
    // Learning starts with pedal A, control 11, shown in green.
    startManualLearning();
    EXPECT_EQ (page->getLearningControlId(), 11);
    EXPECT_EQ (page->getStartButton().getButtonText(), "stop");
    EXPECT_TRUE (page->getStartButton().getToggleState());
    EXPECT_EQ (learnControl (11).colour, 0xFF00FF00u);

    // Only a controller on the page's channel can teach pedal A.
    noteOn (60);      // a note while pedal A is learnt: ignored
    cc (1, 2);        // another channel: dropped
    cc (1);
    EXPECT_EQ (page->getLearningControlId(), 1);

    // In each round the decoys are ignored: a velocity 0 note-on, a controller, and a note on
    // channel 3. Note 60 + n teaches the next footswitch and its note-off teaches nothing.
    for (int n = 0; n < 10; ++n)
    {
        noteOn (99, 0);     // a note-on of velocity 0 is a release
        cc (11);            // a stray controller while footswitches are learnt
        noteOn (30, 100, 3);
        noteOn (60 + n);
        noteOff (60 + n);
    }
    EXPECT_EQ (page->getLearningControlId(), 12);

    cc (7);

    // Controller 1 is stored as 129, footswitch id gets note 59 + id, and controller 7 is stored
    // as 135.
    EXPECT_EQ (engine.getMidiCode (11), 129);
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ (engine.getMidiCode (id), 59 + id) << "footswitch " << id;
    EXPECT_EQ (engine.getMidiCode (12), 135);

    // After pedal B, learning ends without leaving set-up mode.
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_EQ (page->getLearningControlId(), -1);
    EXPECT_EQ (page->getStartButton().getButtonText(), "start");
    EXPECT_FALSE (page->getStartButton().getToggleState());
    EXPECT_EQ (learnControl (10).label1, "Note #69");
    EXPECT_EQ (learnControl (11).label1, "CC #1");

    ASSERT_TRUE (settle());
    EXPECT_FALSE (titles (questions).contains (JPref_MidiInput::inUseTitle));
}

TEST_F (MidiInputPage, AMessageAlreadyLearntIsReportedAndTheControlStaysToLearn)
{
    startManualLearning();
    cc (1);
    noteOn (60);
    // A second note 60 is already footswitch 1's code, so control 2 is not learnt.
    noteOn (60);

    EXPECT_EQ (page->getLearningControlId(), 2);

    ASSERT_TRUE (settle());
    EXPECT_TRUE (titles (questions).contains (JPref_MidiInput::inUseTitle));
    // The control still to learn shows "?" in green.
    EXPECT_EQ (learnControl (2).label1, "?");
    EXPECT_EQ (learnControl (2).colour, 0xFF00FF00u);

    // A fresh note is then learnt by the same control.
    noteOn (61);
    EXPECT_EQ (engine.getMidiCode (2), 61);
}

TEST_F (MidiInputPage, LearningStartsFromACleanSlateAndGivesBackWhatItDidNotReach)
{
    // The engine's codes: footswitch n note n, pedal A controller 1, pedal B controller 7.
    // The board now sends controller 7 from pedal A and note 5 from footswitch 1.
    startManualLearning();
    cc (7);
    noteOn (5);
    EXPECT_EQ (engine.getMidiCode (11), 135);
    EXPECT_EQ (engine.getMidiCode (1), 5);

    // Stopping keeps what was learnt and restores the rest.
    page->toggleManualLearning();
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);

    // What was learnt stays; the rest is as it was, but for codes learnt meanwhile.
    EXPECT_EQ (engine.getMidiCode (11), 135);
    EXPECT_EQ (engine.getMidiCode (1), 5);
    for (int id : { 2, 3, 4, 6, 7, 8, 9, 10 })
        EXPECT_EQ (engine.getMidiCode (id), id);
    // Footswitch 5's old note went to footswitch 1, and pedal B's controller 7 went to pedal A, so
    // both are left with no code.
    EXPECT_EQ (engine.getMidiCode (5), SwEngine::noMidiCode);
    EXPECT_EQ (engine.getMidiCode (12), SwEngine::noMidiCode);
}

TEST_F (MidiInputPage, LeavingThePageWhileLearningGoesBackToNormalMode)
{
    startManualLearning();
    cc (1);

    // Leaving mid-way keeps the learnt pedal A and restores footswitch 3's old note.
    page.reset();
    EXPECT_EQ (engine.mode, SwEngine::normalMode);
    EXPECT_EQ (engine.getMidiCode (11), 129);
    EXPECT_EQ (engine.getMidiCode (3), 3);
}

TEST_F (MidiInputPage, CancellingTheQuestionStartsNothing)
{
    // A declined question starts neither kind of learning, and no dump request is sent.
    questions.answer (false);
    page->toggleManualLearning();
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_EQ (engine.getMidiCode (3), 3);

    questions.answer (false);
    page->startAutoLearning();
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_TRUE (rig.ports->getSent (rig.fcbOut).empty());
}

//==============================================================================
TEST_F (MidiInputPage, AReceivedDumpTeachesTheChannelAndTheCodes)
{
    questions.answer (true);
    // Auto-learning switches to autoLearnMode, holds the receive button down, starts the time-out
    // timer and sends one dump request.
    page->startAutoLearning();

    EXPECT_EQ (engine.mode, SwEngine::autoLearnMode);
    EXPECT_TRUE (page->getReceiveButton().getToggleState());
    EXPECT_EQ (page->getTimerInterval(), JPref_MidiInput::dumpTimeOutMs);
    const auto request = rig.ports->getSent (rig.fcbOut);
    ASSERT_EQ (request.size(), 1u);
    EXPECT_EQ (prefstest::bytesOf (request[0]), prefstest::bytesOf (SwFcb1010::createDumpRequest()));

    // The board answers on its channel 5.
    rig.play (prefstest::suitableDump (4).createMessage());
    // Receiving the dump stops the time-out timer.
    EXPECT_FALSE (page->isTimerRunning());

    ASSERT_TRUE (settle());
    // The question titles are the start question and then the result.
    EXPECT_EQ (titles (questions).joinIntoString ("|"),
               juce::String (JPref_MidiInput::autoLearningTitle) + "|" + JPref_MidiInput::receivedTitle);
    EXPECT_EQ (questions.asked.back().message, "The current FCB 1010 settings are suitable for use with Solewise.");

    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    EXPECT_FALSE (page->getReceiveButton().getToggleState());
    EXPECT_TRUE (page->isDumpHeld());
    // Channel 5 from the dump's channel byte, and the codes of the suitable set-up: notes 48..57
    // and controllers 1 and 7.
    EXPECT_EQ (engine.midiChannel, 5);
    EXPECT_EQ (page->getChannelCombo().getText(), "5");
    for (int id = 1; id <= 10; ++id)
        EXPECT_EQ (engine.getMidiCode (id), 47 + id);
    EXPECT_EQ (engine.getMidiCode (11), 129);
    EXPECT_EQ (engine.getMidiCode (12), 135);
}

TEST_F (MidiInputPage, ADumpAfterTheTimeOutIsIgnored)
{
    questions.answer (true);
    page->startAutoLearning();
    // The codes are taken before the time-out, so the test can show that the late dump taught
    // nothing.
    const auto codesBefore = engine.learnedCodes;

    // While "Time out!" shows, the mode is already back and the result already taken; the
    // board's late answer arrives then.
    int modeWhileShown = 0;
    bool stillPending = true;
    // The hook plays the late dump while the time-out question is still showing.
    questions.whileShown = [&] (const juce::String&)
    {
        modeWhileShown = engine.mode;
        stillPending = page->isBitPending (JPref_MidiInput::timeOutBit);
        rig.play (prefstest::suitableDump (4).createMessage());
    };

    // The time-out is fired directly rather than waiting for it to run out.
    page->timerCallback();
    EXPECT_EQ (engine.mode, SwEngine::midiSetupMode);
    ASSERT_TRUE (settle());
    questions.whileShown = nullptr;

    EXPECT_EQ (modeWhileShown, SwEngine::midiSetupMode);
    // By the time the question shows, the time-out bit is no longer pending and the mode is back
    // to set-up.
    EXPECT_FALSE (stillPending);
    ASSERT_TRUE (settle());

    EXPECT_EQ (titles (questions).joinIntoString ("|"),
               juce::String (JPref_MidiInput::autoLearningTitle) + "|" + JPref_MidiInput::timeOutTitle);
    // The late dump is neither held nor used, so the codes and channel are unchanged.
    EXPECT_FALSE (page->isDumpHeld());
    EXPECT_EQ (engine.learnedCodes, codesBefore);
    EXPECT_EQ (engine.midiChannel, 1);
    EXPECT_FALSE (page->getReceiveButton().getToggleState());
}
