#include "app/AppTestSupport.h"

#include <csignal>
#include <regex>
#include <string>
#include <unistd.h>

// The command table, the menus and quitting.

using namespace apptest;

namespace
{
class Commands : public AppTest
{
protected:
    void SetUp() override { start(); }

    juce::ApplicationCommandInfo infoOf (int id)
    {
        juce::ApplicationCommandInfo info (id);
        app->getCommandInfo (id, info);
        return info;
    }

    /** The ids active now, as "1 2 3". */
    juce::String activeIds()
    {
        juce::Array<juce::CommandID> ids;
        app->getAllCommands (ids);
        juce::StringArray active;
        for (auto id : ids)
            if (isActive (id))
                active.add (juce::String (id));
        return active.joinIntoString (" ");
    }

    /** A menu's items: command ids, "-" for separators, "[name]" for submenus. */
    static juce::String itemsOf (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            auto& item = it.getItem();
            items.add (item.isSeparator ? juce::String ("-")
                       : item.subMenu != nullptr ? "[" + item.text + "]"
                                                 : juce::String (item.itemID));
        }
        return items.joinIntoString (" ");
    }
};

const auto command = juce::ModifierKeys::commandModifier;
const auto shiftCommand = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
} // namespace

TEST_F (Commands, TableOfNamesKeysAndOrder)
{
    const struct { int id; const char* name; juce::KeyPress key; } table[] = {
        { 1, "About Solewise", {} },
        { 2, "Tooltips", {} },
        { 3, "Online help", {} },
        { 4, "Save As Default", {} },
        { 4097, "Quit", juce::KeyPress ('q', command, 0) },
        { 10, "New", juce::KeyPress ('n', command, 0) },
        { 11, "Open...", juce::KeyPress ('o', command, 0) },
        { 12, "Merge...", {} },
        { 13, "Save", juce::KeyPress ('s', command, 0) },
        { 14, "Save As...", juce::KeyPress ('s', shiftCommand, 0) },
        { 15, "Extract Examples...", {} },
        { 18, "Preferences...", juce::KeyPress (',', command, 0) },
        { 19, "Editor...", juce::KeyPress ('k', command, 0) },
        { 16, "Minimize", juce::KeyPress ('m', command, 0) },
        { 17, "Zoom", {} },
    };

    juce::Array<juce::CommandID> ids;
    app->getAllCommands (ids);
    ASSERT_EQ (ids.size(), (int) std::size (table));

    for (size_t i = 0; i < std::size (table); ++i)
    {
        const auto& row = table[i];
        EXPECT_EQ (ids[(int) i], row.id);

        const auto info = infoOf (row.id);
        EXPECT_EQ (info.shortName, row.name) << row.id;
        EXPECT_EQ (info.categoryName, "Application") << row.id;

        if (row.key.isValid())
        {
            ASSERT_EQ (info.defaultKeypresses.size(), 1) << row.id;
            EXPECT_EQ (info.defaultKeypresses[0], row.key) << row.id;
        }
        else
        {
            EXPECT_TRUE (info.defaultKeypresses.isEmpty()) << row.id;
        }
    }

    EXPECT_EQ (infoOf (1).description, "Shows information about the Solewise application");
    EXPECT_EQ (infoOf (10).description, "Creates a new Solewise document");
    EXPECT_EQ (infoOf (4097).description, "Quits Solewise.");

    // The keys reach the commands while the main window has the focus.
    EXPECT_EQ (app->getCommandManager()->getKeyMappings()->findCommandForKeyPress (juce::KeyPress ('s', shiftCommand, 0)),
               SwApplication::saveAsCommand);
}

TEST_F (Commands, EnablingFollowsTheMenuLockTheDocumentAndTheWindow)
{
    // Save needs changes; everything else is there but the online help: the program has no
    // web pages.
    EXPECT_EQ (activeIds(), "1 2 4 4097 10 11 12 14 15 18 19 16 17");

    app->documentChanged();
    EXPECT_EQ (activeIds(), "1 2 4 4097 10 11 12 13 14 15 18 19 16 17");

    {
        // Under a dialog only what cannot touch the document stays.
        CStMenuLock dialog;
        EXPECT_EQ (activeIds(), "1 2 4097");

        CStMenuLock messageBox;
        EXPECT_EQ (activeIds(), "1 2 4097");
    }
    EXPECT_EQ (activeIds(), "1 2 4 4097 10 11 12 13 14 15 18 19 16 17");

    // An application with a help page has the command, under a dialog too.
    app->onlineHelpAddress = "file:///usr/share/doc/help.html";
    EXPECT_TRUE (isActive (CApplication::onlineHelpCommand));
    {
        CStMenuLock dialog;
        EXPECT_EQ (activeIds(), "1 2 3 4097");
    }
    app->onlineHelpAddress = {};
    EXPECT_FALSE (isActive (CApplication::onlineHelpCommand));

    // A minimised window can be neither minimised nor zoomed.
    auto* window = app->getMainWindow();
    window->setMinimised (true);
    if (! testsupport::pumpUntil ([&] { return window->isMinimised(); }, 3000))
        GTEST_SKIP() << "the display has no window manager that minimises windows";
    EXPECT_FALSE (isActive (SwApplication::minimizeCommand));
    EXPECT_FALSE (isActive (SwApplication::zoomCommand));
    window->setMinimised (false);
}

TEST_F (Commands, MenusHoldTheirCommandsAndTheRecentFiles)
{
    EXPECT_EQ (app->getMenuBarNames(), juce::StringArray ({ "File", "Edit", "Window", "Help" }));
    EXPECT_EQ (itemsOf (app->getMenuForIndex (0, "File")), "10 11 [Open Recent] - 13 14 - 4 - 12 15 - 4097");
    EXPECT_EQ (itemsOf (app->getMenuForIndex (1, "Edit")), "19 - 18");
    EXPECT_EQ (itemsOf (app->getMenuForIndex (2, "Window")), "16 17");
    EXPECT_EQ (itemsOf (app->getMenuForIndex (3, "Help")), "1");

    // Recent files: names only, those gone left out, each id staying 101 + its place in the list.
    const auto kept = writeDocument ("kept.slw", { "K" });
    const auto gone = file ("gone.slw");
    const auto newest = writeDocument ("newest.slw", { "N" });
    for (auto& f : { kept, gone, newest })
        app->getRecentFiles()->addFile (f);

    auto findRecent = [] (const juce::PopupMenu& menu) -> const juce::PopupMenu::Item*
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                return &it.getItem();
        return nullptr;
    };

    auto fileMenu = app->getMenuForIndex (0, "File");
    const auto* recent = findRecent (fileMenu);
    ASSERT_NE (recent, nullptr);
    EXPECT_TRUE (recent->isEnabled);
    EXPECT_EQ (itemsOf (*recent->subMenu), "101 103");
    juce::PopupMenu::MenuItemIterator first (*recent->subMenu);
    ASSERT_TRUE (first.next());
    EXPECT_EQ (first.getItem().text, "newest.slw");

    CStMenuLock dialog;
    fileMenu = app->getMenuForIndex (0, "File");
    recent = findRecent (fileMenu);
    ASSERT_NE (recent, nullptr);
    EXPECT_FALSE (recent->isEnabled);
}

TEST_F (Commands, EveryMenuPathTheReadmeGivesLeadsToItsItem)
{
    const auto readme = juce::File (SOLEWISE_README_PATH).loadFileAsString().toStdString();
    ASSERT_FALSE (readme.empty());

    // "Edit > Editor...": a menu of the bar, then an item's text as the menu shows it.
    const std::regex path (R"(\b([A-Z][a-z]+) > ([A-Z][A-Za-z ]*[a-z](\.\.\.)?))");
    int paths = 0;
    for (std::sregex_iterator it (readme.begin(), readme.end(), path), end; it != end; ++it, ++paths)
    {
        const juce::String menuName ((*it)[1].str()), itemText ((*it)[2].str());
        SCOPED_TRACE ((menuName + " > " + itemText).toStdString());

        const int index = app->getMenuBarNames().indexOf (menuName);
        ASSERT_GE (index, 0) << "no such menu";

        bool found = false;
        const auto menu = app->getMenuForIndex (index, menuName);
        for (juce::PopupMenu::MenuItemIterator item (menu); item.next();)
            found = found || item.getItem().text == itemText;
        EXPECT_TRUE (found) << "no such item in the menu";
    }
    EXPECT_GE (paths, 2); // the editor's and the preferences'
}

TEST_F (Commands, QuitIsIgnoredWhileADialogIsOpen)
{
    app->documentChanged();
    {
        CStMenuLock editorRunning;
        app->systemRequestedQuit();
        EXPECT_TRUE (invoke (CApplication::quitCommand)); // Quit stays active, the request is ignored
        app->getMainWindow()->closeButtonPressed();
    }

    EXPECT_FALSE (app->quitRequested);
    EXPECT_EQ (questions.kinds(), "");
}

TEST_F (Commands, QuitWithAChangedDocumentAsksFirst)
{
    // Nothing changed: straight out.
    ASSERT_TRUE (invoke (CApplication::quitCommand));
    EXPECT_TRUE (app->quitRequested);
    EXPECT_EQ (questions.kinds(), "");

    // Changed: Cancel keeps the program running, whichever way the quit came.
    app->quitRequested = false;
    app->documentChanged();
    questions.answerSave (CUserQuestions::SaveAnswer::cancel);
    questions.answerSave (CUserQuestions::SaveAnswer::cancel);
    ASSERT_TRUE (invoke (CApplication::quitCommand));
    app->getMainWindow()->closeButtonPressed();
    EXPECT_FALSE (app->quitRequested);
    EXPECT_EQ (questions.kinds(), "saveChanges, saveChanges");
    EXPECT_EQ (questions.asked[0].message, "Do you want to save the changes to \"Untitled\"?");

    // Save, and the chooser cancelled: still running, nothing lost.
    questions.answerSave (CUserQuestions::SaveAnswer::save);
    app->systemRequestedQuit();
    EXPECT_FALSE (app->quitRequested);
    EXPECT_TRUE (document().hasChangedSinceSaved());

    // Save to a file: then it quits.
    questions.answerSave (CUserQuestions::SaveAnswer::save);
    questions.answerFile (file ("last.slw"));
    app->systemRequestedQuit();
    EXPECT_TRUE (app->quitRequested);
    EXPECT_TRUE (file ("last.slw").existsAsFile());
}

TEST_F (Commands, ASignalToEndTheProgramQuitsWithoutAskingWhateverIsOpen)
{
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
    {
        start(); // each run takes a signal once; a second one would end the process
        questions.asked.clear();
        const auto document = writeDocument ("kept.slw", { "A" });
        const auto before = document.loadFileAsString();
        app->openDocument (document.getFullPathName());
        ASSERT_EQ (patchNames(), juce::StringArray ("A"));
        app->documentChanged();

        {
            // A dialog is open: the user's Quit would be ignored, a logout is not.
            CStMenuLock dialogOpen;
            // Sent to the process, as from outside: every thread blocks it, and the
            // application's own thread takes it.
            ASSERT_EQ (0, ::kill (::getpid(), signal));

            const auto deadline = juce::Time::getMillisecondCounter() + 10000;
            while (! app->quitRequested && juce::Time::getMillisecondCounter() < deadline)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        EXPECT_TRUE (app->quitRequested) << "signal " << signal;
        // Nobody may be there to answer: the changed document is neither asked about nor saved.
        EXPECT_EQ (questions.kinds(), "") << signal;
        EXPECT_TRUE (app->getDocument()->hasChangedSinceSaved());
        EXPECT_EQ (document.loadFileAsString(), before);

        // The end of the run writes the preferences, as at Quit.
        preferencesFile().deleteFile();
        stop();
        EXPECT_TRUE (preferencesFile().loadFileAsString().contains (document.getFullPathName())) << signal;
    }
}
