#include "app/WindowTestSupport.h"

#include "app/AppTestSupport.h"

#include "app/JContentComponent.h"
#include "app/SwPatchesList.h"
#include "app/SwWindow.h"
#include "editor/SwEditor.h"
#include "framework/CStMenuLock.h"
#include "support/X11Errors.h"
#include "support/X11Listeners.h"
#include "support/X11PagerRequests.h"
#include "support/X11ProgramRequests.h"
#include "support/X11WindowManagerProcess.h"
#include "support/X11WindowState.h"
#include "ui/JButtonsPanel.h"
#include "ui/JSlidersPanel.h"
#include "ui/SwButton.h"
#include "ui/SwSlider.h"

// The main window and its content: layout, the pedalboard background, the editing frame,
// the title, the size limits and dropped documents.

using namespace windowtest;
using namespace enginetest;

namespace
{
struct LayoutCase
{
    int width, height;
    juce::Rectangle<int> buttons, sliders, list;
    juce::Rectangle<int> footswitch1, footswitch6, pedal11, pedal12;
};

/** A main window whose open document is a file of the test's choosing, recording the
    documents it is asked to open. */
class TestWindow : public SwWindow
{
public:
    juce::File getDocumentFile() const override { return documentFile; }

    void openDroppedDocument (const juce::String& path) override { opened.add (path); }

    juce::File documentFile;
    juce::StringArray opened;
};

class MainWindow : public ::testing::Test
{
protected:
    FcbLookAndFeelScope lookAndFeel;
    InstalledAppView appView;
    EngineRig rig;
};
} // namespace

TEST_F (MainWindow, LaysOutButtonsSlidersAndListAtTheSmallestAndALargerSize)
{
    const LayoutCase cases[] = {
        { 830, 280, { 0, 0, 450, 280 }, { 450, 0, 170, 280 }, { 620, 7, 210, 266 },
          { 2, 147, 59, 126 }, { 43, 5, 59, 126 }, { 13, 33, 68, 214 }, { 88, 33, 68, 214 } },
        { 830, 400, { 0, 0, 450, 400 }, { 450, 0, 170, 400 }, { 620, 10, 210, 380 },
          { 2, 210, 59, 180 }, { 43, 8, 59, 180 }, { 13, 33, 68, 334 }, { 88, 33, 68, 334 } },
        { 1030, 500, { 0, 0, 650, 500 }, { 650, 0, 170, 500 }, { 820, 12, 210, 476 },
          { 2, 263, 85, 225 }, { 62, 10, 85, 225 }, { 13, 33, 68, 434 }, { 88, 33, 68, 434 } },
    };

    JContentComponent content;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        content.setSize (c.width, c.height);

        auto& buttons = *content.getButtonsPanel();
        auto& sliders = *content.getSlidersPanel();
        EXPECT_EQ (buttons.getBounds(), c.buttons);
        EXPECT_EQ (sliders.getBounds(), c.sliders);
        EXPECT_EQ (content.getPatchesList()->getBounds(), c.list);
        EXPECT_EQ (buttons.getButtonBounds (1), c.footswitch1);
        EXPECT_EQ (buttons.getButtonBounds (6), c.footswitch6);
        EXPECT_EQ (sliders.getPedalBounds (11), c.pedal11);
        EXPECT_EQ (sliders.getPedalBounds (12), c.pedal12);

        // The bar pictures follow the sliders' size.
        EXPECT_EQ (sliders.getSlider (12)->getBarImage().getHeight(), c.pedal12.getHeight() - 2 * SwSlider::barMargin);
    }
}

TEST_F (MainWindow, TheWindowCannotBeSmallerThanItsMinimumAndShowsTheDocumentsTitle)
{
    ignoreX11Errors();
    SwWindow window;
    auto* content = dynamic_cast<JContentComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (JContentComponent::instance, content);
    EXPECT_EQ (content->getWidth(), SwWindow::minimumWidth);
    EXPECT_EQ (content->getHeight(), SwWindow::minimumHeight);
    EXPECT_FALSE (window.isVisible());

    // The limits are the client area's, inside the frame that the window manager puts around
    // it and tells the program about once the window shows.
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return (bool) peer->getFrameSizeIfPresent(); }, 20000));
    const auto handle = peer->getNativeHandle();

    // The window manager is told the client area's minimum, the frame known or not ...
    int minimumWidth = 0, minimumHeight = 0;
    EXPECT_TRUE (testsupport::pumpUntil ([&] {
        return getX11MinimumSize (handle, minimumWidth, minimumHeight) && minimumWidth == SwWindow::minimumWidth
            && minimumHeight == SwWindow::minimumHeight;
    }))
        << minimumWidth << " x " << minimumHeight;

    // ... and keeps the user's resizing to it.
    askX11WindowManagerToResize (handle, 600, 200);
    ASSERT_TRUE (waitForX11WindowManager());
    int width = 0, height = 0;
    EXPECT_TRUE (getX11WindowSize (handle, width, height));
    EXPECT_EQ (width, SwWindow::minimumWidth);
    EXPECT_EQ (height, SwWindow::minimumHeight);

    // Every constrained change of size keeps them too.
    window.setBoundsConstrained ({ 10, 10, 300, 100 });
    EXPECT_EQ (window.getWidth(), SwWindow::minimumWidth);
    EXPECT_EQ (window.getHeight(), SwWindow::minimumHeight);
    window.setBoundsConstrained ({ 10, 10, 1000, 500 });
    EXPECT_EQ (content->getWidth(), 1000);
    EXPECT_EQ (content->getHeight(), 500);
    EXPECT_EQ (window.limitClient ({ 5, 6, 10, 1000 }), juce::Rectangle<int> (5, 6, SwWindow::minimumWidth, 1000));

    window.setName ("Untitled");
    EXPECT_EQ (window.getName(), "Solewise - Untitled");
    window.setName ("live set");
    EXPECT_EQ (window.getName(), "Solewise - live set");
}

TEST_F (MainWindow, APlaceWithoutItsFrameRestoredIntoAFramedWindowPutsTheWholeWindowOnTheScreen)
{
    ignoreX11Errors();
    SwWindow window;
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (waitForX11WindowManager());
    const auto frame = [&] { return window.getPlaceKeeper().getFrame(); };
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return (bool) frame(); }, 20000));

    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    const auto framed = [&] { return getX11WindowArea (getX11TopLevelWindow (peer->getNativeHandle())); };

    // At the bottom right corner, past it, and past the top left one.
    for (auto* state : { "1275 1020 830 280", "5000 5000 10 10", "-5000 -5000 900 300" })
    {
        SCOPED_TRACE (state);
        ASSERT_TRUE (window.restorePlace (state));
        EXPECT_TRUE (area.contains (frame()->addedTo (window.getBounds()))) << window.getBounds().toString();
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return area.contains (framed()) && ! framed().isEmpty(); }, 20000))
            << framed().toString();
        EXPECT_GE (window.getWidth(), SwWindow::minimumWidth);
        EXPECT_GE (window.getHeight(), SwWindow::minimumHeight);
    }
}

TEST_F (MainWindow, APlacePutBeforeShowingOutlastsJuceWritingTheLimitsAgain)
{
    // JUCE writes the size limits again, alone, whenever it hears where the window is: so it
    // does for the notice of the place the window is put at before it shows. The window
    // manager must still find that place asked for when it takes the window, or it places the
    // window itself (openbox centres it) and the window has to be moved after showing.
    ignoreX11Errors();
    SwWindow window;
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto handle = peer->getNativeHandle();
    const juce::Rectangle<int> place (226, 392, 830, 280);

    RecordedX11SizeHints hints;
    ASSERT_TRUE (window.restorePlace (place.toString() + " frame 20 1 5 1"));

    const auto limitsWrittenAfterThePlace = [&] {
        const auto writes = hints.writesWithPlace (handle);
        const auto placeWritten = std::find (writes.begin(), writes.end(), true);
        return placeWritten != writes.end() && std::find (placeWritten, writes.end(), false) != writes.end();
    };
    ASSERT_TRUE (testsupport::pumpUntil (limitsWrittenAfterThePlace, 20000));

    EXPECT_TRUE (asksX11ForAUserPlace (handle));
    int minimumWidth = 0, minimumHeight = 0;
    EXPECT_TRUE (getX11MinimumSize (handle, minimumWidth, minimumHeight));
    EXPECT_EQ (minimumWidth, SwWindow::minimumWidth);

    // Shown at the place, where the window manager put it alone.
    RecordedX11Moves moves;
    window.setVisible (true);
    juce::Rectangle<int> onServer;
    const auto shown = [&] {
        bool held = false;
        onServer = getX11ClientArea (handle, held);
        return held && window.getPlaceKeeper().isPlaced() && window.getScreenBounds() == onServer;
    };
    ASSERT_TRUE (testsupport::pumpUntil (shown, 20000));
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil (shown, 20000));
    EXPECT_EQ (onServer, place) << onServer.toString();
    EXPECT_TRUE (moves.of (handle).empty()) << "moved once shown, to " << moves.of (handle).front().toString();
}

TEST_F (MainWindow, DeletingTheWindowTakesItsPanelsAndListAlong)
{
    auto window = std::make_unique<SwWindow>();
    ASSERT_NE (SwPatchesList::getInstance (false), nullptr);
    window.reset();
    EXPECT_EQ (JContentComponent::instance, nullptr);
    EXPECT_EQ (SwPatchesList::getInstance (false), nullptr);

    // The engine finds no window any more, and selects directly.
    rig.engine->addPatch (new SwPatch());
    rig.engine->goToPatch (1, true);
    EXPECT_EQ (rig.engine->currentPatch, 1);
}

TEST_F (MainWindow, OnlyOneDocumentFileOtherThanTheOpenOneCanBeDropped)
{
    TestWindow window;
    window.documentFile = juce::File ("/tmp/sets/Live Set.slw");

    const struct
    {
        juce::StringArray files;
        bool accepted;
    } cases[] = {
        { { "/tmp/sets/other.slw" }, true },
        { { "/tmp/sets/OTHER.SLW" }, true },          // the extension in capitals
        { { "/tmp/sets/live set.slw" }, true },       // the open document with other letter case
        { { "/tmp/sets/Live Set.slw" }, false },      // the open document itself
        { { "/tmp/sets/other.slw.bak" }, false },     // the extension before another ending
        { { "/tmp/sets/other.txt" }, false },
        { { "/tmp/sets/a.slw", "/tmp/sets/b.slw" }, false },
        { {}, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (window.isInterestedInFileDrag (c.files), c.accepted) << c.files.joinIntoString (", ");

    // While anything modal runs, nothing can be dropped.
    const CStMenuLock lock;
    EXPECT_FALSE (window.isInterestedInFileDrag ({ "/tmp/sets/other.slw" }));
}

TEST_F (MainWindow, ADroppedDocumentOpensOnceTheDropHasReturned)
{
    TestWindow window;

    window.filesDropped ({ "/tmp/sets/next.slw" }, 10, 10);
    EXPECT_TRUE (window.opened.isEmpty());

    ASSERT_TRUE (testsupport::flushMessages());
    EXPECT_EQ (window.opened, juce::StringArray ({ "/tmp/sets/next.slw" }));

    // A window gone before the drop's turn opens nothing.
    auto gone = std::make_unique<TestWindow>();
    gone->filesDropped ({ "/tmp/sets/late.slw" }, 10, 10);
    gone.reset();
    EXPECT_TRUE (testsupport::flushMessages());
}

namespace
{
/** The main window of the running application. */
class ApplicationWindow : public apptest::AppTest
{
protected:
    void SetUp() override { start(); }

    ~ApplicationWindow() override
    {
        stop();
        SwFCBLookAndFeel::deleteInstance();
    }

    SwWindow& window() { return *app->getMainWindow(); }
};
} // namespace

TEST_F (ApplicationWindow, ADroppedDocumentAsksToSaveTheChangedOneOnlyAfterTheDrop)
{
    const auto liveSet = writeDocument ("live set.slw", { "A", "B" });
    ASSERT_TRUE (window().isInterestedInFileDrag ({ liveSet.getFullPathName() }));

    app->documentChanged();
    window().filesDropped ({ liveSet.getFullPathName() }, 10, 10);
    EXPECT_EQ (questions.kinds(), ""); // nothing modal inside the drop
    EXPECT_EQ (patchNames(), juce::StringArray ("Untitled"));

    EXPECT_TRUE (testsupport::pumpUntil ([&] { return document().getDocumentTitle() == "live set"; }));
    EXPECT_EQ (questions.kinds(), "saveChanges");
    EXPECT_EQ (patchNames(), juce::StringArray ({ "A", "B" }));
    EXPECT_EQ (window().getName(), "Solewise - live set");

    // The open document's own file is refused; the same name in other letters is another file.
    EXPECT_FALSE (window().isInterestedInFileDrag ({ liveSet.getFullPathName() }));
    EXPECT_TRUE (window().isInterestedInFileDrag ({ liveSet.getSiblingFile ("Live Set.slw").getFullPathName() }));
}

TEST_F (ApplicationWindow, ClosingTheWindowIsAQuitRequest)
{
    // Refused while anything modal runs.
    {
        const CStMenuLock dialog;
        window().closeButtonPressed();
        EXPECT_FALSE (app->quitRequested);
    }

    // A changed document is offered for saving first; Cancel keeps the program running.
    app->documentChanged();
    questions.answerSave (CUserQuestions::SaveAnswer::cancel);
    window().closeButtonPressed();
    EXPECT_EQ (questions.kinds(), "saveChanges");
    EXPECT_FALSE (app->quitRequested);

    questions.answerSave (CUserQuestions::SaveAnswer::discard);
    window().closeButtonPressed();
    EXPECT_TRUE (app->quitRequested);
}

TEST_F (ApplicationWindow, BroughtBackAfterSecondsIconifiedTheWindowComesBackWhereItWas)
{
    // JUCE sends a window its own idea of its place again at the first paint after its
    // picture has gone unused for three seconds; openbox slides the frame of a window it
    // restores up from below the screen, and JUCE's idea of the place, read from the server
    // at a notice during the slide, is a point on the slide. Painted then, the window must
    // not be sent there. The picture is let go meanwhile, as JUCE does after three seconds
    // unused.
    ignoreX11Errors();
    auto& window = this->window();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (waitForX11WindowManager());
    const auto handle = peer->getNativeHandle();

    // Where the server has the window once its frame holds it whole, the window's own idea
    // of its place being the same.
    juce::Rectangle<int> onServer;
    const auto settled = [&] {
        bool held = false;
        onServer = getX11ClientArea (handle, held);
        return held && ! isX11WindowIconic (handle) && window.getScreenBounds() == onServer;
    };
    ASSERT_TRUE (testsupport::pumpUntil (settled, 20000));
    const auto before = onServer;

    window.setMinimised (true);
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return isX11WindowIconic (handle); }, 20000));
    const auto iconifiedAt = juce::Time::getMillisecondCounter();
    testsupport::pumpUntil ([&] { return juce::Time::getMillisecondCounter() - iconifiedAt > 3500; }, 10000);

    // Brought back as a taskbar does it. The window manager is held in the middle of the
    // slide while the program hears a notice, as openbox's own notices come whenever the
    // program is late to read them, and paints.
    RecordedX11Moves moves;
    X11WindowManagerProcess windowManager;
    ASSERT_TRUE (windowManager.isFound());
    askX11WindowManagerToActivate (handle);
    ASSERT_TRUE (waitForX11WindowEffect (handle, 10000));
    {
        ASSERT_TRUE (windowManager.pause());
        bool held = true;
        ASSERT_FALSE (getX11ClientArea (handle, held).isEmpty());
        ASSERT_FALSE (held) << "the slide ended before the window manager was held";

        sendX11MoveNotice (handle);
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return window.getScreenBounds() != before; }, 10000))
            << "the program never read its place on the slide";
        const auto onTheSlide = window.getScreenBounds();

        window.repaint();
        peer->performAnyPendingRepaintsNow();
        const auto asked = moves.askedByJuceFor (handle);
        ASSERT_NE (std::find (asked.begin(), asked.end(), onTheSlide), asked.end())
            << "JUCE did not send its idea of the place again";
        windowManager.resume();
    }

    EXPECT_TRUE (testsupport::pumpUntil (settled, 20000))
        << "the window thinks it is at " << window.getScreenBounds().toString() << ", the server has it at " << onServer.toString();

    // Nothing went out to the server: the window manager was to bring the window back alone.
    EXPECT_TRUE (moves.of (handle).empty()) << "the program moved the window to " << moves.of (handle).front().toString();
    EXPECT_EQ (onServer, before);
    EXPECT_EQ (window.getScreenBounds(), before);
}

TEST_F (MainWindow, TheBackgroundIsThePedalboardInThePatchColourOrNothingWithoutAPatch)
{
    JContentComponent content;
    auto* patch = rig.engine->getPatch (0);

    // Points between the buttons and sliders: one on the groove's solid band (rows 196..198
    // of 400), one on the bottom edge's shading.
    const auto pointsFor = [] (int w, int h)
    {
        const int buttonsWidth = w - 380;
        return std::vector<juce::Point<int>> { { 20, 1 }, { 20, juce::roundToInt (0.49 * h) + 1 },
                                               { buttonsWidth - 3, h - 2 }, { buttonsWidth + 84, h / 2 } };
    };

    // The pedalboard follows the patch's colour and the window's size.
    const struct
    {
        juce::uint32 colour;
        int width, height;
    } cases[] = { { testColour, 830, 400 }, { 0xFF808000, 830, 400 }, { 0xFF808000, 1030, 500 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) c.colour) + " " + juce::String (c.width));
        patch->colour = c.colour;
        content.setSize (c.width, c.height);

        juce::Image board (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (board);
            SwFCBLookAndFeel::drawPedalboardBackground (g, 0, 0, c.width, c.height, juce::Colour (c.colour));
        }
        const auto image = render (content);
        for (auto p : pointsFor (c.width, c.height))
            EXPECT_TRUE (pixelIs (image, p.x, p.y, board.getPixelAt (p.x, p.y), 0)) << p.toString();
    }

    // Without a current patch the window's own light grey shows through.
    rig.engine->reset (true, true, true);
    const auto image = render (content);
    for (auto p : pointsFor (content.getWidth(), content.getHeight()))
        EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << p.toString();
}

TEST_F (MainWindow, TheEditorsSelectedControlIsFramedInEditingModeOnly)
{
    JContentComponent content;
    content.setSize (830, 400);
    rig.engine->getPatch (0)->colour = 0xFF404040;
    auto* editor = SwEditor::getInstance (true);

    const auto red = juce::Colours::red;
    const auto& buttons = *content.getButtonsPanel();
    const auto& sliders = *content.getSlidersPanel();

    // Footswitch 6: the button grown by 7 on each side; the line is 10 thick on that edge.
    editor->selectedSwitch = 6;
    const auto button6 = buttons.getButtonBounds (6);
    EXPECT_EQ (content.getEditingFrame (6), button6.expanded (7));

    rig.engine->mode = SwEngine::normalMode;
    auto image = render (content);
    EXPECT_FALSE (pixelIs (image, button6.getX() - 7, button6.getCentreY(), red, 40));

    rig.engine->mode = SwEngine::editingMode;
    image = render (content);
    EXPECT_TRUE (pixelIs (image, button6.getX() - 7, button6.getCentreY(), red));
    EXPECT_TRUE (pixelIs (image, button6.getCentreX(), button6.getBottom() + 7, red));
    EXPECT_FALSE (pixelIs (image, button6.getX() - 14, button6.getCentreY(), red, 40));

    // Pedal 12: around its slider, corners of 20.
    editor->selectedSwitch = 12;
    const auto pedal12 = sliders.getPedalBounds (12) + sliders.getPosition();
    EXPECT_EQ (content.getEditingFrame (12), pedal12.expanded (7));
    image = render (content);
    EXPECT_TRUE (pixelIs (image, pedal12.getX() - 7, pedal12.getCentreY(), red));
    EXPECT_FALSE (pixelIs (image, button6.getX() - 7, button6.getCentreY(), red, 40));

    // An id that shows nothing is not framed.
    for (int id : { -1, 0, 13 })
        EXPECT_TRUE (content.getEditingFrame (id).isEmpty()) << id;

    SwEditor::deleteInstance();
    image = render (content);
    EXPECT_FALSE (pixelIs (image, pedal12.getX() - 7, pedal12.getCentreY(), red, 40));
}
