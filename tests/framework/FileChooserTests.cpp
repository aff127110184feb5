#include "framework/CUserQuestions.h"
#include "framework/windows/CX11QueueWatch.h"
#include "support/ModalDriver.h"
#include "support/TempFolder.h"
#include "support/X11PagerRequests.h"
#include "support/X11WindowState.h"

#include <gtest/gtest.h>

// The program's file and folder choosers as the user meets them: the real chooser box, on
// the display, worked with clicks and keys through its window.

namespace
{
template <typename Type>
Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& matches)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* typed = dynamic_cast<Type*> (child); typed != nullptr && matches (*typed))
            return typed;
        if (auto* found = findChild<Type> (*child, matches))
            return found;
    }
    return nullptr;
}

class FileChooserTest : public ::testing::Test
{
protected:
    enum class Chooser
    {
        open,
        save,
        folder
    };

    enum class Ending
    {
        clickTheButton,   // Open or Save
        returnInTheField,
        doubleClickTheHighlightedRow,
        clickTheHighlightedRowThenTheButton,
        returnInTheList // after a click in the list below its files
    };

    FileChooserTest()
    {
        for (auto* name : { "first.slw", "second.slw", "other/third.slw" })
        {
            const auto file = folder.getChildFile (name);
            file.getParentDirectory().createDirectory();
            file.replaceWithText ("<document/>");
        }
        for (auto* name : { "one", "two" })
            folder.getChildFile (name).createDirectory();
    }

    ~FileChooserTest() override { folder.deleteRecursively(); }

    static juce::FileChooserDialogBox* shownBox()
    {
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    }

    /** Whether the box's window has the keyboard focus, and the box one of its components.
        The window manager gives the focus to a new window, and may give it elsewhere for a
        moment when another window closes; while the box lacks it, the box asks for it as a
        click would. */
    static bool hasTheFocus (juce::FileChooserDialogBox* box)
    {
        auto* peer = box != nullptr && box->isShowing() ? box->getPeer() : nullptr;
        if (peer == nullptr)
            return false;
        if (! peer->isFocused())
        {
            // Through the window manager, as a click on the window's frame; now and then, not to flood it.
            static juce::uint32 lastAsked = 0;
            if (juce::Time::getMillisecondCounter() - lastAsked > 250)
            {
                lastAsked = juce::Time::getMillisecondCounter();
                box->toFront (true);
            }
            return false;
        }

        // The box may have missed the focus's coming while the window manager moved it about:
        // a click into the box gives it.
        if (! box->hasKeyboardFocus (true))
        {
            box->grabKeyboardFocus();
            return false;
        }
        return true;
    }

    static juce::FileBrowserComponent* browserOf (juce::FileChooserDialogBox& box)
    {
        return findChild<juce::FileBrowserComponent> (box, [] (auto&) { return true; });
    }

    /** The "file:" field: the browser's own text box (the path box's text is a label's). */
    static juce::TextEditor* nameFieldOf (juce::FileBrowserComponent& browser)
    {
        for (auto* child : browser.getChildren())
            if (auto* field = dynamic_cast<juce::TextEditor*> (child))
                return field;
        return nullptr;
    }

    static juce::FileListComponent* listOf (juce::FileBrowserComponent& browser)
    {
        return dynamic_cast<juce::FileListComponent*> (browser.getDisplayComponent());
    }

    /** The row showing that name; -1 until the list shows it. */
    static int rowOf (juce::FileListComponent& list, const juce::String& name)
    {
        auto& rows = *list.getModel();
        for (int row = 0; row < rows.getNumRows(); ++row)
            if (rows.getNameForRow (row) == name)
                return list.getComponentForRowNumber (row) != nullptr ? row : -1;
        return -1;
    }

    /** Clicks of the mouse's left button on a point of the target, through the box's window. */
    void click (juce::FileChooserDialogBox& box, juce::Component& target, juce::Point<int> inTarget, int clicks = 1)
    {
        auto* peer = box.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto at = box.getLocalPoint (&target, inTarget).toFloat();
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

        // Clicks of one gesture follow closely; another gesture comes long after.
        time += 2000;
        for (int i = 0; i < clicks; ++i, time += 20)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, left,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {},
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time + 5);
        }
    }

    void clickRow (juce::FileChooserDialogBox& box, const juce::String& name, int clicks = 1)
    {
        auto* list = listOf (*browserOf (box));
        const int row = rowOf (*list, name);
        ASSERT_GE (row, 0) << name;
        click (box, *list, list->getRowPosition (row, true).getCentre(), clicks);
    }

    /** A click into the field, which selects its text, then the keys of the text. A box
        whose field does not get the keys is closed at once. */
    void typeName (juce::FileChooserDialogBox& box, const juce::String& text)
    {
        auto* field = nameFieldOf (*browserOf (box));
        click (box, *field, field->getLocalBounds().getCentre());
        if (juce::Component::getCurrentlyFocusedComponent() != field)
        {
            ADD_FAILURE() << "the name field did not get the focus";
            box.exitModalState (0);
            return;
        }

        for (auto character : text)
            box.getPeer()->handleKeyPress (juce::KeyPress ((int) character, {}, character));
    }

    /** What the user does in the box: highlights a row when the case names one, types a name
        and ends as the case says; the file the chooser returns. */
    juce::File run (Chooser chooser, const juce::File& start, const juce::String& rowToHighlight,
                    const juce::String& typed, Ending ending)
    {
        const auto highlighted = rowToHighlight.isNotEmpty() ? folder.getChildFile (rowToHighlight)
                                 : start.existsAsFile()      ? start
                                                             : juce::File();
        const auto named = folder.getChildFile (typed);

        juce::String reached = "the box";
        bool highlightSeen = false;
        ModalDriver driver;
        driver.when ([&]
                     {
                         if (! hasTheFocus (shownBox()))
                             return false;

                         auto* list = listOf (*browserOf (*shownBox()));
                         return rowOf (*list, "one") >= 0 && (rowToHighlight.isEmpty() || rowOf (*list, rowToHighlight) >= 0);
                     },
                     [&] { reached = "the list"; })
            // The list highlights a file, and the field holds its name, before the user types
            // another. The user clicks the case's row, or the start file when the list highlighted
            // it and lost the highlight (it reads the folder again when the program comes to the
            // front).
            .when ([&]
                   {
                       auto* browser = browserOf (*shownBox());
                       if (browser->getHighlightedFile() != highlighted)
                       {
                           if ((rowToHighlight.isNotEmpty() || highlightSeen) && rowOf (*listOf (*browser), highlighted.getFileName()) >= 0)
                               clickRow (*shownBox(), highlighted.getFileName());
                           return false;
                       }
                       highlightSeen = true;
                       return browser->getSelectedFile (0) == highlighted;
                   },
                   [&]
                   {
                       reached = "the highlight";
                       typeName (*shownBox(), typed);
                   })
            // The name typed is in the field, which has the keys.
            .when ([&]
                   {
                       auto* box = shownBox();
                       if (! hasTheFocus (box))
                           return false;

                       // The box gives the focus to itself when its first focus event comes, which
                       // may come late: the user then clicks into the field again.
                       auto* field = nameFieldOf (*browserOf (*box));
                       if (! field->hasKeyboardFocus (false))
                       {
                           click (*box, *field, field->getLocalBounds().getCentre());
                           return false;
                       }
                       return browserOf (*box)->getSelectedFile (0) == named;
                   },
                   [&]
                   {
                       reached = "the name typed";
                       auto& box = *shownBox();
                       auto clickTheButton = [&]
                       {
                           auto* button = findChild<juce::TextButton> (box, [] (juce::TextButton& b)
                                                                        { return b.getButtonText() == "Open" || b.getButtonText() == "Save"; });
                           ASSERT_NE (button, nullptr);
                           click (box, *button, button->getLocalBounds().getCentre());
                       };

                       switch (ending)
                       {
                           case Ending::clickTheButton:
                               clickTheButton();
                               break;
                           case Ending::returnInTheField:
                               box.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
                               break;
                           case Ending::doubleClickTheHighlightedRow:
                               clickRow (box, highlighted.getFileName(), 2);
                               break;
                           case Ending::clickTheHighlightedRowThenTheButton:
                               clickRow (box, highlighted.getFileName());
                               clickTheButton();
                               break;
                           case Ending::returnInTheList:
                           {
                               auto* list = listOf (*browserOf (box));
                               click (box, *list, { list->getWidth() / 2, list->getHeight() - 10 });
                               box.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
                               break;
                           }
                       }
                   });
        driver.start();

        auto& questions = CUserQuestions::get();
        juce::File chosen;
        switch (chooser)
        {
            case Chooser::open:   chosen = questions.chooseFileToOpen ("Open", start, "*.slw"); break;
            case Chooser::save:   chosen = questions.chooseFileToSave ("Save", start, "*.slw", false); break;
            case Chooser::folder: chosen = questions.chooseFolder ("Folder", start); break;
        }

        EXPECT_FALSE (driver.timedOut) << "the box went no further than " << reached;
        return chosen;
    }

    const juce::File folder = testsupport::freshTempFolder ("solewise-chooser");
    juce::int64 time = juce::Time::currentTimeMillis();
};
} // namespace

TEST_F (FileChooserTest, TheNameTypedIsTheOneChosenWhateverTheListHighlights)
{
    struct Case
    {
        const char* what;
        Chooser chooser;
        const char* start;          // in the folder; "" for the folder itself
        const char* rowToHighlight; // clicked before typing; "" when the start file is highlighted
        bool typedAbsolute;
        const char* typed;
        Ending ending;
        const char* expected;
    };

    const Case cases[] = {
        { "open, a name, the button", Chooser::open, "first.slw", "", false, "second.slw", Ending::clickTheButton, "second.slw" },
        { "open, a path, the button", Chooser::open, "first.slw", "", true, "other/third.slw", Ending::clickTheButton, "other/third.slw" },
        { "open, a name, Return", Chooser::open, "first.slw", "", false, "second.slw", Ending::returnInTheField, "second.slw" },
        { "open, a name after a click in the list", Chooser::open, "first.slw", "second.slw", false, "first.slw", Ending::clickTheButton, "first.slw" },
        { "save, a name, the button", Chooser::save, "first.slw", "", false, "new.slw", Ending::clickTheButton, "new.slw" },
        { "folder, a name, the button", Chooser::folder, "", "one", false, "two", Ending::clickTheButton, "two" },
        // A file taken in the list after a name was typed (a click, a double click, Return there)
        // is the one chosen, highlighted already or not.
        { "open, a double click after a name", Chooser::open, "first.slw", "", false, "second.slw", Ending::doubleClickTheHighlightedRow, "first.slw" },
        { "save, a double click after a name", Chooser::save, "first.slw", "", false, "new.slw", Ending::doubleClickTheHighlightedRow, "first.slw" },
        { "open, a click after a name", Chooser::open, "first.slw", "", false, "second.slw", Ending::clickTheHighlightedRowThenTheButton, "first.slw" },
        { "open, Return in the list after a name", Chooser::open, "first.slw", "", false, "second.slw", Ending::returnInTheList, "first.slw" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto start = *c.start != 0 ? folder.getChildFile (c.start) : folder;
        const auto typed = c.typedAbsolute ? folder.getChildFile (c.typed).getFullPathName() : juce::String (c.typed);
        EXPECT_EQ (run (c.chooser, start, c.rowToHighlight, typed, c.ending).getFullPathName(),
                   folder.getChildFile (c.expected).getFullPathName());
    }
}

TEST_F (FileChooserTest, EveryBoxOpensInAFolderThatExists)
{
    // A box in a folder that does not exist offers no way to make it, and a save there fails:
    // the document's own folder, else the documents folder where it exists, else the home.
    const auto home = folder.getChildFile ("home");
    ASSERT_TRUE (home.createDirectory());
    const auto documents = home.getChildFile ("Documents");
    const auto oldHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    struct RestoreHome { juce::String path; ~RestoreHome() { ::setenv ("HOME", path.toRawUTF8(), 1); } } restore { oldHome };
    ASSERT_EQ (juce::File::getSpecialLocation (juce::File::userDocumentsDirectory), documents);

    struct Case
    {
        const char* what;
        Chooser chooser;
        juce::File start;
        bool documentsExist;
        juce::File opensAt; // the file named, or the folder shown for a folder chooser
    };

    const auto gone = folder.getChildFile ("gone");
    const Case cases[] = {
        { "save beside the document", Chooser::save, folder.getChildFile ("other/new.slw"), false, folder.getChildFile ("other/new.slw") },
        { "save, no documents folder", Chooser::save, documents.getChildFile ("Untitled.slw"), false, home.getChildFile ("Untitled.slw") },
        { "save, the document's folder gone", Chooser::save, gone.getChildFile ("set.slw"), true, documents.getChildFile ("set.slw") },
        { "open, the last document's folder gone", Chooser::open, gone.getChildFile ("set.slw"), false, home.getChildFile ("set.slw") },
        { "folder, no documents folder", Chooser::folder, documents, false, home },
        { "folder, the documents folder", Chooser::folder, documents, true, documents },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (c.documentsExist ? documents.createDirectory().wasOk() : documents.deleteRecursively());

        juce::File root, named;
        ModalDriver driver;
        driver.when ([] { return shownBox() != nullptr && browserOf (*shownBox()) != nullptr; },
                     [&]
                     {
                         auto* browser = browserOf (*shownBox());
                         root = browser->getRoot();
                         named = browser->getSelectedFile (0);
                         shownBox()->exitModalState (0);
                     });
        driver.start();

        auto& questions = CUserQuestions::get();
        switch (c.chooser)
        {
            case Chooser::open:   questions.chooseFileToOpen ("Open", c.start, "*.slw"); break;
            case Chooser::save:   questions.chooseFileToSave ("Save", c.start, "*.slw", false); break;
            case Chooser::folder: questions.chooseFolder ("Folder", c.start); break;
        }

        ASSERT_FALSE (driver.timedOut);
        EXPECT_TRUE (root.isDirectory()) << root.getFullPathName();
        EXPECT_EQ ((c.chooser == Chooser::folder ? root : named).getFullPathName(), c.opensAt.getFullPathName());
    }
}

TEST_F (FileChooserTest, TheWindowManagersCloseCancelsTheBox)
{
    // Alt+F4, a taskbar's close: the box goes as its Cancel button makes it go, with nothing
    // chosen, though the field names a file that its Open or Save would take.
    struct Case
    {
        const char* what;
        Chooser chooser;
        juce::File start;
    };

    const Case cases[] = {
        { "open", Chooser::open, folder.getChildFile ("first.slw") },
        { "save", Chooser::save, folder.getChildFile ("first.slw") },
        { "folder", Chooser::folder, folder },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        juce::File named;
        bool requestWaited = false;
        ModalDriver driver;
        driver.when ([&]
                     {
                         if (! hasTheFocus (shownBox()) || rowOf (*listOf (*browserOf (*shownBox())), "one") < 0)
                             return false;

                         // The list has no caret, whose blinking would paint the window again and
                         // again. The box may give the focus to itself after this: it is taken again.
                         auto* list = listOf (*browserOf (*shownBox()));
                         if (! list->hasKeyboardFocus (true))
                         {
                             list->grabKeyboardFocus();
                             return false;
                         }
                         return true;
                     },
                     [&]
                     {
                         named = browserOf (*shownBox())->getSelectedFile (0);

                         // Whatever the window manager and the program had left to do is done:
                         // nothing more comes on the connection.
                         shownBox()->getPeer()->performAnyPendingRepaintsNow();
                         waitForX11WindowManager();
                         sendX11CloseRequest (shownBox()->getPeer()->getNativeHandle());

                         // A call that waits for the server's answer, as many of JUCE's do, reads
                         // the request into Xlib's queue, where the display's handler, which runs
                         // when the connection has something to read, does not see it.
                         juce::Desktop::getMousePosition();
                         requestWaited = CX11QueueWatch::hasUnseenEvents();
                     });
        driver.start();

        auto& questions = CUserQuestions::get();
        juce::File chosen;
        switch (c.chooser)
        {
            case Chooser::open:   chosen = questions.chooseFileToOpen ("Open", c.start, "*.slw"); break;
            case Chooser::save:   chosen = questions.chooseFileToSave ("Save", c.start, "*.slw", false); break;
            case Chooser::folder: chosen = questions.chooseFolder ("Folder", c.start); break;
        }

        ASSERT_EQ (named.getFullPathName(), c.start.getFullPathName()) << "the box was never closed, or named nothing to choose";
        EXPECT_TRUE (requestWaited) << "the close request did not wait in the queue";
        EXPECT_FALSE (driver.timedOut) << "the box stayed after the close";
        EXPECT_EQ (chosen.getFullPathName(), "") << "a file was chosen";
    }
}

TEST_F (FileChooserTest, ACloseWhileTheBoxAsksBeforeOverwritingWaitsForTheAnswer)
{
    // The box's own question stands between the user and its Cancel button; a close of the
    // box then would leave the question behind, over nothing. Once it is answered, the box
    // closes as usual.
    juce::Component::SafePointer<juce::FileChooserDialogBox> box;
    juce::Component::SafePointer<juce::AlertWindow> question;
    bool stayed = false;

    ModalDriver driver;
    driver.when ([&]
                 {
                     box = shownBox();
                     return hasTheFocus (box) && browserOf (*box)->getSelectedFile (0) == folder.getChildFile ("first.slw");
                 },
                 [&]
                 {
                     auto* save = findChild<juce::TextButton> (*box, [] (juce::TextButton& b) { return b.getButtonText() == "Save"; });
                     ASSERT_NE (save, nullptr);
                     click (*box, *save, save->getLocalBounds().getCentre());
                 })
        .when ([&]
               {
                   question = dynamic_cast<juce::AlertWindow*> (juce::ModalComponentManager::getInstance()->getModalComponent (0));
                   return question != nullptr && question->isShowing() && question->getPeer() != nullptr;
               },
               [&]
               {
                   // Both requests reach the program in this order: the question's answer comes
                   // after the box's close has been heard.
                   sendX11CloseRequest (box->getPeer()->getNativeHandle());
                   sendX11CloseRequest (question->getPeer()->getNativeHandle());
               })
        .when ([&] { return question == nullptr || ! question->isCurrentlyModal (false); },
               [&]
               {
                   stayed = box != nullptr && box->isCurrentlyModal (false) && box->isShowing();
                   if (box != nullptr)
                       sendX11CloseRequest (box->getPeer()->getNativeHandle());
               });
    driver.start();

    const auto chosen = CUserQuestions::get().chooseFileToSave ("Save", folder.getChildFile ("first.slw"), "*.slw", true);

    EXPECT_TRUE (stayed) << "the box went while its question waited";
    EXPECT_FALSE (driver.timedOut) << "the box stayed after the close";
    EXPECT_EQ (chosen.getFullPathName(), "") << "a file was chosen";
}
