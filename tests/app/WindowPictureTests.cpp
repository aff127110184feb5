#include "app/AppTestSupport.h"

#include "framework/CTempDialogWindow.h"
#include "framework/windows/CX11QueueWatch.h"
#include "support/MessageLoop.h"
#include "support/ModalDriver.h"
#include "support/X11Errors.h"
#include "support/X11PagerRequests.h"
#include "support/X11ScreenCapture.h"
#include "support/X11WindowState.h"
#include "ui/SwFCBLookAndFeel.h"

#include <unistd.h>

// What the main window shows once a box or a change of its own size is over: its own
// picture again, with no further input. The X server tells the program what to paint
// again through events on its connection; the program's own calls on the connection, made
// outside the handler of those events, read the events that have arrived into Xlib's queue,
// where the handler does not see them. Each test makes one such call (the mouse position
// asked for, as JUCE asks for it) once those events have arrived, when nothing else is on its
// way to the program, and then gives no input at all: the picture on the screen must become
// the window's own.

using namespace apptest;

namespace
{
/** JUCE's real boxes for messages, the script for everything else. */
class RealMessageBoxes : public ScriptedQuestions
{
public:
    void showMessage (Icon icon, const juce::String& title, const juce::String& message) override
    {
        CUserQuestions::set (nullptr);
        CUserQuestions::get().showMessage (icon, title, message);
        CUserQuestions::set (this);
    }
};

/** Pictures of one window drawn in pieces and drawn whole differ a little where the pieces meet. */
bool near (juce::Colour a, juce::Colour b)
{
    constexpr int tolerance = 24;
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** How many pixels of the picture, outside the areas left out, differ from the other picture;
    all of them when the sizes differ. */
int countDifferentPixels (const juce::Image& picture, const juce::Image& other, const juce::RectangleList<int>& leftOut)
{
    if (picture.isNull() || picture.getBounds() != other.getBounds())
        return picture.getWidth() * picture.getHeight();

    int count = 0;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (! leftOut.containsPoint ({ x, y }) && ! near (picture.getPixelAt (x, y), other.getPixelAt (x, y)))
                ++count;

    return count;
}

class WindowPicture : public AppTest
{
protected:
    void SetUp() override
    {
        ignoreX11Errors();
        start();
        ASSERT_TRUE (window().isShowing());

        // The window is where the window manager puts it and shows what it paints.
        ASSERT_TRUE (waitForX11WindowManager());
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return showsItsOwnPicture(); }, 20000)) << "the window never showed";
        picture = ownPicture();
    }

    ~WindowPicture() override
    {
        stop();
        SwFCBLookAndFeel::deleteInstance();
    }

    SwWindow& window() const { return *app->getMainWindow(); }

    /** The window's client area on the screen, as the X server has it. */
    juce::Rectangle<int> screenArea() const
    {
        juce::Point<int> position;
        int width = 0, height = 0;
        const auto handle = window().getPeer()->getNativeHandle();
        getX11WindowPosition (handle, position.x, position.y);
        getX11WindowSize (handle, width, height);
        return { position.x, position.y, width, height };
    }

    /** The pixels of the window on the screen that differ from the picture, outside the area
        (in the window's coordinates) left out and outside the windows of other tests above it. */
    int countForeignPixels (const juce::Image& own, juce::Rectangle<int> leftOut = {}) const
    {
        const auto area = screenArea();
        auto others = getX11AreasOfOthers (area, getX11TopLevelWindow (window().getPeer()->getNativeHandle()), (long) getpid());
        others.offsetAll (-area.getX(), -area.getY());
        others.add (leftOut);
        return countDifferentPixels (captureX11Screen (area), own, others);
    }

    /** What the window paints, where its size on the screen is its own. */
    juce::Image ownPicture() const
    {
        const auto area = screenArea();
        if (area.getWidth() != window().getWidth() || area.getHeight() != window().getHeight())
            return {};
        return window().createComponentSnapshot (window().getLocalBounds());
    }

    bool showsItsOwnPicture() const { return countForeignPixels (ownPicture()) == 0; }

    /** True while another top-level window shows over the main window, and the main window
        shows its own picture everywhere else (its menu bar's flash over, for instance). */
    bool showsOver (unsigned long topLevel) const
    {
        const auto over = getX11WindowArea (topLevel) - screenArea().getPosition();
        return ! over.isEmpty() && countForeignPixels (picture) > 0 && countForeignPixels (ownPicture(), over) == 0;
    }

    /** The program paints now what it has left to paint, instead of at a later vertical blank. */
    static void paintEverythingNow()
    {
        for (int i = 0; i < juce::ComponentPeer::getNumPeers(); ++i)
            juce::ComponentPeer::getPeer (i)->performAnyPendingRepaintsNow();
    }

    /** Carries out a command as the menu does once it has closed; unlike a command invoked
        by its key, it makes the menu bar flash no menu for a while. */
    void perform (int commandID)
    {
        app->perform (juce::ApplicationCommandTarget::InvocationInfo (commandID));
    }

    /** A call of the program on its connection outside the event handler, as JUCE makes
        many: it reads every event that has arrived into the queue. */
    static void readTheConnection() { juce::Desktop::getMousePosition(); }

    /** Waits, without running the program's event loop, until the server has done what the
        condition asks. */
    static bool serverDoes (const std::function<bool()>& condition)
    {
        for (int i = 0; i < 4000 && ! condition(); ++i)
            juce::Thread::sleep (5);
        return condition();
    }

    /** A box shown over the window and closed by the window manager's close request; the
        request, and later the events of the box's going, wait in the queue. The box goes,
        and its picture with it. */
    void expectAClosedBoxLeavesNothing (const std::function<void()>& showBox)
    {
        bool closeRequestWaited = false;
        unsigned long frame = 0;
        juce::Component::SafePointer<juce::Component> box;

        ModalDriver driver;
        driver.when ([&] {
                  box = juce::ModalComponentManager::getInstance()->getModalComponent (0);
                  if (box == nullptr || ! box->isShowing() || box->getPeer() == nullptr)
                      return false;
                  auto* dialog = dynamic_cast<CTempDialogWindow*> (box.getComponent());
                  frame = getX11TopLevelWindow (box->getPeer()->getNativeHandle());
                  return (dialog == nullptr || dialog->isPlaced()) && showsOver (frame);
              },
              [&] {
                  // Whatever the window manager does about the new window is over first, and
                  // whatever the program had left to paint is on the screen.
                  waitForX11WindowManager();
                  paintEverythingNow();
                  sendX11CloseRequest (box->getPeer()->getNativeHandle());
                  readTheConnection();
                  closeRequestWaited = CX11QueueWatch::hasUnseenEvents();
              });
        driver.start (20000);

        showBox();

        EXPECT_FALSE (driver.timedOut) << "the box did not close";
        EXPECT_TRUE (closeRequestWaited) << "the close request did not wait in the queue";
        EXPECT_EQ (box, nullptr);
        expectTheWindowRepaintedOnceGone (frame);
    }

    /** Once the window that was over the main window is gone from the server, and the events
        of its going wait in the queue, the main window shows its earlier picture again. */
    void expectTheWindowRepaintedOnceGone (unsigned long windowThatWasOver)
    {
        ASSERT_TRUE (serverDoes ([&] { return ! isX11WindowViewable (windowThatWasOver); }));
        ASSERT_TRUE (waitForX11WindowManager());
        paintEverythingNow();
        readTheConnection();

        EXPECT_TRUE (testsupport::pumpUntil ([&] { return countForeignPixels (picture) == 0; }, 10000))
            << countForeignPixels (picture) << " pixels of the window show something else";
    }

    RealMessageBoxes boxes;

    /** The window's picture on the screen, once it showed. */
    juce::Image picture;
};
} // namespace

TEST_F (WindowPicture, TheAboutBoxClosedByTheWindowManagerLeavesNothingBehind)
{
    expectAClosedBoxLeavesNothing ([&] { perform (SwApplication::aboutCommand); });
}

TEST_F (WindowPicture, TheMergeMessageClosedByTheWindowManagerLeavesNothingBehind)
{
    // A document without patches: the window shows the same before and after the merge.
    boxes.answerFile (writeDocument ("empty.slw", {}));

    expectAClosedBoxLeavesNothing ([&] { perform (SwApplication::mergeCommand); });
    EXPECT_EQ (boxes.kinds(), "openFile");
}

TEST_F (WindowPicture, ZoomDrawsTheWholeNewAreaAndBack)
{
    const auto before = screenArea();

    for (const bool zoomed : { true, false })
    {
        SCOPED_TRACE (zoomed ? "zoomed" : "back");
        perform (SwApplication::zoomCommand);

        // The window manager gives the window its new size; the events that say so wait in
        // the queue.
        ASSERT_TRUE (serverDoes ([&] { return (screenArea().getWidth() > before.getWidth()) == zoomed; }));
        ASSERT_TRUE (waitForX11WindowManager());
        paintEverythingNow();
        readTheConnection();
        EXPECT_TRUE (CX11QueueWatch::hasUnseenEvents());

        EXPECT_TRUE (testsupport::pumpUntil ([&] { return showsItsOwnPicture() && window().getWidth() == screenArea().getWidth(); },
                                             10000))
            << "the window is " << window().getWidth() << " pixels wide, on the screen " << screenArea().getWidth();
    }
}
