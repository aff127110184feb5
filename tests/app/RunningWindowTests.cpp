#include "app/AppTestSupport.h"
#include "app/WindowTestSupport.h"

#include "app/JContentComponent.h"
#include "app/SwPatchesList.h"
#include "editor/SwEditor.h"
#include "editor/SwEditorList.h"
#include "framework/CTempDialogWindow.h"
#include "framework/windows/CX11QueueWatch.h"
#include "prefs/SwPrefsDlg.h"
#include "support/MessageLoop.h"
#include "support/ModalDriver.h"
#include "support/X11Listeners.h"
#include "support/X11OtherProgramWindow.h"
#include "support/X11PagerRequests.h"
#include "support/X11UserInput.h"
#include "support/X11WindowState.h"
#include "ui/JButtonsPanel.h"
#include "ui/JSlidersPanel.h"
#include "ui/SwButton.h"
#include "ui/SwSlider.h"

#include <unistd.h>

// The running application's main window as the user meets it: presses and pedal moves from
// the pedalboard on its buttons and sliders, patch changes on its labels, keys pressed in it
// and its menu bar, and its menus under the user's own keyboard and mouse.

using namespace apptest;

namespace
{
/** The application running with a virtual FCB1010 as its input and a synthesiser as the
    document's one target, on a document of two patches:
    "Verse": footswitch 1 "Alpha" sends program 5, footswitch 2 "Onward" goes to "Chorus",
             pedal 11 "Volume" sends controller 7 and stores 100;
    "Chorus": footswitch 1 "Beta" sends program 6, pedal 11 "Wah" sends controller 11. */
class RunningWindow : public AppTest
{
protected:
    void SetUp() override
    {
        fcbIn = ports->plugInput ("FCB1010");
        synth = ports->plugOutput ("Synth");
        start();

        engine().setMidiInput ("FCB1010", channel);
        ASSERT_TRUE (engine().isMidiInputOpen());

        liveSet = writeFile ("live set.slw",
                             documentXml (patchXml ("Verse", controlXml (1, "Alpha", programChangeXml ("Synth", 5))
                                                                 + controlXml (2, "Onward", goToXml (1))
                                                                 + controlXml (11, "Volume", controllerXml ("Synth", 7), 100))
                                          + patchXml ("Chorus", controlXml (1, "Beta", programChangeXml ("Synth", 6))
                                                                    + controlXml (11, "Wah", controllerXml ("Synth", 11)))));
        app->openDocument (liveSet.getFullPathName());
        ASSERT_EQ (document().getDocumentTitle(), "live set");
        ASSERT_TRUE (window().isShowing());
        ports->clearSent();
    }

    ~RunningWindow() override
    {
        stop();
        SwEditor::windowState = {};
        SwFCBLookAndFeel::deleteInstance();
    }

    SwWindow& window() const { return *app->getMainWindow(); }

    /** What the window shows, reached through the window itself. */
    JContentComponent& content() const
    {
        auto* shown = dynamic_cast<JContentComponent*> (window().getContentComponent());
        EXPECT_NE (shown, nullptr);
        return *shown;
    }

    SwButton& button (int id) const { return *content().getButtonsPanel()->getButton (id); }
    SwSlider& slider (int id) const { return *content().getSlidersPanel()->getSlider (id); }
    juce::String pedalName (int id) const { return content().getSlidersPanel()->getNameLabel (id)->getText(); }

    // ---- the pedalboard, through its MIDI input ----------------------------------------------
    void play (const juce::MidiMessage& message) { ports->play (fcbIn, message); }
    void press (int id) { play (juce::MidiMessage::noteOn (channel, engine().getMidiCode (id), (juce::uint8) 127)); }
    void release (int id) { play (juce::MidiMessage::noteOff (channel, engine().getMidiCode (id), (juce::uint8) 0)); }
    void movePedal (int id, int value)
    {
        play (juce::MidiMessage::controllerEvent (channel, engine().getMidiCode (id) - SwEngine::pedalCodeOffset, value));
    }

    /** What the synthesiser received, as "B0 07 64, C0 05". */
    juce::String sentBytes() const
    {
        juce::StringArray messages;
        for (auto& m : ports->getSent (synth))
            messages.add (juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toUpperCase());
        return messages.joinIntoString (", ");
    }

    // ---- the user, at the window -------------------------------------------------------------
    /** A key pressed while the window is active: its peer hands it to the focused component,
        and from there up to the window, as the system's key events are. */
    bool pressKey (const juce::KeyPress& key)
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        EXPECT_TRUE (focused == nullptr || focused == &window() || window().isParentOf (focused))
            << "the keyboard focus is outside the main window";
        return window().getPeer()->handleKeyPress (key);
    }

    /** A click on a row of the window's patch list, as the mouse gives it. The clicks are a
        second apart, so that no two make a double click. */
    void clickRow (int row)
    {
        auto& list = *content().getPatchesList();
        const auto at = window().getLocalPoint (&list, list.getRowPosition (row, true).getCentre()).toFloat();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        auto* peer = window().getPeer();

        clickTime += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, left, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, clickTime);
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, clickTime + 5);
    }

    /** A document file's XML text, compressed or not. */
    static juce::String textOf (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return SwDocumentFile::decodeDocumentData (data);
    }

    static constexpr int channel = 1;
    juce::String fcbIn, synth;
    juce::File liveSet;
    juce::int64 clickTime = juce::Time::currentTimeMillis();
};

const auto ctrl = juce::ModifierKeys::commandModifier;

/** The running window under the user's own keyboard and mouse: the X server makes the keys
    and clicks and hands them to the window that has the keyboard focus or lies under the
    pointer at that moment, as it does for a real keyboard and mouse. These tests need the
    keyboard focus, so they have the display to themselves. */
class RunningWindowInput : public RunningWindow
{
protected:
    void SetUp() override
    {
        RunningWindow::SetUp();
        if (HasFatalFailure())
            return;

        ASSERT_TRUE (user.isAvailable()) << "the X server cannot make input";
        ASSERT_TRUE (waitForX11WindowManager());

        // The user works in the window: it has the keyboard focus, as after a click on it.
        auto* peer = window().getPeer();
        askX11WindowManagerToActivate (peer->getNativeHandle());
        ASSERT_TRUE (testsupport::pumpUntil ([peer] { return peer->isFocused(); }, 20000));

        // The clicks aim at where the window thinks it is: once it has heard where it went.
        ASSERT_TRUE (testsupport::pumpUntil ([this, peer] {
            bool heldByFrame = true;
            return window().getScreenBounds() == getX11ClientArea (peer->getNativeHandle(), heldByFrame);
        }, 20000));
    }

    ~RunningWindowInput() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        testsupport::pumpUntil ([] { return ! isMenuShowing(); });
        SwPrefsDlg::windowState = {};
    }

    /** Whether a popup menu of the program is on the screen, as the X server has it: JUCE
        names the windows of its popup menus "menu". */
    static bool isMenuShowing() { return isX11WindowShowing ((long) getpid(), "menu"); }

    /** The middle of the menu bar's first title, "File", on the screen. */
    juce::Point<int> fileTitle() const
    {
        auto* bar = dynamic_cast<juce::MenuBarComponent*> (window().getMenuBarComponent());
        EXPECT_NE (bar, nullptr);
        const auto width = bar->getLookAndFeel().getMenuBarItemWidth (*bar, 0, bar->getModel()->getMenuBarNames()[0]);
        return bar->localPointToGlobal (juce::Point<int> (width / 2, bar->getHeight() / 2));
    }

    /** A point of the screen that none of the program's windows covers, frames included. */
    static juce::Point<int> pointOffTheProgramsWindows()
    {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        const juce::Point<int> corners[] = { screen.getTopLeft(), screen.getTopRight() - juce::Point<int> (1, 0),
                                             screen.getBottomLeft() - juce::Point<int> (0, 1),
                                             screen.getBottomRight() - juce::Point<int> (1, 1) };

        for (auto corner : corners)
        {
            bool covered = false;

            for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
                if (getX11WindowArea (getX11TopLevelWindow (juce::ComponentPeer::getPeer (i)->getNativeHandle())).contains (corner))
                    covered = true;

            if (! covered)
                return corner;
        }

        ADD_FAILURE() << "the program's windows cover every corner of the screen";
        return {};
    }

    /** The dialog on top of the modal stack, once its window has the keyboard focus. */
    static CTempDialogWindow* focusedDialog()
    {
        auto* dialog = dynamic_cast<CTempDialogWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
        return dialog != nullptr && dialog->isShowing() && dialog->getPeer()->isFocused() ? dialog : nullptr;
    }

    /** Returns once the program has handled what the X server sent it before the call, and
        the messages that posted: a round trip on the program's own connection (JUCE asks the
        server where the pointer is) takes it all into Xlib's queue, which the program's queue
        watch hands to JUCE, and takes every request the program made before to the server. */
    static bool catchUpWithTheServer()
    {
        juce::ComponentPeer::getCurrentModifiersRealtime();
        return testsupport::pumpUntil ([] { return ! CX11QueueWatch::hasUnseenEvents(); }) && testsupport::flushMessages();
    }

    /** Returns after two ticks of a timer of the rate of a menu's own (20 Hz) started now:
        JUCE runs its timers in the order they fall due, so the menu's timers, due no later
        than this one, have run since. */
    static bool letTheMenusTimersRun()
    {
        struct Ticks : juce::Timer
        {
            void timerCallback() override { ++count; }
            int count = 0;
        } ticks;

        ticks.startTimerHz (20);
        return testsupport::pumpUntil ([&ticks] { return ticks.count >= 2; });
    }

    /** A menu that a click opened stays open until the user closes it. The program closes it
        when it hears that another window came above the main window or took the focus (the
        window manager's answer to a request of the program's at the click), at once or at the
        next tick of the menu's timers; a key held down closes it as it repeats. Once the
        window manager has handled what came before, the program has handled what the server
        told it and the menu's timers have run, with no key down, the menu has stayed open;
        then it is closed. */
    void expectTheMenuToStayOpen()
    {
        ASSERT_FALSE (user.isAnyKeyDown()) << "a key held down would repeat into the menu";
        ASSERT_TRUE (waitForX11WindowManager());
        ASSERT_TRUE (catchUpWithTheServer());
        ASSERT_TRUE (letTheMenusTimersRun());
        ASSERT_TRUE (catchUpWithTheServer());
        EXPECT_TRUE (isMenuShowing()) << "the menu closed by itself";

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (testsupport::pumpUntil ([] { return ! isMenuShowing(); }));
        ASSERT_TRUE (testsupport::flushMessages());
    }

    // Keysyms (X11/keysymdef.h).
    static constexpr unsigned long escapeKey = 0xff1b;
    static constexpr unsigned long controlKey = 0xffe3;
    static constexpr unsigned long wKey = 0x77;
    static constexpr unsigned long altKey = 0xffe9;
    static constexpr unsigned long f4Key = 0xffc1;
    static constexpr unsigned long commaKey = 0x2c;

    X11UserInput user;
};
} // namespace

TEST_F (RunningWindow, APressShowsOnItsButtonWhileTheFootswitchIsHeld)
{
    press (1);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return button (1).getState() == juce::Button::buttonDown; }));
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return sentBytes() == "C0 05"; })) << sentBytes();
    EXPECT_EQ (button (2).getState(), juce::Button::buttonNormal);

    release (1);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return button (1).getState() == juce::Button::buttonNormal; }));
}

TEST_F (RunningWindow, APedalTakesNoEffectUntilItReachesItsStoredValue)
{
    // The pedal's stored value, 100, lies above the slider: a move below it shows on the
    // slider but takes no effect.
    auto& volume = slider (11);
    ASSERT_EQ (volume.getShownValue(), 100);
    ASSERT_GT (volume.getPickupDirection(), 0);

    movePedal (11, 40);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return (int) volume.getValue() == 40; }));
    ASSERT_TRUE (testsupport::flushMessages()); // the slider's notification has been handled
    EXPECT_EQ (sentBytes(), "");
    EXPECT_EQ (volume.getShownValue(), 100);
    EXPECT_GT (volume.getPickupDirection(), 0);

    // A move across it takes the pedal over: from then on it acts.
    movePedal (11, 110);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return sentBytes() == "B0 07 6E"; })) << sentBytes();
    EXPECT_EQ (volume.getShownValue(), 110);
    EXPECT_EQ (volume.getPickupDirection(), 0);
}

TEST_F (RunningWindow, APatchChangeShowsItsLabelsWhicheverWayItComes)
{
    // What the window shows of footswitches 1 and 2 and pedal 11: footswitch 2 is there in
    // "Verse" only.
    const auto shown = [this]
    {
        return button (1).getButtonText() + " | " + (button (2).isEnabled() ? button (2).getButtonText() : "off")
             + " | " + pedalName (11);
    };
    const juce::String verse = "Alpha | Onward | Volume", chorus = "Beta | off | Wah";

    EXPECT_EQ (shown(), verse);

    // A click in the list, one way and back.
    clickRow (1);
    ASSERT_EQ (engine().currentPatch, 1);
    EXPECT_EQ (shown(), chorus);

    clickRow (0);
    ASSERT_EQ (engine().currentPatch, 0);
    EXPECT_EQ (shown(), verse);

    // A go-to on the pedalboard.
    press (2);
    release (2);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return engine().currentPatch == 1; }));
    EXPECT_EQ (shown(), chorus);

    // In all-banks mode, the pedalboard's reply naming its bank.
    engine().setReferenceBank (SwEngine::allBanks);
    play (enginetest::bankReply (0));
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return engine().currentPatch == 0; }));
    EXPECT_EQ (shown(), verse);
}

TEST_F (RunningWindow, KeysPressedInTheWindowSaveOpenTheEditorAndQuit)
{
    // Ctrl+S: the changed document goes to its file, nothing asked.
    engine().getPatch (0)->name = "Intro";
    app->documentChanged();
    EXPECT_TRUE (pressKey (juce::KeyPress ('s', ctrl, 0)));
    EXPECT_FALSE (document().hasChangedSinceSaved());
    EXPECT_TRUE (textOf (liveSet).contains ("<patch name=\"Intro\"")) << textOf (liveSet);

    // Ctrl+K: the editor's window, on the current patch, until the user closes it.
    juce::String editorTitle;
    int patchRow = -1;
    ModalDriver driver;
    driver.when ([] {
        auto* editor = SwEditor::getInstance (false);
        return editor != nullptr && editor->getWindow() != nullptr && editor->getWindow()->isShowing();
    }, [&] {
        auto& editor = *SwEditor::getInstance (false);
        editorTitle = editor.getWindow()->getName();
        patchRow = editor.getList (SwEditor::patchesKind)->getSelectedRow();
        editor.getWindow()->getPeer()->handleUserClosingWindow();
    });
    driver.start();
    EXPECT_TRUE (pressKey (juce::KeyPress ('k', ctrl, 0)));
    EXPECT_FALSE (driver.timedOut);
    EXPECT_EQ (editorTitle, "Solewise Editor");
    EXPECT_EQ (patchRow, 0);
    EXPECT_EQ (SwEditor::getInstance (false), nullptr);

    // Ctrl+Q: nothing is left unsaved, so the program quits without a question.
    EXPECT_FALSE (app->quitRequested);
    EXPECT_TRUE (pressKey (juce::KeyPress ('q', ctrl, 0)));
    EXPECT_TRUE (app->quitRequested);
    EXPECT_EQ (questions.kinds(), "");
}

TEST_F (RunningWindow, TheWindowShowsTheApplicationsMenuBarAboveThePedalboard)
{
    auto* bar = dynamic_cast<juce::MenuBarComponent*> (window().getMenuBarComponent());
    ASSERT_NE (bar, nullptr);
    EXPECT_EQ (bar->getModel(), static_cast<juce::MenuBarModel*> (app.get()));
    EXPECT_TRUE (bar->isShowing());
    EXPECT_GT (bar->getHeight(), 0);
    EXPECT_EQ (bar->getWidth(), content().getWidth());
    EXPECT_LE (bar->getBottom(), content().getY());

    auto& menus = *bar->getModel();
    ASSERT_EQ (menus.getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Window", "Help" }));
    for (int i = 0; i < 4; ++i)
    {
        const auto menu = menus.getMenuForIndex (i, menus.getMenuBarNames()[i]);
        juce::PopupMenu::MenuItemIterator items (menu);
        EXPECT_TRUE (items.next()) << "the menu " << menus.getMenuBarNames()[i] << " is empty";
    }
}

// The keys that close a dialog come up after its window has gone, as a user's do: the window
// that has the keyboard focus by then hears them come up.
TEST_F (RunningWindowInput, TheFirstClickOnAMenuTitleAfterADialogClosedByItsKeysOpensTheMenu)
{
    struct Case
    {
        const char* dialog;
        juce::KeyPress opening;
        std::vector<unsigned long> closingKeys; // pressed in order, let go in reverse order
    };
    const Case cases[] = {
        { "the editor, Escape", juce::KeyPress ('k', ctrl, 0), { escapeKey } },
        { "the preferences, Escape", juce::KeyPress (',', ctrl, 0), { escapeKey } },
        { "the editor, Ctrl+W", juce::KeyPress ('k', ctrl, 0), { controlKey, wKey } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dialog);

        // The dialog, once its window has the keyboard focus, is closed from the keyboard.
        juce::String shownTitle;
        ModalDriver driver;
        driver.when ([] { return focusedDialog() != nullptr; }, [&] {
            shownTitle = focusedDialog()->getName();
            for (auto key : c.closingKeys)
                user.pressKey (key);
        });
        driver.start (30000);
        EXPECT_TRUE (pressKey (c.opening));
        for (auto key = c.closingKeys.rbegin(); key != c.closingKeys.rend(); ++key)
            user.releaseKey (*key);
        ASSERT_FALSE (shownTitle.isEmpty()) << "the dialog did not show";
        ASSERT_FALSE (driver.timedOut) << "the keys did not close " << shownTitle;
        ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);

        // One click on "File" opens its menu, which stays open.
        ASSERT_FALSE (isMenuShowing());
        user.moveMouseTo (fileTitle());
        user.clickLeftButton();
        ASSERT_TRUE (testsupport::pumpUntil (isMenuShowing, 10000)) << "the click opened no menu";
        expectTheMenuToStayOpen();
    }
}

// JUCE brings a window to the front at every click in it, before the click opens a menu. A
// window manager that stacks windows without a frame (cwm) raises the window when asked to,
// above the menu just opened, and JUCE closes its menus at that notice: a window that is
// active on top already asks for nothing; one that another window lies above is raised.
TEST_F (RunningWindowInput, AClickAsksTheWindowManagerToRaiseTheWindowOnlyWhenAnotherLiesAbove)
{
    auto* handle = window().getPeer()->getNativeHandle();

    for (int click = 0; click < 3; ++click)
    {
        SCOPED_TRACE ("click " + std::to_string (click + 1) + " on the window on top");
        X11WindowManagerRequests requests (handle);
        user.moveMouseTo (fileTitle());
        user.clickLeftButton();
        ASSERT_TRUE (testsupport::pumpUntil (isMenuShowing, 10000)) << "the click opened no menu";
        EXPECT_EQ (requests.count ("_NET_ACTIVE_WINDOW"), 0);
        expectTheMenuToStayOpen();
    }

    // Another program's window, mapped last, lies above; the window has the focus back.
    X11OtherProgramWindow other;
    ASSERT_TRUE (other.takeFocus());
    ASSERT_TRUE (waitForX11WindowManager());
    auto* peer = window().getPeer();
    peer->grabFocus();
    ASSERT_TRUE (testsupport::pumpUntil ([peer] { return peer->isFocused(); }, 20000));

    // Brought to the front as a click in it does.
    X11WindowManagerRequests requests (handle);
    window().toFront (true);
    EXPECT_GT (requests.count ("_NET_ACTIVE_WINDOW"), 0) << "the window under another was not raised";
}

// Alt+F4 closes a dialog through the window manager, which holds the keyboard while F4 is
// down: Alt let go before F4 (as a scripted Alt+F4 does too) comes up in the window manager,
// and the program never hears it. The first shortcut typed afterwards works all the same,
// with nothing (no move of the mouse, no lone Alt) in between.
TEST_F (RunningWindowInput, AShortcutWorksAtOnceAfterADialogClosedWithAltF4)
{
    if (! user.isTakenByAnotherClient (altKey, f4Key, window().getPeer()->getNativeHandle()))
        GTEST_SKIP() << "the window manager does not take Alt+F4";

    struct Case
    {
        const char* name;
        std::vector<unsigned long> lettingGo; // Alt and F4 pressed in that order, let go in this one
        bool atOnce;                          // let go as a script does, or once the dialog has gone
    };
    const Case cases[] = {
        { "Alt let go after F4, at once", { f4Key, altKey }, true },
        { "Alt let go before F4, at once", { altKey, f4Key }, true },
        { "Alt let go after F4, the dialog gone", { f4Key, altKey }, false },
        { "Alt let go before F4, the dialog gone", { altKey, f4Key }, false },
    };

    const auto letGo = [this] (const std::vector<unsigned long>& keys) {
        for (auto key : keys)
            user.releaseKey (key);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The preferences, opened by their shortcut, are closed with Alt+F4.
        juce::String shownTitle;
        {
            ModalDriver driver;
            driver.when ([] { return focusedDialog() != nullptr; }, [&] {
                shownTitle = focusedDialog()->getName();

                // The pointer lies off the program's windows: a window that it comes into as
                // the dialog goes hears the modifiers held then, which would tell of Alt too.
                user.moveMouseTo (pointOffTheProgramsWindows());
                user.pressKey (altKey);
                user.pressKey (f4Key);
                if (c.atOnce)
                    letGo (c.lettingGo);
            });
            driver.start (30000);
            EXPECT_TRUE (pressKey (juce::KeyPress (',', ctrl, 0)));
            if (! c.atOnce)
                letGo (c.lettingGo);
            ASSERT_FALSE (shownTitle.isEmpty()) << "the preferences did not show";
            ASSERT_FALSE (driver.timedOut) << "Alt+F4 did not close " << shownTitle;
            ASSERT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
        }

        // The window manager hands the keyboard focus back to the main window.
        auto* peer = window().getPeer();
        ASSERT_TRUE (testsupport::pumpUntil ([peer] { return peer->isFocused(); }, 20000));

        // Ctrl+comma, typed, opens the preferences again.
        juce::String reopenedTitle;
        ModalDriver driver;
        driver.when ([] { return focusedDialog() != nullptr; }, [&] {
            reopenedTitle = focusedDialog()->getName();
            focusedDialog()->getPeer()->handleUserClosingWindow();
        });
        driver.start (30000);
        user.pressKey (controlKey);
        user.pressKey (commaKey);
        user.releaseKey (commaKey);
        user.releaseKey (controlKey);
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return reopenedTitle.isNotEmpty(); }, 20000))
            << "Ctrl+comma did not open the preferences";
        EXPECT_EQ (reopenedTitle, shownTitle);
        ASSERT_TRUE (testsupport::pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }));
    }
}
