#include "framework/CDialogLookAndFeel.h"
#include "framework/CModalDialog.h"
#include "framework/CStMenuLock.h"
#include "framework/CTempDialogWindow.h"
#include "framework/windows/CWindowPlacement.h"
#include "framework/windows/CX11QueueWatch.h"
#include "support/MessageLoop.h"
#include "support/ModalDriver.h"
#include "support/X11Listeners.h"
#include "support/X11OtherProgramWindow.h"
#include "support/X11PagerRequests.h"
#include "support/X11ProgramRequests.h"
#include "support/X11WindowManagerProcess.h"
#include "support/X11WindowState.h"
#include "support/X11WrittenWindowState.h"

#include <gtest/gtest.h>

namespace
{
/** A dialog that keeps its window state the way the editor and the preferences do. */
class StatefulDialog : public CModalDialog
{
public:
    void saveWindowState (const juce::String& newState) override
    {
        state = newState;
        ++saves;
    }

    juce::String getWindowState() override { return state; }

    void setContentSize (int width, int height)
    {
        contentWidth = width;
        contentHeight = height;
    }

    void setButtons (juce::Button* defaultOne, juce::Button* cancelOne)
    {
        defaultButton = defaultOne;
        cancelButton = cancelOne;
    }

    juce::String state;
    int saves = 0;
};

bool isShowingModally (const CModalDialog& dialog)
{
    auto* window = dialog.getWindow();
    return window != nullptr && window->isShowing() && window->isCurrentlyModal (false);
}

/** The window manager reports the frame some time after the window is mapped; tests of
    the size and position wait for it (or give up waiting after a while: it may never come). */
bool frameIsKnownOrLate (const CModalDialog& dialog, juce::uint32 since)
{
    if (! isShowingModally (dialog))
        return false;

    if (auto* peer = dialog.getWindow()->getPeer())
        if (static_cast<bool> (peer->getFrameSizeIfPresent()))
            return true;

    return juce::Time::getMillisecondCounter() - since > 3000;
}

void pressKey (CModalDialog& dialog, const juce::KeyPress& key)
{
    if (auto* peer = dialog.getWindow()->getPeer())
        peer->handleKeyPress (key);
}

/** A window of the program's own with a text field, which a dialog blocks while it runs. */
struct OwnerWindow : juce::DocumentWindow
{
    OwnerWindow() : juce::DocumentWindow ("Owner", juce::Colours::grey, juce::DocumentWindow::allButtons, true)
    {
        field.setSize (200, 24);
        setUsingNativeTitleBar (true);
        setContentNonOwned (&field, true);
    }

    ~OwnerWindow() override { clearContentComponent(); }

    juce::TextEditor field;
};

/** Hears, while it lives, the focus changes the program tells its focus listeners (the
    dialog's window among them, in the same round): whether one told that the focus left the
    program's windows. */
struct FocusLeavingHeard : juce::FocusChangeListener
{
    FocusLeavingHeard() { juce::Desktop::getInstance().addFocusChangeListener (this); }
    ~FocusLeavingHeard() override { juce::Desktop::getInstance().removeFocusChangeListener (this); }

    void globalFocusChanged (juce::Component* focused) override { heard = heard || focused == nullptr; }

    bool heard = false;
};

/** Hears, while it lives, JUCE tell the window that it stopped showing (as JUCE does once it
    hears that the window was minimised, ending its modal loop). */
struct StoppedShowingHeard : juce::ComponentListener
{
    explicit StoppedShowingHeard (juce::Component& w) : window (&w) { w.addComponentListener (this); }

    ~StoppedShowingHeard() override
    {
        if (window != nullptr)
            window->removeComponentListener (this);
    }

    void componentVisibilityChanged (juce::Component& c) override { heard = heard || ! c.isShowing(); }

    juce::Component::SafePointer<juce::Component> window;
    bool heard = false;
};

class ModalDialogTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The dialogs' look-and-feel is created by the first run; the application deletes it at shutdown.
        delete CDialogLookAndFeel::getInstance (false);
    }

    juce::Component content;
};
} // namespace

TEST_F (ModalDialogTest, ARunEndsWithTheValueGivenOrWithZeroWhenTheWindowIsClosed)
{
    struct Case
    {
        const char* how;
        std::function<void (StatefulDialog&)> end;
        int expected;
    };

    const Case cases[] = {
        { "endModal", [] (StatefulDialog& d) { d.endModal (7); }, 7 },
        { "close button", [] (StatefulDialog& d) { d.getWindow()->getPeer()->handleUserClosingWindow(); }, 0 },
        { "Escape", [] (StatefulDialog& d) { pressKey (d, juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
        { "Ctrl+W", [] (StatefulDialog& d) { pressKey (d, juce::KeyPress ('w', juce::ModifierKeys::commandModifier, 0)); }, 0 },
    };

    content.setSize (200, 120);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        StatefulDialog dialog;
        const int countBefore = CStMenuLock::getCount();
        int countDuring = -1;

        ModalDriver driver;
        driver.when ([&] { return isShowingModally (dialog); }, [&] {
            countDuring = CStMenuLock::getCount();
            c.end (dialog);
        });
        driver.start();

        EXPECT_EQ (c.expected, dialog.runModal ("Test", &content, false, false, nullptr));
        EXPECT_FALSE (driver.timedOut);
        EXPECT_EQ (countBefore + 1, countDuring);
        EXPECT_EQ (countBefore, CStMenuLock::getCount());
        EXPECT_EQ (1, dialog.saves) << "the window state is saved however the run ended";
        EXPECT_TRUE (dialog.state.isNotEmpty());
        EXPECT_EQ (nullptr, dialog.getWindow());
        EXPECT_EQ (nullptr, content.getParentComponent()) << "the content is handed back";
    }
}

TEST_F (ModalDialogTest, EndModalOutsideARunChangesNothing)
{
    StatefulDialog dialog;
    dialog.endModal (3);
    EXPECT_FALSE (dialog.isRunning());

    content.setSize (100, 100);
    ModalDriver driver;
    driver.when ([&] { return isShowingModally (dialog); }, [&] { dialog.endModal (4); });
    driver.start();
    EXPECT_EQ (4, dialog.runModal ("Test", &content, false, false, nullptr));
}

TEST_F (ModalDialogTest, KeysOfATextFieldPressTheDialogsButtonsOnlyWhenItHasThem)
{
    // After the key, two rounds of messages let a button's click (itself a message) arrive;
    // only then does the run end with the marker value, when nothing else ended it.
    constexpr int stillOpen = 42;

    struct Case
    {
        const char* what;
        bool withDefault;
        bool withCancel;
        int key;
        int expected;
    };

    const Case cases[] = {
        { "Return without default button", false, true, juce::KeyPress::returnKey, stillOpen },
        { "Return with default button", true, true, juce::KeyPress::returnKey, 1 },
        { "Escape without cancel button", true, false, juce::KeyPress::escapeKey, stillOpen },
        { "Escape with cancel button", true, true, juce::KeyPress::escapeKey, 2 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        StatefulDialog dialog;

        juce::Component form;
        form.setSize (300, 100);
        juce::TextEditor field;
        juce::TextButton ok ("OK"), cancel ("Cancel");
        field.setBounds (10, 10, 200, 24);
        form.addAndMakeVisible (field);
        field.addListener (&dialog);
        ok.onClick = [&] { dialog.endModal (1); };
        cancel.onClick = [&] { dialog.endModal (2); };
        dialog.setButtons (c.withDefault ? &ok : nullptr, c.withCancel ? &cancel : nullptr);

        ModalDriver driver;
        driver.when ([&] { return isShowingModally (dialog); }, [&] {
            field.keyPressed (juce::KeyPress (c.key));
            juce::MessageManager::callAsync ([&] {
                juce::MessageManager::callAsync ([&] {
                    juce::MessageManager::callAsync ([&] { dialog.endModal (stillOpen); });
                });
            });
        });
        driver.start();

        EXPECT_EQ (c.expected, dialog.runModal ("Test", &form, false, false, nullptr));
        field.removeListener (&dialog);
    }
}

TEST_F (ModalDialogTest, NestedRunsRaiseTheLockAndCtrlWBelowAMessageBoxIsIgnored)
{
    const int countBefore = CStMenuLock::getCount();
    StatefulDialog outer, inner;
    juce::Component innerContent;
    content.setSize (300, 200);
    innerContent.setSize (150, 100);

    int countInside = -1, countAfterInner = -1, innerResult = -1;
    bool outerTookCtrlW = true;

    ModalDriver innerDriver;
    innerDriver.when ([&] { return isShowingModally (inner); }, [&] {
        countInside = CStMenuLock::getCount();
        outerTookCtrlW = outer.keyPressed (juce::KeyPress ('w', juce::ModifierKeys::commandModifier, 0), outer.getWindow());
        inner.endModal (7);
    });

    ModalDriver outerDriver;
    outerDriver.when ([&] { return isShowingModally (outer); }, [&] {
        juce::MessageManager::callAsync ([&] {
            innerDriver.start();
            innerResult = inner.runModal ("Inner", &innerContent, false, false, nullptr);
            countAfterInner = CStMenuLock::getCount();
            outer.endModal (outer.isRunning() ? 3 : -1);
        });
    });
    outerDriver.start();

    EXPECT_EQ (3, outer.runModal ("Outer", &content, false, false, nullptr));
    EXPECT_EQ (7, innerResult);
    EXPECT_FALSE (outerTookCtrlW);
    EXPECT_EQ (countBefore + 2, countInside);
    EXPECT_EQ (countBefore + 1, countAfterInner);
    EXPECT_EQ (countBefore, CStMenuLock::getCount());
}

TEST_F (ModalDialogTest, TheWindowStateSavedAfterARunIsRestoredAtTheNext)
{
    // The window manager places a new window first and takes the position asked for a
    // moment later. Each step waits until the window is placed and the X server has it
    // where the step expects (JUCE's own idea of the position changes before the server's);
    // a run that never gets there ends with the time-out value.
    StatefulDialog dialog;
    content.setSize (240, 160);
    const juce::Point<int> moved (131, 117);

    const auto serverPosition = [&] {
        juce::Point<int> p (-1, -1);
        getX11WindowPosition (dialog.getWindow()->getPeer()->getNativeHandle(), p.x, p.y);
        return p;
    };

    const auto isPlacedAt = [&] (juce::Point<int> position) {
        return isShowingModally (dialog) && dialog.getWindow()->isPlaced()
            && dialog.getWindow()->getScreenPosition() == position && serverPosition() == position;
    };

    const auto centred = [&] {
        const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        return screen.getCentre() - juce::Point<int> (content.getWidth() / 2, content.getHeight() / 2);
    };

    {
        ModalDriver driver;
        driver.when ([&] { return isPlacedAt (centred()); }, [&] { dialog.getWindow()->setTopLeftPosition (moved); })
            .when ([&] { return isPlacedAt (moved); }, [&] { dialog.endModal (1); });
        driver.start();
        ASSERT_EQ (1, dialog.runModal ("Test", &content, false, false, nullptr)) << "an empty state centres the window";
    }

    ASSERT_TRUE (dialog.state.isNotEmpty());

    {
        ModalDriver driver;
        driver.when ([&] { return isPlacedAt (moved); }, [&] { dialog.endModal (1); });
        driver.start();
        EXPECT_EQ (1, dialog.runModal ("Test", &content, false, false, nullptr)) << "the saved position comes back";
    }

    EXPECT_EQ (240, content.getWidth()) << "the restored state does not resize the content";
    EXPECT_EQ (160, content.getHeight());
}

TEST_F (ModalDialogTest, ADialogComesUpWhereItsStateSaysWhenTheProgramIsLateToLookAtIt)
{
    // A loaded machine: the program looks at its new window only once the window manager
    // has framed and shown it. The window still comes up where its state says, and counts
    // as placed only once the program has heard so.
    StatefulDialog dialog;
    content.setSize (240, 160);
    const juce::Point<int> wanted (131, 117);
    dialog.state = CWindowPlacement::write ({ false, { wanted.x, wanted.y, 240, 160 }, {} });

    const auto isPlacedAt = [&] (juce::Point<int> position) {
        juce::Point<int> server (-1, -1);
        getX11WindowPosition (dialog.getWindow()->getPeer()->getNativeHandle(), server.x, server.y);
        return isShowingModally (dialog) && dialog.getWindow()->isPlaced()
            && dialog.getWindow()->getScreenPosition() == position && server == position;
    };

    ModalDriver driver;
    driver.when ([&] { return isShowingModally (dialog); }, [&] { EXPECT_TRUE (waitForX11WindowManager()); })
        .when ([&] { return isPlacedAt (wanted); }, [&] { dialog.endModal (1); });
    driver.start (20000);

    EXPECT_EQ (1, dialog.runModal ("Test", &content, false, false, nullptr));
}

TEST_F (ModalDialogTest, ADialogAloneHearsWhereTheWindowManagerMovedItWithNoFurtherInput)
{
    // The notice of the move arrives while the program makes a call of its own on its
    // connection (it asks where the mouse is, as JUCE does), which reads the notice into
    // the queue; nothing else comes, no other window of the program is open.
    StatefulDialog dialog;
    content.setSize (240, 160);

    const auto serverPosition = [&] {
        juce::Point<int> p (-1, -1);
        getX11WindowPosition (dialog.getWindow()->getPeer()->getNativeHandle(), p.x, p.y);
        return p;
    };

    bool noticeWaited = false;
    ModalDriver driver;
    driver.when ([&] { return isShowingModally (dialog) && dialog.getWindow()->isPlaced(); },
                 [&] {
                     const auto before = serverPosition();
                     askX11WindowManagerToMove (dialog.getWindow()->getPeer()->getNativeHandle(), 300, 200);
                     waitForX11WindowManager();
                     dialog.getWindow()->getPeer()->performAnyPendingRepaintsNow();
                     juce::Desktop::getMousePosition();
                     noticeWaited = CX11QueueWatch::hasUnseenEvents() && serverPosition() != before;
                 })
        .when ([&] { return dialog.getWindow()->getScreenPosition() == serverPosition(); }, [&] { dialog.endModal (1); });
    driver.start (20000);

    EXPECT_EQ (1, dialog.runModal ("Test", &content, false, false, nullptr));
    EXPECT_TRUE (noticeWaited);
}

TEST_F (ModalDialogTest, AStateWithoutItsFramePutsTheWholeDialogOnTheScreen)
{
    // Past the bottom right corner, and past the top left one, where the title bar would be
    // lost above the screen.
    content.setSize (240, 160);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    for (auto* state : { "1275 1020 240 160", "-500 -500 240 160" })
    {
        SCOPED_TRACE (state);
        StatefulDialog dialog;
        dialog.state = state;
        juce::Rectangle<int> framed;

        ModalDriver driver;
        driver.when ([&] {
            if (! isShowingModally (dialog) || ! dialog.getWindow()->isPlaced())
                return false;

            framed = getX11WindowArea (getX11TopLevelWindow (dialog.getWindow()->getPeer()->getNativeHandle()));
            return ! framed.isEmpty() && area.contains (framed); // empty: not found
        },
                     [&] { dialog.endModal (1); });
        driver.start (20000);

        EXPECT_EQ (1, dialog.runModal ("Test", &content, false, false, nullptr)) << "the window is at " << framed.toString();
    }
}

TEST_F (ModalDialogTest, ADialogIconifiedByTheWindowManagerComesBackAtOnceAndGoesOn)
{
    // Openbox offers every window its minimise button, and JUCE does not hear of the
    // iconifying. The window manager hands the focus to the window that had it before the
    // dialog: another program's, or one the dialog blocks, where JUCE gives it back to the
    // component that had it (as after a click in the patch list). The dialog must come back
    // at once either way.
    for (const bool focusInABlockedWindow : { false, true })
    {
        SCOPED_TRACE (focusInABlockedWindow ? "the focus had been in a blocked window" : "the focus had been in another program");

        X11OtherProgramWindow otherProgram;
        OwnerWindow owner;
        auto& field = owner.field;

        if (focusInABlockedWindow)
        {
            owner.setVisible (true);
            ASSERT_TRUE (testsupport::pumpUntil ([&] {
                if (! owner.getPeer()->isFocused())
                    owner.toFront (true);
                else
                    field.grabKeyboardFocus();

                return field.hasKeyboardFocus (false);
            }, 20000));
        }
        else
        {
            ASSERT_TRUE (otherProgram.takeFocus());
        }

        StatefulDialog dialog;
        content.setSize (240, 160);
        void* handle = nullptr;
        std::unique_ptr<X11WindowNotices> notices;

        ModalDriver driver;
        driver.when ([&] { return isShowingModally (dialog) && dialog.getWindow()->isPlaced() && dialog.getWindow()->hasKeyboardFocus (true); },
                     [&] {
                         handle = dialog.getWindow()->getPeer()->getNativeHandle();
                         notices = std::make_unique<X11WindowNotices> (handle);
                         askX11WindowManagerToIconify (handle);
                     })
            .when ([&] { return notices->sawUnmapped() && isShowingModally (dialog) && ! isX11WindowIconic (handle); },
                   [&] { dialog.endModal (5); });
        driver.start (20000);

        EXPECT_EQ (5, dialog.runModal ("Test", &content, false, false, nullptr)) << "the dialog closed or stayed away";
        EXPECT_FALSE (driver.timedOut);
    }
}

TEST_F (ModalDialogTest, ADialogLeftOnAnotherDesktopOrShadedStaysWhereTheUserLeftIt)
{
    // Window managers set a window's WM_STATE to Iconic on another desktop and when shaded,
    // not only when minimised: such a dialog goes on with its run, and asks the window
    // manager for nothing (openbox would flag it as demanding attention, or show its
    // desktop again), also when the focus goes to another program.
    if (! x11WindowManagerSupports ("_NET_WM_STATE_SHADED") || ! x11WindowManagerSupports ("_NET_NUMBER_OF_DESKTOPS"))
        GTEST_SKIP() << "needs a window manager with desktops and shading";

    for (const bool onAnotherDesktop : { true, false })
    {
        SCOPED_TRACE (onAnotherDesktop ? "another desktop shown" : "the dialog shaded");
        std::unique_ptr<X11OtherProgramWindow> otherProgram;
        StatefulDialog dialog;
        content.setSize (240, 160);
        void* handle = nullptr;
        bool stayedAway = false;

        const auto leave = [&] (bool away) {
            if (onAnotherDesktop)
                askX11WindowManagerToShowDesktop (away ? 1 : 0);
            else
                askX11WindowManagerToChangeState (handle, "_NET_WM_STATE_SHADED", away);
        };
        const auto isAway = [&] {
            return onAnotherDesktop ? getX11CurrentDesktop() == 1 : hasX11WindowState (handle, "_NET_WM_STATE_SHADED");
        };

        ModalDriver driver;
        driver.when ([&] { return isShowingModally (dialog) && dialog.getWindow()->isPlaced() && dialog.getWindow()->hasKeyboardFocus (true); },
                     [&] {
                         handle = dialog.getWindow()->getPeer()->getNativeHandle();
                         leave (true);
                     })
            .when ([&] { return isAway() && isX11WindowIconic (handle); },
                   [&] {
                       // Shown where the user is now.
                       otherProgram = std::make_unique<X11OtherProgramWindow>();
                       EXPECT_TRUE (otherProgram->takeFocus());
                   })
            .when ([&] { return ! dialog.getWindow()->hasKeyboardFocus (true) && ! dialog.getWindow()->isActiveWindow(); },
                   [&] {
                       // The program has heard that the focus left: whatever it asked the window
                       // manager for then is done once the window manager answers.
                       EXPECT_TRUE (waitForX11WindowManager());
                       stayedAway = isAway() && dialog.getWindow() != nullptr
                                    && ! hasX11WindowState (handle, "_NET_WM_STATE_DEMANDS_ATTENTION");
                       leave (false);
                   })
            .when ([&] { return ! isAway() && ! isX11WindowIconic (handle); }, [&] { dialog.endModal (5); });
        driver.start (20000);

        EXPECT_EQ (5, dialog.runModal ("Test", &content, false, false, nullptr)) << "the dialog closed";
        EXPECT_FALSE (driver.timedOut);
        EXPECT_TRUE (stayedAway) << "the dialog was brought back, or flagged as demanding attention";
        askX11WindowManagerToShowDesktop (0);
    }
}

TEST_F (ModalDialogTest, AHiddenDialogCountsAsMinimisedOnlyUnshadedAndOnTheDesktopShown)
{
    // Window managers unlike openbox hide a window they shade, or one on a desktop the user
    // left, as they hide a minimised one (_NET_WM_STATE_HIDDEN, WM_STATE Iconic); the test
    // writes their word itself, while the dialog has the focus. Then the focus leaves it for
    // another program: only the minimised dialog comes back at that, whether the program hears
    // the focus leave first or JUCE first hears the window iconic (at its next notice of the
    // window's place) and ends the modal loop; the others stay where the user left them, and
    // ask the window manager for nothing.
    if (! x11WindowManagerSupports ("_NET_WM_STATE_HIDDEN") || getX11CurrentDesktop() < 0)
        GTEST_SKIP() << "needs a window manager with the hidden state and desktops";

    struct Case
    {
        const char* what;
        bool shaded;
        bool onAnotherDesktop;
        bool comesBack;
    };

    const Case cases[] = {
        { "minimised", false, false, true },
        { "shaded", true, false, false },
        { "on another desktop", false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        X11OtherProgramWindow otherProgram;
        StatefulDialog dialog;
        content.setSize (240, 160);
        std::unique_ptr<X11WindowManagerRequests> requests;
        std::unique_ptr<X11WrittenWindowState> written;
        std::unique_ptr<FocusLeavingHeard> focusLeaving;
        int activations = -1;
        bool stillWritten = false;

        ModalDriver driver;
        driver.when ([&] { return isShowingModally (dialog) && dialog.getWindow()->isPlaced() && dialog.getWindow()->hasKeyboardFocus (true); },
                     [&] {
                         // The window manager has done what it was asked to when the dialog came up.
                         EXPECT_TRUE (waitForX11WindowManager());
                         auto* handle = dialog.getWindow()->getPeer()->getNativeHandle();
                         requests = std::make_unique<X11WindowManagerRequests> (handle);
                         written = std::make_unique<X11WrittenWindowState> (handle);

                         std::vector<const char*> states { "_NET_WM_STATE_HIDDEN" };

                         if (c.shaded)
                             states.push_back ("_NET_WM_STATE_SHADED");

                         written->write (getX11CurrentDesktop() + (c.onAnotherDesktop ? 1 : 0), true, states);
                         focusLeaving = std::make_unique<FocusLeavingHeard>();
                         EXPECT_TRUE (otherProgram.takeFocus());
                     })
            .when ([&] { return focusLeaving->heard && dialog.getWindow()->isCurrentlyModal (false); },
                   [&] {
                       // The dialog heard the focus leave in the same round, and its modal loop
                       // runs (again): whatever it asked for has gone out.
                       stillWritten = written->stillHolds();
                       activations = requests->count ("_NET_ACTIVE_WINDOW");
                       written->restore();
                       dialog.endModal (5);
                   });
        driver.start (20000);

        EXPECT_EQ (5, dialog.runModal ("Test", &content, false, false, nullptr)) << "the dialog closed";
        EXPECT_FALSE (driver.timedOut);
        EXPECT_TRUE (stillWritten) << "the window manager running wrote its own word meanwhile";

        if (c.comesBack)
            EXPECT_GT (activations, 0) << "the minimised dialog stayed away";
        else
            EXPECT_EQ (activations, 0) << "the dialog was brought back";
    }
}

TEST_F (ModalDialogTest, ADialogBroughtBackAfterSecondsIconifiedComesBackWhereItWas)
{
    // Iconified while another program had the focus, the dialog stays away until a taskbar
    // brings it back, and JUCE lets its picture go meanwhile. The first paint after that
    // sends the window's idea of its place again, which is a point on openbox's slide when
    // the program read it during the slide: that must not go out.
    StatefulDialog dialog;
    content.setSize (240, 160);
    X11OtherProgramWindow otherProgram;
    void* handle = nullptr;
    juce::Rectangle<int> before, onServer, onTheSlide;
    juce::uint32 iconifiedAt = 0;
    std::unique_ptr<RecordedX11Moves> moves;
    X11WindowManagerProcess windowManager;
    bool heldOnTheSlide = false, askedAgain = false;

    const auto settled = [&] {
        bool held = false;
        onServer = getX11ClientArea (handle, held);
        return held && ! isX11WindowIconic (handle) && dialog.getWindow()->getScreenBounds() == onServer;
    };

    ModalDriver driver;
    driver.when ([&] { return isShowingModally (dialog) && dialog.getWindow()->isPlaced(); },
                 [&] {
                     handle = dialog.getWindow()->getPeer()->getNativeHandle();
                     otherProgram.takeFocus();
                 })
        .when ([&] { return settled() && ! dialog.getWindow()->isActiveWindow(); },
               [&] {
                   before = onServer;
                   askX11WindowManagerToIconify (handle);
               })
        .when ([&] { return isX11WindowIconic (handle); }, [&] { iconifiedAt = juce::Time::getMillisecondCounter(); })
        .when ([&] { return juce::Time::getMillisecondCounter() - iconifiedAt > 3500; },
               [&] {
                   // Brought back as a taskbar does it; the window manager is held in the
                   // middle of the slide while the program hears a notice.
                   moves = std::make_unique<RecordedX11Moves>();
                   askX11WindowManagerToActivate (handle);

                   if (! waitForX11WindowEffect (handle, 10000))
                       return;

                   bool held = true;
                   heldOnTheSlide = windowManager.pause() && ! getX11ClientArea (handle, held).isEmpty() && ! held;
                   sendX11MoveNotice (handle);
               })
        .when ([&] { return dialog.getWindow()->getScreenBounds() != before; },
               [&] {
                   // The notice is heard: the window is painted now, as it would be at any moment.
                   onTheSlide = dialog.getWindow()->getScreenBounds();
                   dialog.getWindow()->repaint();
                   dialog.getWindow()->getPeer()->performAnyPendingRepaintsNow();
                   const auto asked = moves->askedByJuceFor (handle);
                   askedAgain = std::find (asked.begin(), asked.end(), onTheSlide) != asked.end();
                   windowManager.resume();
               })
        .when ([&] { return isShowingModally (dialog) && settled(); }, [&] { dialog.endModal (5); });
    driver.start (30000);

    EXPECT_EQ (5, dialog.runModal ("Test", &content, false, false, nullptr)) << "the dialog closed or stayed away";
    windowManager.resume();
    EXPECT_FALSE (driver.timedOut) << "the window is at " << onServer.toString() << ", it was at " << before.toString();
    EXPECT_TRUE (heldOnTheSlide) << "the slide ended before the window manager was held";
    EXPECT_TRUE (askedAgain) << "JUCE did not send its idea of the place, " << onTheSlide.toString() << ", again";
    ASSERT_NE (moves, nullptr);
    EXPECT_TRUE (moves->of (handle).empty()) << "the program moved the window to " << moves->of (handle).front().toString();
}

TEST_F (ModalDialogTest, ADialogMinimisedWhileTheUserWorksInAnotherProgramComesBackOnlyWhenTheUserTurnsToTheProgram)
{
    // The dialog comes up, and the user goes to another program. Iconified then, the dialog
    // stops showing once JUCE hears it (at the next notice of the window's place: here the
    // window manager's word that it moved), and JUCE ends its modal loop as if it had been
    // closed. The dialog goes on, away, over nothing the user works in; it comes back once the
    // user turns to the program (a taskbar brings back the window the dialog blocks).
    X11OtherProgramWindow otherProgram;
    OwnerWindow owner;
    auto& field = owner.field;
    owner.setVisible (true);

    // The dialog comes up from the owner's field, which has the focus: JUCE gives the focus
    // back to it as a modal loop ends, which must not take it from the other program.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return owner.getPeer()->isFocused(); }, 20000));
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::flushMessages());
    field.grabKeyboardFocus();
    ASSERT_TRUE (field.hasKeyboardFocus (false));

    StatefulDialog dialog;
    content.setSize (240, 160);
    void* handle = nullptr;
    std::unique_ptr<X11WindowManagerRequests> requests;
    std::unique_ptr<StoppedShowingHeard> stoppedShowing;
    int activationsWhileAway = -1;
    bool stayedIconic = false;

    ModalDriver driver;
    driver.when ([&] { return isShowingModally (dialog) && dialog.getWindow()->isPlaced(); },
                 [&] {
                     // Whether the window manager gave the new dialog the focus or not, the
                     // user is back in the other program.
                     handle = dialog.getWindow()->getPeer()->getNativeHandle();
                     EXPECT_TRUE (waitForX11WindowManager());
                     EXPECT_TRUE (otherProgram.takeFocus());
                 })
        .when ([&] { return ! dialog.getWindow()->hasKeyboardFocus (true); },
               [&] {
                   requests = std::make_unique<X11WindowManagerRequests> (handle);
                   stoppedShowing = std::make_unique<StoppedShowingHeard> (*dialog.getWindow());
                   askX11WindowManagerToIconify (handle);
               })
        .when ([&] { return isX11WindowIconic (handle); }, [&] { sendX11MoveNotice (handle); })
        .when ([&] { return stoppedShowing->heard && dialog.getWindow()->isCurrentlyModal (false); },
               [&] {
                   // The modal loop ended and began again: whatever the dialog asked for in
                   // between has gone out (JUCE maps a window it brings to the front, and asks
                   // the window manager to activate it), and the window manager has done it.
                   activationsWhileAway = requests->count ("_NET_ACTIVE_WINDOW");
                   EXPECT_TRUE (waitForX11WindowManager());
                   stayedIconic = isX11WindowIconic (handle);

                   askX11WindowManagerToActivate (owner.getPeer()->getNativeHandle());
               })
        .when ([&] { return isShowingModally (dialog) && ! isX11WindowIconic (handle); }, [&] { dialog.endModal (5); });
    driver.start (30000);

    EXPECT_EQ (5, dialog.runModal ("Test", &content, false, false, nullptr)) << "the dialog closed or stayed away";
    EXPECT_FALSE (driver.timedOut);
    EXPECT_EQ (activationsWhileAway, 0) << "the dialog was brought back over the other program";
    EXPECT_TRUE (stayedIconic) << "the dialog came back before the user turned to the program";
}

TEST_F (ModalDialogTest, AFixedContentSizeIsExactlyTheClientAreaWhateverTheFrame)
{
    constexpr int width = 1164, height = 638;
    const juce::Rectangle<int> exact (0, 0, width, height);
    StatefulDialog dialog;
    dialog.setContentSize (width, height);
    content.setSize (400, 300);

    // The content is looked at whenever the window moves or changes size, the server's idea
    // of the window until it has settled (the window manager applies sizes a little later).
    std::vector<juce::Rectangle<int>> contentSeen;
    juce::Rectangle<int> windowBounds;

    struct Watcher : juce::ComponentListener
    {
        std::vector<juce::Rectangle<int>>& seen;
        explicit Watcher (std::vector<juce::Rectangle<int>>& s) : seen (s) {}
        void componentMovedOrResized (juce::Component& c, bool, bool) override { seen.push_back (c.getBounds()); }
    } watcher (contentSeen);
    content.addComponentListener (&watcher);

    const auto serverHasExactSize = [&] {
        int w = 0, h = 0;
        return getX11WindowSize (dialog.getWindow()->getPeer()->getNativeHandle(), w, h) && w == width && h == height;
    };

    const auto start = juce::Time::getMillisecondCounter();
    ModalDriver driver;
    driver.when ([&] { return frameIsKnownOrLate (dialog, start) && serverHasExactSize(); }, [&] {
              auto* window = dialog.getWindow();
              windowBounds = window->getLocalBounds();
              contentSeen.push_back (content.getBounds());

              // Whatever asks for another size, through the constrainer or not, gets none.
              window->setBoundsConstrained (window->getBounds().withSize (width + 80, height + 60));
              window->setSize (width - 100, height - 50);
          })
        .when ([&] { return serverHasExactSize() && dialog.getWindow()->getLocalBounds() == exact; }, [&] {
            contentSeen.push_back (content.getBounds());
            dialog.endModal (1);
        });
    driver.start();

    EXPECT_EQ (1, dialog.runModal ("Editor", &content, false, false, nullptr));
    EXPECT_FALSE (driver.timedOut) << "the server's window never had the content's exact size";
    content.removeComponentListener (&watcher);

    EXPECT_EQ (exact, windowBounds);
    ASSERT_FALSE (contentSeen.empty());

    for (auto& bounds : contentSeen)
        EXPECT_EQ (exact, bounds) << "the content was stretched or cut";
}
