#include "app/PreferencesFileFixture.h"

#include "framework/windows/CWindowPlacement.h"
#include "support/X11Errors.h"
#include "support/X11PagerRequests.h"
#include "support/X11ProgramRequests.h"
#include "support/X11WindowState.h"

#include <atomic>
#include <thread>
#include <vector>

// The main window's place in the preferences file: where start-up puts the window, and what
// shutdown keeps of where the window manager had it, through moves, zooms and restarts.

using namespace apptest;

namespace
{
void* mainWindowHandle (SwApplication& app)
{
    return app.getMainWindow()->getPeer()->getNativeHandle();
}

/** Reads the main window's client area from the server into onServer: true when its frame
    holds it whole and the program's idea of its place is that area. */
bool isWhereHeard (SwApplication& app, juce::Rectangle<int>& onServer)
{
    bool held = false;
    onServer = getX11ClientArea (mainWindowHandle (app), held);
    return held && app.getMainWindow()->getScreenBounds() == onServer;
}
} // namespace

TEST_F (PreferencesFile, TheMainWindowComesUpOnADisplayWhateverTheFileSays)
{
    ignoreX11Errors();

    // Far off the screen, larger than it, and smaller than the window can be (which the
    // window makes larger before it is placed); without the frame part, at the bottom right
    // corner and past it.
    for (auto* state : { "0 0 99999 99999", "100 -500 940 320", "-90000 90000 940 320", "5000 -3000 10 280 frame 20 1 5 1",
                         "-5000 3000 10 10", "1270 1014 20 20 frame 20 1 5 1", "1275 1020 830 280", "5000 5000 10 10" })
    {
        startWith (juce::String ("<preferences><main_window state=\"") + state + "\"/></preferences>");
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
        auto& window = *app->getMainWindow();

        // Where the window is put, at the size it really has, lies on the display: with the
        // frame of the last run in the state, the frame too; without it, the frame is not
        // known yet.
        const auto frameOfTheState = CWindowPlacement::read (state)->frame;
        const auto asked = window.getBounds();
        const bool onTheDisplay = frameOfTheState ? area.contains (frameOfTheState->addedTo (asked))
                                                  : area.contains (asked.getPosition()) && asked.getWidth() <= area.getWidth()
                                                        && asked.getHeight() <= area.getHeight();
        EXPECT_TRUE (onTheDisplay) << state << " -> " << asked.toString();
        EXPECT_GE (window.getWidth(), SwWindow::minimumWidth) << state;
        EXPECT_GE (window.getHeight(), SwWindow::minimumHeight) << state;

        // Where the window manager has put the window once it has framed it: the whole window,
        // frame included, with the frame part in the state or without.
        ASSERT_TRUE (waitForX11WindowManager());
        auto* peer = window.getPeer();
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return (bool) window.getPlaceKeeper().getFrame(); }, 20000));
        const auto framed = [&] { return getX11WindowArea (getX11TopLevelWindow (peer->getNativeHandle())); };
        // (The server says nothing of a window it does not find: an empty rectangle at 0, 0.)
        EXPECT_TRUE (testsupport::pumpUntil ([&] { return ! framed().isEmpty() && area.contains (framed()); }, 20000))
            << state << " -> " << framed().toString();

        int x = 0, y = 0, width = 0, height = 0;
        ASSERT_TRUE (getX11WindowPosition (peer->getNativeHandle(), x, y));
        ASSERT_TRUE (getX11WindowSize (peer->getNativeHandle(), width, height));
        const juce::Rectangle<int> shown (x, y, width, height);
        EXPECT_GE (shown.getWidth(), SwWindow::minimumWidth) << state << " -> " << shown.toString();
        EXPECT_GE (shown.getHeight(), SwWindow::minimumHeight) << state << " -> " << shown.toString();

        // And what the next start finds fits too.
        stop();
        const auto saved = CWindowPlacement::read (mainWindowStateInFile());
        ASSERT_TRUE (saved.has_value()) << mainWindowStateInFile();
        EXPECT_LE (saved->bounds.getWidth(), area.getWidth()) << mainWindowStateInFile();
        EXPECT_LE (saved->bounds.getHeight(), area.getHeight()) << mainWindowStateInFile();
    }
}

TEST_F (PreferencesFile, TheMainWindowStartsExactlyAtItsPlaceUnderLoad)
{
    // Busy threads beside the program, as on a loaded machine: the window manager and the
    // program then hear each other late and out of step. Every start puts the window at its
    // place to the pixel, and keeps it there.
    ignoreX11Errors();
    const auto keeper = [&] () -> const CWindowPlaceKeeper& { return app->getMainWindow()->getPlaceKeeper(); };
    const auto handleOf = [&] { return mainWindowHandle (*app); };
    juce::Rectangle<int> onServer;
    const auto shown = [&] { return isWhereHeard (*app, onServer) && keeper().isPlaced(); };

    // The place with the frame this window manager gives, as a first start learns it: the
    // window is moved there once framed, to the pixel.
    startWith ("<preferences><main_window state=\"226 392 830 280\"/></preferences>");
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil (shown, 20000));
    ASSERT_TRUE (waitForX11WindowManager());
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return shown() && onServer == juce::Rectangle<int> (226, 392, 830, 280); }, 20000))
        << onServer.toString();
    stop();
    const auto place = mainWindowStateInFile();
    const auto client = CWindowPlacement::read (place)->bounds;
    EXPECT_EQ (client, juce::Rectangle<int> (226, 392, 830, 280)) << place;
    ASSERT_TRUE (CWindowPlacement::read (place)->frame.has_value()) << place;

    // Twice as many as the machine has cores, each keeping one busy while it lives.
    struct BusyThreads
    {
        std::atomic<bool> busy { true };
        std::vector<std::thread> threads;

        BusyThreads()
        {
            for (unsigned int i = 0; i < 2 * juce::jmax (1u, std::thread::hardware_concurrency()); ++i)
                threads.emplace_back ([this] { while (busy) {} });
        }

        ~BusyThreads()
        {
            busy = false;

            for (auto& thread : threads)
                thread.join();
        }
    } load;

    // Where the frame's corner goes for the place.
    const auto frame = *CWindowPlacement::read (place)->frame;
    const auto corner = client.translated (-frame.getLeft(), -frame.getTop());

    for (int start = 0; start < 5; ++start)
    {
        SCOPED_TRACE ("start " + std::to_string (start + 1));
        RecordedX11Moves moves;
        startWith ("<preferences><main_window state=\"" + place + "\"/></preferences>");

        // Shown where it was put last before it was shown, and never moved after.
        const auto sentAtStart = moves.of (handleOf());
        ASSERT_FALSE (sentAtStart.empty());
        EXPECT_EQ (sentAtStart.back(), corner) << sentAtStart.back().toString();
        EXPECT_TRUE (testsupport::pumpUntil (shown, 20000)) << onServer.toString();
        EXPECT_EQ (onServer, client) << onServer.toString();

        // Once the window manager has done all it was asked, and the program heard it.
        EXPECT_TRUE (waitForX11WindowManager());
        EXPECT_TRUE (testsupport::pumpUntil (shown, 20000));
        EXPECT_EQ (onServer, client) << onServer.toString();
        EXPECT_EQ (moves.of (handleOf()).size(), sentAtStart.size()) << "moved once shown, to " << moves.of (handleOf()).back().toString();
        stop();
        EXPECT_EQ (mainWindowStateInFile(), place);
    }
}

TEST_F (PreferencesFile, TheMainWindowsPlaceOutlastsAZoomAndRestartsToThePixel)
{
    // Zoomed through the program's command or through the window manager (the frame's
    // button, a pager), the place kept is the one from before the zoom, and the window comes
    // back there, also once JUCE has let its picture go and painted it again: JUCE sends the
    // window its idea of its place then, which openbox takes as the place to come back to.
    ignoreX11Errors();
    const auto handleOf = [&] { return mainWindowHandle (*app); };
    juce::Rectangle<int> onServer;
    // Shown unzoomed where the program has heard it is.
    const auto settled = [&] {
        return isWhereHeard (*app, onServer) && ! isX11WindowMaximised (handleOf()) && app->getMainWindow()->getPlaceKeeper().isPlaced();
    };
    // Zoomed, and the program has heard of it.
    const auto zoomed = [&] {
        return isWhereHeard (*app, onServer) && isX11WindowMaximised (handleOf()) && onServer.getWidth() > SwWindow::minimumWidth;
    };

    // The place, with the frame this window manager gives, as the program keeps it.
    startWith ("<preferences><main_window state=\"226 392 830 280\"/></preferences>");
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil (settled, 20000));
    stop();
    const auto place = mainWindowStateInFile();
    const auto client = CWindowPlacement::read (place)->bounds;
    ASSERT_TRUE (CWindowPlacement::read (place)->frame.has_value()) << place;

    if (! x11WindowManagerSupports ("_NET_WM_STATE_MAXIMIZED_VERT"))
    {
        // A window manager that keeps no zoom (twm): the command zooms nothing, and nothing
        // zoomed is kept, as every start would ask for it again.
        startWith ("<preferences><main_window state=\"" + place + "\"/></preferences>");
        ASSERT_TRUE (testsupport::pumpUntil (settled, 20000));
        app->perform (juce::ApplicationCommandTarget::InvocationInfo (SwApplication::zoomCommand));
        ASSERT_TRUE (waitForX11WindowManager());
        EXPECT_TRUE (testsupport::pumpUntil (settled, 20000));
        EXPECT_FALSE (app->getMainWindow()->isZoomed());
        EXPECT_EQ (onServer, client);
        stop();
        EXPECT_EQ (mainWindowStateInFile(), place);
        return;
    }

    for (const bool throughTheCommand : { true, false })
    {
        SCOPED_TRACE (throughTheCommand ? "the program's command" : "the window manager");
        // Done once the window manager has answered: it says the window is zoomed or not
        // before it moves the window, and the place in between is no place to judge.
        const auto zoom = [&] (bool on) {
            if (throughTheCommand)
                app->perform (juce::ApplicationCommandTarget::InvocationInfo (SwApplication::zoomCommand));
            else
                askX11WindowManagerToMaximise (handleOf(), on);

            EXPECT_TRUE (waitForX11WindowManager());
        };

        // Zoomed, the picture let go (as JUCE does after three seconds unused) and painted
        // again, and the zoom taken back: the window is where it was. A paint meanwhile (the
        // windows of tests beside it come and go) keeps the picture: the wait begins again,
        // until JUCE has asked for its idea of the place again.
        const auto zoomLetGoPaintedAndBack = [&] {
            zoom (true);
            ASSERT_TRUE (testsupport::pumpUntil (zoomed, 20000));
            RecordedX11Moves moves;

            for (int wait = 0; wait < 5 && moves.askedByJuceFor (handleOf()).empty(); ++wait)
            {
                const auto from = juce::Time::getMillisecondCounter();
                testsupport::pumpUntil ([&] { return juce::Time::getMillisecondCounter() - from > 3500; }, 10000);
                app->getMainWindow()->repaint();
                app->getMainWindow()->getPeer()->performAnyPendingRepaintsNow();
            }

            // Nothing of it went out.
            ASSERT_FALSE (moves.askedByJuceFor (handleOf()).empty()) << "JUCE kept its picture";
            EXPECT_TRUE (moves.of (handleOf()).empty()) << moves.of (handleOf()).front().toString();
            zoom (false);
            ASSERT_TRUE (testsupport::pumpUntil (settled, 20000)) << onServer.toString();
            EXPECT_EQ (onServer, client);
        };

        startWith ("<preferences><main_window state=\"" + place + "\"/></preferences>");
        ASSERT_TRUE (testsupport::pumpUntil (settled, 20000));
        EXPECT_EQ (onServer, client);
        zoomLetGoPaintedAndBack();
        zoom (true);
        ASSERT_TRUE (testsupport::pumpUntil (zoomed, 20000));
        stop();
        EXPECT_EQ (mainWindowStateInFile(), "fs " + place);

        // Back zoomed.
        startWith ("<preferences><main_window state=\"fs " + place + "\"/></preferences>");
        ASSERT_TRUE (testsupport::pumpUntil (zoomed, 20000));
        zoom (false);
        ASSERT_TRUE (testsupport::pumpUntil (settled, 20000)) << onServer.toString();
        EXPECT_EQ (onServer, client);
        stop();
        EXPECT_EQ (mainWindowStateInFile(), place);

        startWith ("<preferences><main_window state=\"" + place + "\"/></preferences>");
        ASSERT_TRUE (testsupport::pumpUntil (settled, 20000));
        EXPECT_EQ (onServer, client);
        stop();
        EXPECT_EQ (mainWindowStateInFile(), place);
    }
}

TEST_F (PreferencesFile, AMoveAndAResizeInOneRequestAreKeptWhicheverWayTheyGo)
{
    // Keyboard snapping, tiling helpers and scripts move and resize a window in one request;
    // the window manager may tell the frame's new place before the window's new size, when
    // the smaller frame does not hold the larger window yet. The place kept is where the
    // window ends, every way.
    ignoreX11Errors();

    if (! x11WindowManagerSupports ("_NET_MOVERESIZE_WINDOW"))
        GTEST_SKIP() << "the window manager takes no such request";

    const auto handleOf = [&] { return mainWindowHandle (*app); };
    juce::Rectangle<int> onServer;
    // Shown where the program has heard it is.
    const auto heard = [&] { return isWhereHeard (*app, onServer) && app->getMainWindow()->getPlaceKeeper().isPlaced(); };

    startWith ("<preferences><main_window state=\"300 300 900 400\"/></preferences>");
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil (heard, 20000));
    const auto frame = app->getMainWindow()->getPlaceKeeper().getFrame();
    ASSERT_TRUE (frame.has_value());

    const struct
    {
        const char* way;
        int dx, dy;
    } ways[] = { { "left", -60, 0 }, { "right", 60, 0 }, { "up", 0, -60 }, { "down", 0, 60 } };

    for (const auto& way : ways)
    {
        for (const int grow : { -50, 50 })
        {
            SCOPED_TRACE (std::string (way.way) + (grow < 0 ? ", shrunk" : ", grown"));
            const juce::Rectangle<int> to (onServer.getX() + way.dx, onServer.getY() + way.dy, onServer.getWidth() + grow,
                                           onServer.getHeight() + grow);
            askX11WindowManagerToMoveAndResize (handleOf(), to.getX() - frame->getLeft(), to.getY() - frame->getTop(), to.getWidth(),
                                                to.getHeight());
            ASSERT_TRUE (waitForX11WindowManager());
            ASSERT_TRUE (testsupport::pumpUntil ([&] { return heard() && onServer.getWidth() == to.getWidth() && onServer.getHeight() == to.getHeight(); }, 20000))
                << onServer.toString();

            const auto kept = CWindowPlacement::read (app->getMainWindow()->getPlaceState());
            ASSERT_TRUE (kept.has_value());
            EXPECT_EQ (kept->bounds, onServer) << kept->bounds.toString();
        }
    }

    // And the quit keeps it.
    const auto last = onServer;
    stop();
    EXPECT_EQ (CWindowPlacement::read (mainWindowStateInFile())->bounds, last) << mainWindowStateInFile();
}

TEST_F (PreferencesFile, AWindowMaximisedOneWayOrFullScreenKeepsThePlaceFromBefore)
{
    // The frame's other maximise buttons (openbox's middle and right clicks) and full screen:
    // the window manager keeps the place to return to, and so does the program, as for the
    // zoom. The next start shows the window there, unzoomed.
    ignoreX11Errors();
    const auto handleOf = [&] { return mainWindowHandle (*app); };
    juce::Rectangle<int> onServer;
    const auto heard = [&] { return isWhereHeard (*app, onServer) && app->getMainWindow()->getPlaceKeeper().isPlaced(); };

    startWith ("<preferences><main_window state=\"226 392 830 280\"/></preferences>");
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil (heard, 20000));
    stop();
    const auto place = mainWindowStateInFile();
    const auto client = CWindowPlacement::read (place)->bounds;

    int tried = 0;

    for (const auto* state : { "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN" })
    {
        if (! x11WindowManagerSupports (state))
            continue;

        SCOPED_TRACE (state);
        ++tried;
        startWith ("<preferences><main_window state=\"" + place + "\"/></preferences>");
        ASSERT_TRUE (testsupport::pumpUntil (heard, 20000));
        EXPECT_EQ (onServer, client);

        askX11WindowManagerToChangeState (handleOf(), state, true);
        ASSERT_TRUE (waitForX11WindowManager());
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return heard() && hasX11WindowState (handleOf(), state) && onServer != client; }, 20000))
            << onServer.toString();
        stop();
        EXPECT_EQ (mainWindowStateInFile(), place);

        startWith ("<preferences><main_window state=\"" + place + "\"/></preferences>");
        ASSERT_TRUE (testsupport::pumpUntil (heard, 20000));
        EXPECT_EQ (onServer, client);
        EXPECT_FALSE (hasX11WindowState (handleOf(), state));
        stop();
    }

    if (tried == 0)
        GTEST_SKIP() << "the window manager keeps none of these states";
}

TEST_F (PreferencesFile, AQuitAsSoonAsTheWindowIsUpKeepsItsPlace)
{
    // Before the window manager has shown the window, the place kept is the one it was put
    // at, and a zoom asked for and not done yet is kept too; a window manager that keeps no
    // zoom (twm) does none.
    ignoreX11Errors();
    const bool zooms = x11WindowManagerSupports ("_NET_WM_STATE_MAXIMIZED_VERT");

    for (auto* state : { "226 392 830 280 frame 20 1 5 1", "fs 226 392 830 280 frame 20 1 5 1", "226 392 830 280" })
    {
        startWith (juce::String ("<preferences><main_window state=\"") + state + "\"/></preferences>");
        stop();
        const auto kept = CWindowPlacement::read (mainWindowStateInFile());
        ASSERT_TRUE (kept.has_value()) << mainWindowStateInFile();
        EXPECT_EQ (kept->bounds, CWindowPlacement::read (state)->bounds) << state << " -> " << mainWindowStateInFile();
        EXPECT_EQ (kept->fullScreen, zooms && CWindowPlacement::read (state)->fullScreen) << state << " -> " << mainWindowStateInFile();
    }
}

TEST_F (PreferencesFile, TheMainWindowOpensWhereTheFileSays)
{
    startWith ("<preferences><main_window state=\"140 150 940 320\"/></preferences>");
    auto* window = app->getMainWindow();
    EXPECT_EQ (window->getWidth(), 940);
    EXPECT_EQ (window->getHeight(), 320);
    EXPECT_NEAR (window->getX(), 140, 40);
    EXPECT_NEAR (window->getY(), 150, 40);
}
