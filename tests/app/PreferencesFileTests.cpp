#include "app/AppTestSupport.h"

#include "editor/SwEditor.h"
#include "framework/windows/CWindowPlacement.h"
#include "prefs/SwPrefsDlg.h"
#include "support/FifoReleaser.h"
#include "support/X11Errors.h"
#include "support/X11PagerRequests.h"
#include "support/X11ProgramRequests.h"
#include "support/X11WindowState.h"

#include <atomic>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The preferences file: what shutdown writes, and what start-up makes of it.

using namespace apptest;

namespace
{
class PreferencesFile : public AppTest
{
protected:
    ~PreferencesFile() override
    {
        SwEditor::windowState = {};
        SwPrefsDlg::windowState = {};
    }

    /** Starts with a preferences file of this content (below the XML header). */
    void startWith (const juce::String& content)
    {
        stop(); // which writes the file of the run before
        settingsFolder().createDirectory();
        ASSERT_TRUE (preferencesFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + content));
        start();
    }

    /** Every learnt code, as "fs1=1 ... ep2=135". */
    static juce::String codes()
    {
        juce::StringArray all;
        for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
            all.add (SwEngine::getMidiCodeAttribute (id) + "=" + juce::String (SwEngine::getInstance (false)->getMidiCode (id)));
        return all.joinIntoString (" ");
    }

    juce::File damagedFile() const { return settingsFolder().getChildFile ("preferences.xml.bad"); }

    static juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

    /** JUCE compares two empty blocks through a null pointer. */
    static bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
    }

    juce::String mainWindowStateInFile() const
    {
        const auto root = juce::parseXML (preferencesFile());
        const auto* element = root != nullptr ? root->getChildByName ("main_window") : nullptr;
        return element != nullptr ? element->getStringAttribute ("state") : juce::String ("(none)");
    }

    static juce::String withoutMainWindow (const juce::String& text)
    {
        juce::StringArray lines;
        lines.addTokens (text, "\n", {});
        for (int i = lines.size(); --i >= 0;)
            if (lines[i].contains ("<main_window "))
                lines.remove (i);
        return lines.joinIntoString ("\n");
    }

    /** A new engine's codes: footswitch n plays note n, the pedals send controllers 1 and 7. */
    static constexpr const char* engineDefaults = "fs1=1 fs2=2 fs3=3 fs4=4 fs5=5 fs6=6 fs7=7 fs8=8 fs9=9 fs10=10 ep1=129 ep2=135";
};
} // namespace

TEST_F (PreferencesFile, ShutdownWritesEveryValueInItsPlaceAndStartUpRestoresThem)
{
    start();
    auto& e = engine();

    // Codes the engine's defaults would get in the way of, none, and a pedal's code.
    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastPedalId; ++id)
        e.setMidiCode (id, SwEngine::noMidiCode);
    e.setMidiCode (1, 2);
    e.setMidiCode (2, 1);
    for (int id = 4; id <= 10; ++id)
        e.setMidiCode (id, 60 + id);
    e.setMidiCode (12, 20);

    e.setMidiInput ("FCB1010", 16);
    e.fcbOutputDevice = "FCB1010 Out";
    e.setReferenceBank (3);
    ASSERT_TRUE (invoke (CApplication::tooltipsCommand));

    const auto first = file ("a.slw"), second = file ("b.slw");
    app->getRecentFiles()->addFile (first);
    app->getRecentFiles()->addFile (second);

    SwEditor::windowState = "10 20 1164 670";
    SwPrefsDlg::windowState = "30 40 650 420";
    app->getMainWindow()->setSize (900, 300);

    stop();

    // Where a window manager puts the frame is its own business: the main window's state is
    // whatever the window reported, and its size is what it was given.
    const auto mainState = mainWindowStateInFile();
    EXPECT_TRUE (mainState.matchesWildcard ("* * 900 300*", false)) << mainState;

    const juce::String expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "\r\n"
        "<preferences version=\"2.0.1\">\r\n"
        "  <recent_files>" + second.getFullPathName() + "\n" + first.getFullPathName() + "</recent_files>\r\n"
        "  <tooltips visible=\"1\"/>\r\n"
        "  <midi_in device=\"FCB1010\" fcb_out_device=\"FCB1010 Out\" channel=\"16\" refbank=\"3\"\r\n"
        "           fs1=\"2\" fs2=\"1\" fs3=\"-1000\" fs4=\"64\" fs5=\"65\" fs6=\"66\" fs7=\"67\"\r\n"
        "           fs8=\"68\" fs9=\"69\" fs10=\"70\" ep1=\"-1000\" ep2=\"148\"/>\r\n"
        "  <main_window state=\"" + mainState + "\"/>\r\n"
        "  <patches_dlg state=\"10 20 1164 670\"/>\r\n"
        "  <prefs_dlg state=\"30 40 650 420\"/>\r\n"
        "</preferences>\r\n";
    EXPECT_EQ (preferencesFile().loadFileAsString(), expected);

    SwEditor::windowState = {};
    SwPrefsDlg::windowState = {};
    start();

    EXPECT_EQ (codes(), "fs1=2 fs2=1 fs3=-1000 fs4=64 fs5=65 fs6=66 fs7=67 fs8=68 fs9=69 fs10=70 ep1=-1000 ep2=148");
    // "None" is no code at all, not a code that reads -1000.
    EXPECT_EQ (engine().learnedCodes.count ((juce::int16) SwEngine::noMidiCode), 0u);
    EXPECT_EQ (engine().midiInputDevice, "FCB1010");
    EXPECT_EQ (engine().midiChannel, 16);
    EXPECT_EQ (engine().fcbOutputDevice, "FCB1010 Out");
    EXPECT_EQ (engine().referenceBank, 3);
    EXPECT_TRUE (app->areTooltipsVisible());
    ASSERT_EQ (app->getRecentFiles()->getNumFiles(), 2);
    EXPECT_EQ (app->getRecentFiles()->getFile (0), second);
    EXPECT_EQ (app->getRecentFiles()->getFile (1), first);
    EXPECT_EQ (SwEditor::windowState, "10 20 1164 670");
    EXPECT_EQ (SwPrefsDlg::windowState, "30 40 650 420");
    // Within the frame that the window manager may or may not have reported yet.
    EXPECT_NEAR (app->getMainWindow()->getWidth(), 900, 30);
    EXPECT_NEAR (app->getMainWindow()->getHeight(), 300, 30);

    // And once more: nothing drifts from one run to the next.
    const auto written = withoutMainWindow (preferencesFile().loadFileAsString());
    stop();
    EXPECT_EQ (withoutMainWindow (preferencesFile().loadFileAsString()), written);
}

TEST_F (PreferencesFile, EveryRecentFileReadsBackAsItWasOrIsLeftOut)
{
    // Paths as a file system may hold them; those that cannot come back as they are must not
    // come back as something else (two paths, a cut one) nor spoil the rest of the file. A
    // round holds no more paths than the list keeps.
    struct Round
    {
        std::vector<const char*> storableUtf8, unstorableUtf8;
    };

    const Round rounds[] = {
        { {
              "/music/live set.slw",
              "/music/a&b <c> \"d\" 'e'.slw",
              "/music/\tindented.slw",
              "/music/trailing space.slw ",
              "/music/caf\xc3\xa9 \xf0\x9d\x84\x9e.slw",
              "/music/]]>.slw",
          },
          {
              "/music/two\nlines.slw",
              "/music/carriage\rreturn.slw",
              "/music/crlf\r\n.slw",
              "/music/bell\x07.slw",
          } },
        // Characters XML carries as references: DEL and the C1 controls, the next line
        // (U+0085) among them, which is no line break to the list. Not so the other controls
        // below U+0020, nor U+FFFE and U+FFFF.
        { {
              "/music/delete\x7f.slw",
              "/music/c1 \xc2\x80 \xc2\x85 \xc2\x9f.slw",
          },
          {
              "/music/escape\x1b.slw",
              "/music/unit separator\x1f.slw",
              "/music/\xef\xbf\xbe.slw",
              "/music/\xef\xbf\xbf.slw",
          } },
    };

    for (const auto& round : rounds)
    {
        juce::StringArray storable, unstorable;
        for (const auto* path : round.storableUtf8)
            storable.add (juce::String::fromUTF8 (path));
        for (const auto* path : round.unstorableUtf8)
            unstorable.add (juce::String::fromUTF8 (path));

        start();
        auto* recent = app->getRecentFiles();
        recent->clear();

        // Most recent first, the unstorable ones among the others.
        juce::StringArray all;
        for (int i = 0; i < juce::jmax (storable.size(), unstorable.size()); ++i)
            for (const auto* list : { &storable, &unstorable })
                if (i < list->size())
                    all.add ((*list)[i]);

        ASSERT_LE (all.size(), recent->getMaxNumberOfItems());
        for (int i = all.size(); --i >= 0;)
            recent->addFile (juce::File (all[i]));
        ASSERT_EQ (recent->getAllFilenames(), all);

        stop();
        start();

        juce::StringArray expected;
        for (const auto& path : all)
            if (! unstorable.contains (path))
                expected.add (path);

        EXPECT_EQ (app->getRecentFiles()->getAllFilenames().joinIntoString ("|"), expected.joinIntoString ("|"));
        EXPECT_TRUE (questions.messages().isEmpty()) << questions.messages().joinIntoString ("\n");
    }
}

TEST_F (PreferencesFile, APathThatCannotBeStoredNeverTakesAGoodRecentFilesPlace)
{
    start();
    auto* recent = app->getRecentFiles();
    recent->clear();

    juce::StringArray good;
    for (int i = 0; i < recent->getMaxNumberOfItems(); ++i)
        good.insert (0, writeDocument ("set " + juce::String (i) + ".slw", { "A" }).getFullPathName());
    for (int i = good.size(); --i >= 0;)
        recent->addFile (juce::File (good[i]));
    ASSERT_EQ (recent->getAllFilenames(), good);

    // Opened as any document; the preferences file keeps one path per line.
    const auto twoLines = writeDocument ("two\nlines.slw", { "B" });
    ASSERT_TRUE (twoLines.existsAsFile());
    app->openDocument (twoLines.getFullPathName());
    ASSERT_EQ (patchNames(), juce::StringArray ("B"));

    EXPECT_EQ (recent->getAllFilenames().joinIntoString ("|"), good.joinIntoString ("|"));
    stop();
    start();
    EXPECT_EQ (app->getRecentFiles()->getAllFilenames().joinIntoString ("|"), good.joinIntoString ("|"));
}

TEST_F (PreferencesFile, WithoutAFileTheProgramStartsWithItsOwnSettings)
{
    start();

    EXPECT_EQ (codes(), engineDefaults);
    EXPECT_EQ (engine().referenceBank, 0);
    EXPECT_EQ (engine().fcbOutputDevice, "");
    EXPECT_EQ (engine().midiInputDevice, "");
    EXPECT_EQ (engine().midiChannel, 1);
    EXPECT_FALSE (app->areTooltipsVisible());
    EXPECT_EQ (app->getRecentFiles()->getNumFiles(), 0);
    EXPECT_EQ (app->getMainWindow()->getWidth(), SwWindow::minimumWidth);

    // Shutdown makes the file.
    stop();
    EXPECT_TRUE (preferencesFile().existsAsFile());
}

TEST_F (PreferencesFile, WhatTheFileLacksKeepsTheEnginesOwnValues)
{
    // No "midi_in" at all: the pedalboard stays learnt as the engine has it.
    startWith ("<preferences version=\"2.0.1\"><tooltips visible=\"0\"/></preferences>");
    EXPECT_EQ (codes(), engineDefaults);
    EXPECT_EQ (engine().referenceBank, 0);
    EXPECT_EQ (engine().midiChannel, 1);

    // Some attributes only: those are taken, the rest stays.
    startWith ("<preferences><midi_in device=\"Pedals\" FS1=\"40\" ep2=\"-1000\" refbank=\"10\"/></preferences>");
    EXPECT_EQ (codes(), "fs1=40 fs2=2 fs3=3 fs4=4 fs5=5 fs6=6 fs7=7 fs8=8 fs9=9 fs10=10 ep1=129 ep2=-1000");
    EXPECT_EQ (engine().midiInputDevice, "Pedals");
    EXPECT_EQ (engine().referenceBank, SwEngine::allBanks);
}

TEST_F (PreferencesFile, ChannelIsKeptWithinOneToSixteen)
{
    const struct { const char* attribute; int channel; } cases[] = {
        { "channel=\"0\"", 1 }, { "channel=\"1\"", 1 }, { "channel=\"16\"", 16 },
        { "channel=\"17\"", 16 }, { "", 1 }, { "channel=\"seven\"", 1 },
    };

    for (auto& c : cases)
    {
        startWith (juce::String ("<preferences><midi_in device=\"FCB1010\" ") + c.attribute + "/></preferences>");
        EXPECT_EQ (engine().midiChannel, c.channel) << c.attribute;
    }
}

TEST_F (PreferencesFile, NumbersOutOfTheirFieldsRangeKeepTheEnginesOwnValues)
{
    // A learnt code is a note (footswitches) or 128 + a controller (pedals), or -1000 for none;
    // nothing wraps, and the pedal's offset is never taken from a number that cannot hold it.
    startWith ("<preferences><midi_in ep1=\"-2147483648\" ep2=\"2147483647\" fs1=\"4294967297\" fs2=\"128\" "
               "fs3=\"-1\" fs4=\"x\" fs5=\"-999\" fs6=\"99999999999999999999\" fs7=\"127\" fs8=\"-1000\" "
               "refbank=\"266\" channel=\"4294967297\"/></preferences>");
    EXPECT_EQ (codes(), "fs1=1 fs2=2 fs3=3 fs4=4 fs5=5 fs6=6 fs7=127 fs8=-1000 fs9=9 fs10=10 ep1=129 ep2=135");
    EXPECT_EQ (engine().referenceBank, 0);
    EXPECT_EQ (engine().midiChannel, 1);

    startWith ("<preferences><midi_in ep1=\"127\" ep2=\"256\" refbank=\"-1\" channel=\"256\"/></preferences>");
    EXPECT_EQ (codes(), engineDefaults);
    EXPECT_EQ (engine().referenceBank, 0);
    EXPECT_EQ (engine().midiChannel, 1);

    startWith ("<preferences><midi_in ep1=\"128\" ep2=\"255\" refbank=\" 10 \" channel=\"+5\"/></preferences>");
    EXPECT_EQ (codes(), "fs1=1 fs2=2 fs3=3 fs4=4 fs5=5 fs6=6 fs7=7 fs8=8 fs9=9 fs10=10 ep1=128 ep2=255");
    EXPECT_EQ (engine().referenceBank, SwEngine::allBanks);
    EXPECT_EQ (engine().midiChannel, 5);
}

TEST_F (PreferencesFile, OneByteThatIsNoUtf8LeavesTheOtherNamesAsTheyAre)
{
    // A device name in UTF-8 beside a stray byte of another encoding (a hand edit): the name
    // stays as it is, the stray byte reads as U+FFFD, and the file is not taken for damaged.
    stop();
    settingsFolder().createDirectory();
    const char bytes[] = "\xef\xbb\xbf<preferences><midi_in device=\"Caf\xc3\xa9\" fcb_out_device=\"Out\xe9\"/></preferences>";
    ASSERT_TRUE (preferencesFile().replaceWithData (bytes, sizeof (bytes) - 1));
    start();

    EXPECT_EQ (engine().midiInputDevice, juce::String::fromUTF8 ("Caf\xc3\xa9"));
    EXPECT_EQ (engine().fcbOutputDevice, juce::String::fromUTF8 ("Out\xef\xbf\xbd"));
    EXPECT_FALSE (damagedFile().exists());
}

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
    const auto handleOf = [&] { return app->getMainWindow()->getPeer()->getNativeHandle(); };
    juce::Rectangle<int> onServer;
    const auto shown = [&] {
        bool held = false;
        onServer = getX11ClientArea (handleOf(), held);
        return held && keeper().isPlaced() && app->getMainWindow()->getScreenBounds() == onServer;
    };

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
    const auto handleOf = [&] { return app->getMainWindow()->getPeer()->getNativeHandle(); };
    juce::Rectangle<int> onServer;
    // Shown unzoomed where the program has heard it is.
    const auto settled = [&] {
        bool held = false;
        onServer = getX11ClientArea (handleOf(), held);
        return held && ! isX11WindowMaximised (handleOf()) && app->getMainWindow()->getPlaceKeeper().isPlaced()
            && app->getMainWindow()->getScreenBounds() == onServer;
    };
    // Zoomed, and the program has heard of it.
    const auto zoomed = [&] {
        bool held = false;
        onServer = getX11ClientArea (handleOf(), held);
        return held && isX11WindowMaximised (handleOf()) && onServer.getWidth() > SwWindow::minimumWidth
            && app->getMainWindow()->getScreenBounds() == onServer;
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
        // again, and the zoom taken back: the window is where it was.
        const auto zoomLetGoPaintedAndBack = [&] {
            zoom (true);
            ASSERT_TRUE (testsupport::pumpUntil (zoomed, 20000));
            const auto zoomedAt = juce::Time::getMillisecondCounter();
            testsupport::pumpUntil ([&] { return juce::Time::getMillisecondCounter() - zoomedAt > 3500; }, 10000);
            RecordedX11Moves moves;
            app->getMainWindow()->repaint();
            app->getMainWindow()->getPeer()->performAnyPendingRepaintsNow();

            // JUCE asked for its idea of the place again, and nothing went out.
            EXPECT_FALSE (moves.askedByJuceFor (handleOf()).empty());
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
    const auto handleOf = [&] { return app->getMainWindow()->getPeer()->getNativeHandle(); };
    juce::Rectangle<int> onServer;
    // Shown where the program has heard it is.
    const auto heard = [&] {
        bool held = false;
        onServer = getX11ClientArea (handleOf(), held);
        return held && app->getMainWindow()->getPlaceKeeper().isPlaced() && app->getMainWindow()->getScreenBounds() == onServer;
    };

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
            ASSERT_TRUE (testsupport::pumpUntil ([&] { return heard() && onServer == to; }, 20000)) << onServer.toString();

            const auto kept = CWindowPlacement::read (app->getMainWindow()->getPlaceState());
            ASSERT_TRUE (kept.has_value());
            EXPECT_EQ (kept->bounds, to) << kept->bounds.toString();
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
    const auto handleOf = [&] { return app->getMainWindow()->getPeer()->getNativeHandle(); };
    juce::Rectangle<int> onServer;
    const auto heard = [&] {
        bool held = false;
        onServer = getX11ClientArea (handleOf(), held);
        return held && app->getMainWindow()->getPlaceKeeper().isPlaced() && app->getMainWindow()->getScreenBounds() == onServer;
    };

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

TEST_F (PreferencesFile, TooltipsShowOnlyForTheIntegerOne)
{
    const struct { const char* element; bool visible; } cases[] = {
        { "<tooltips visible=\"1\"/>", true },
        { "<tooltips VISIBLE=\"1\"/>", true },
        { "<tooltips visible=\"2\"/>", false },
        { "<tooltips visible=\"yes\"/>", false },
        { "<tooltips visible=\"0\"/>", false },
        { "<tooltips/>", false },
        { "", false },
        // Found ignoring case, but its value is filed under the tag as written.
        { "<Tooltips visible=\"1\"/>", false },
        // Only the first of two counts.
        { "<tooltips visible=\"0\"/><tooltips visible=\"1\"/>", false },
    };

    for (auto& c : cases)
    {
        startWith (juce::String ("<preferences>") + c.element + "</preferences>");
        EXPECT_EQ (app->areTooltipsVisible(), c.visible) << c.element;
    }
}

TEST_F (PreferencesFile, AnUnreadableFileIsKeptBesideItReportedOnceAndReplacedAtShutdown)
{
    const auto header = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    const auto deep = juce::String::repeatedString ("<x>", 200) + juce::String::repeatedString ("</x>", 200);
    static const char withNul[] = "<preferences>\0<midi_in fs1=\"60\"/></preferences>";
    static const char randomBytes[] = "\x89\xff\x01<\xfe\x80";
    const juce::MemoryBlock cases[] = {
        bytesOf (header + "<preferences><tooltips visible=\"1\"/>"),               // cut short
        bytesOf (header + "<!DOCTYPE p [<!ENTITY a \"b\">]><p/>"),                  // entities
        bytesOf (header),                                                           // no root
        bytesOf ({}),                                                               // empty
        juce::MemoryBlock (withNul, sizeof (withNul) - 1),                            // one NUL
        juce::MemoryBlock (randomBytes, sizeof (randomBytes) - 1),                    // random bytes
        bytesOf ("<preferences>" + deep + "<tooltips visible=\"1\"/></preferences>"), // deep unknown elements
        bytesOf (header + "<html><body>my notes</body></html>"),                     // XML of another kind
    };

    for (const auto& content : cases)
    {
        const auto shown = content.toString().quoted();
        stop();
        settingsFolder().createDirectory();
        ASSERT_TRUE (preferencesFile().deleteFile());
        ASSERT_TRUE (content.isEmpty() ? preferencesFile().create().wasOk()
                                       : preferencesFile().replaceWithData (content.getData(), content.getSize()));
        ASSERT_TRUE (damagedFile().replaceWithText ("an older damaged file"));

        start();
        EXPECT_EQ (codes(), engineDefaults) << shown;
        EXPECT_FALSE (app->areTooltipsVisible()) << shown;
        EXPECT_EQ (questions.messages(), juce::StringArray ("Preferences: The preferences file cannot be read: "
                                                            + preferencesFile().getFullPathName().quoted() + ".\nIt is kept as "
                                                            + damagedFile().getFullPathName().quoted() + "."))
            << shown;

        juce::MemoryBlock kept;
        EXPECT_TRUE (damagedFile().loadFileAsData (kept));
        EXPECT_TRUE (sameBytes (kept, content)) << shown;

        stop();
        EXPECT_TRUE (preferencesFile().loadFileAsString().contains ("<midi_in")) << shown;

        // Said once: the next start finds the file written at shutdown.
        questions.asked.clear();
        start();
        EXPECT_TRUE (questions.messages().isEmpty()) << shown;
    }
}

TEST_F (PreferencesFile, AFileFarTooLargeIsMovedAsideWholeNotCopied)
{
    // No preferences file is this large: a copy would take as much time and disk as the file,
    // so the very file is kept aside, within its own folder (that of the file a link leads to).
    struct Case
    {
        const char* what;
        juce::int64 size;
        bool throughLink;
    };

    const Case cases[] = {
        { "just over the limit", CApplication::maxPreferencesSize + 1, false },
        { "2 GB", juce::int64 (2) << 30, false },
        { "behind a link", CApplication::maxPreferencesSize + 1, true },
    };

    for (const auto& c : cases)
    {
        stop();
        questions.asked.clear();
        settingsFolder().deleteRecursively();
        ASSERT_TRUE (settingsFolder().createDirectory());

        const auto real = c.throughLink ? file ("dotfiles/solewise.xml") : preferencesFile();
        ASSERT_TRUE (real.getParentDirectory().createDirectory());
        real.getSiblingFile (real.getFileName() + ".bad").deleteFile();
        if (c.throughLink)
        {
            ASSERT_EQ (0, ::symlink (real.getFullPathName().toRawUTF8(), preferencesFile().getFullPathName().toRawUTF8()));
        }

        // Sparse: it takes no room on the disk, unless it is copied.
        ASSERT_TRUE (real.replaceWithText ("<preferences>"));
        ASSERT_EQ (0, ::truncate (real.getFullPathName().toRawUTF8(), (off_t) c.size));
        struct stat before {};
        ASSERT_EQ (0, ::stat (real.getFullPathName().toRawUTF8(), &before));

        start();

        const auto kept = real.getSiblingFile (real.getFileName() + ".bad");
        EXPECT_EQ (questions.messages(), juce::StringArray ("Preferences: The preferences file cannot be read: "
                                                            + preferencesFile().getFullPathName().quoted() + ".\nIt is kept as "
                                                            + kept.getFullPathName().quoted() + "."))
            << c.what;

        struct stat after {};
        ASSERT_EQ (0, ::stat (kept.getFullPathName().toRawUTF8(), &after)) << c.what;
        EXPECT_EQ (after.st_ino, before.st_ino) << c.what << ": the file was copied, not moved";
        EXPECT_EQ (after.st_size, (off_t) c.size) << c.what;
        EXPECT_EQ (codes(), engineDefaults) << c.what;

        // Shutdown writes the preferences in its place, through the link where there is one.
        stop();
        EXPECT_EQ (preferencesFile().isSymbolicLink(), c.throughLink) << c.what;
        EXPECT_TRUE (real.loadFileAsString().contains ("<midi_in")) << c.what;
        EXPECT_EQ (real.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*.temp"), 0) << c.what;
        ASSERT_EQ (0, ::stat (kept.getFullPathName().toRawUTF8(), &after)) << c.what;
        EXPECT_EQ (after.st_ino, before.st_ino) << c.what;
    }
}

TEST_F (PreferencesFile, AFileFarTooLargeBehindLinkedFoldersIsMovedWhereTheSystemFindsIt)
{
    // The settings folder is reached through a linked folder, and the file through a relative
    // link that climbs out of it: "../" climbs from where the linked folder really is. An
    // unrelated file sits where the link's text would lead with the climb taken off the text.
    stop();
    questions.asked.clear();
    settingsFolder().deleteRecursively();
    ASSERT_TRUE (file ("real/settings").createDirectory());
    ASSERT_EQ (0, ::symlink ("real/settings", settingsFolder().getFullPathName().toRawUTF8()));
    ASSERT_EQ (0, ::symlink ("../data/preferences.xml", preferencesFile().getFullPathName().toRawUTF8()));

    const auto real = file ("real/data/preferences.xml");
    const auto unrelated = file ("data/preferences.xml");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    ASSERT_TRUE (unrelated.getParentDirectory().createDirectory());
    ASSERT_TRUE (unrelated.replaceWithText ("my own notes"));
    ASSERT_TRUE (real.replaceWithText ("<preferences>"));
    ASSERT_EQ (0, ::truncate (real.getFullPathName().toRawUTF8(), (off_t) CApplication::maxPreferencesSize + 1));
    struct stat before {};
    ASSERT_EQ (0, ::stat (real.getFullPathName().toRawUTF8(), &before));

    start();

    const auto kept = file ("real/data/preferences.xml.bad");
    EXPECT_EQ (questions.messages(), juce::StringArray ("Preferences: The preferences file cannot be read: "
                                                        + preferencesFile().getFullPathName().quoted() + ".\nIt is kept as "
                                                        + kept.getFullPathName().quoted() + "."));
    struct stat after {};
    ASSERT_EQ (0, ::stat (kept.getFullPathName().toRawUTF8(), &after));
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (unrelated.loadFileAsString(), "my own notes");
    EXPECT_FALSE (unrelated.getSiblingFile ("preferences.xml.bad").exists());

    // Shutdown writes the new file where the link leads; the large one stays aside, whole.
    stop();
    EXPECT_TRUE (preferencesFile().isSymbolicLink());
    EXPECT_TRUE (real.loadFileAsString().contains ("<midi_in"));
    EXPECT_EQ (unrelated.loadFileAsString(), "my own notes");
    ASSERT_EQ (0, ::stat (kept.getFullPathName().toRawUTF8(), &after));
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (after.st_size, before.st_size);
}

TEST_F (PreferencesFile, WhatIsNoRegularFileAtItsPlaceNeitherHangsStartUpNorIsReplaced)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };

    const Case cases[] = {
        { "a FIFO", [] (const juce::File& f) { ASSERT_EQ (0, ::mkfifo (f.getFullPathName().toRawUTF8(), 0600)); } },
        { "a link to /dev/zero", [] (const juce::File& f) { ASSERT_EQ (0, ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8())); } },
        { "a folder", [] (const juce::File& f) { ASSERT_TRUE (f.createDirectory()); } },
    };

    for (const auto& c : cases)
    {
        stop();
        questions.asked.clear();
        settingsFolder().deleteRecursively();
        ASSERT_TRUE (settingsFolder().createDirectory());
        c.make (preferencesFile());

        // Should start-up wait on the FIFO after all, a writer comes by after a while and lets
        // it go on, so that the test fails rather than hangs.
        const FifoReleaser releaser (preferencesFile(), 30000);
        const auto started = juce::Time::getMillisecondCounter();
        start();
        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 25000u) << c.what << " held up start-up";

        EXPECT_EQ (codes(), engineDefaults) << c.what;
        // The file itself is what is not regular, not its copy.
        const juce::StringArray startUpBox ("Preferences: The preferences file cannot be read: "
                                            + preferencesFile().getFullPathName().quoted()
                                            + ".\nIt is not a regular file, so it is left in its place, "
                                              "and the settings of this run will not be saved.");
        EXPECT_EQ (questions.messages(), startUpBox) << c.what;
        EXPECT_FALSE (damagedFile().exists()) << c.what;

        // A Quit writes nothing in its place, and says nothing more: start-up has said that
        // this run's settings will not be saved.
        ASSERT_TRUE (invoke (CApplication::quitCommand)) << c.what;
        EXPECT_TRUE (app->quitRequested) << c.what;
        EXPECT_EQ (questions.messages(), startUpBox) << c.what;
        EXPECT_EQ (questions.kinds(), "message") << c.what;
        stop();
        struct stat info {};
        ASSERT_EQ (0, ::lstat (preferencesFile().getFullPathName().toRawUTF8(), &info)) << c.what;
        EXPECT_FALSE (S_ISREG (info.st_mode)) << c.what;
    }
}

TEST_F (PreferencesFile, ALinkAndThePermissionsOfTheFileAreKept)
{
    const auto real = file ("dotfiles/solewise.xml");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    ASSERT_TRUE (real.replaceWithText ("<preferences><midi_in fs1=\"60\"/></preferences>"));
    ASSERT_EQ (0, ::chmod (real.getFullPathName().toRawUTF8(), 0600));
    ASSERT_TRUE (settingsFolder().createDirectory());
    ASSERT_EQ (0, ::symlink ("../dotfiles/solewise.xml", preferencesFile().getFullPathName().toRawUTF8()));

    start();
    EXPECT_EQ (engine().getMidiCode (1), 60);
    engine().setMidiCode (1, 61);
    stop();

    EXPECT_TRUE (preferencesFile().isSymbolicLink());
    EXPECT_TRUE (real.loadFileAsString().contains ("fs1=\"61\"")) << real.loadFileAsString();

    struct stat info {};
    ASSERT_EQ (0, ::stat (real.getFullPathName().toRawUTF8(), &info));
    EXPECT_EQ (info.st_mode & 07777, 0600u);
}

TEST_F (PreferencesFile, AFailedWriteAtQuitIsReported)
{
    startWith ("<preferences><midi_in fs1=\"60\"/></preferences>");
    ASSERT_EQ (0, ::chmod (preferencesFile().getFullPathName().toRawUTF8(), 0444));
    const auto before = preferencesFile().loadFileAsString();

    ASSERT_TRUE (invoke (CApplication::quitCommand));

    EXPECT_TRUE (app->quitRequested);
    EXPECT_EQ (questions.messages(), juce::StringArray ("Preferences: Unable to save the preferences to "
                                                        + preferencesFile().getFullPathName().quoted() + ": it is read-only."));
    EXPECT_EQ (preferencesFile().loadFileAsString(), before);
}

TEST_F (PreferencesFile, TooltipsCommandTogglesAndTheFileKeepsTheLastState)
{
    start();
    ASSERT_TRUE (invoke (CApplication::tooltipsCommand));
    EXPECT_TRUE (app->areTooltipsVisible());
    ASSERT_TRUE (invoke (CApplication::tooltipsCommand));
    EXPECT_FALSE (app->areTooltipsVisible());
    stop();

    EXPECT_TRUE (preferencesFile().loadFileAsString().contains ("<tooltips visible=\"0\"/>"));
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
