#include "app/PreferencesFileFixture.h"

#include "editor/SwEditor.h"
#include "prefs/SwPrefsDlg.h"
#include "support/FifoReleaser.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The preferences file: what shutdown writes, and what start-up makes of it.

using namespace apptest;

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
