#include "app/AppTestSupport.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwaGoTo.h"

#include <sys/stat.h>
#include <unistd.h>

// The document: opening, merging, saving and the title, through the application's commands.

using namespace apptest;

namespace
{
class DocumentCommands : public AppTest
{
protected:
    void SetUp() override { start(); }

    /** Opens the file through the Open command's chooser. */
    void open (const juce::File& f)
    {
        questions.answerFile (f);
        ASSERT_TRUE (invoke (SwApplication::openCommand));
    }

    void merge (const juce::File& f)
    {
        questions.answerFile (f);
        ASSERT_TRUE (invoke (SwApplication::mergeCommand));
    }

    /** A document file's XML text, compressed or not. */
    static juce::String textOf (const juce::File& f)
    {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return SwDocumentFile::decodeDocumentData (data);
    }

    juce::String windowTitle() const { return app->getMainWindow()->getName(); }

    /** The messages shown so far, as "title: message" lines. */
    juce::StringArray messages() const { return questions.messages(); }

    /** A document the open or merge cannot take, for each way a file can fail. */
    juce::File brokenFile (const juce::String& kind)
    {
        if (kind == "missing")
            return file ("gone.slw");
        if (kind == "not xml")
            return writeFile ("garbage.slw", "no document at all");

        // What blocks or never ends when read: refused before a byte is read.
        if (kind == "fifo")
        {
            const auto fifo = file ("pipe.slw");
            if (! fifo.exists())
            {
                EXPECT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));
            }
            return fifo;
        }

        if (kind == "endless")
        {
            const auto zero = file ("zero.slw");
            if (! zero.isSymbolicLink())
            {
                EXPECT_EQ (0, ::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()));
            }
            return zero;
        }

        // Well-formed, but a go-to names a patch the file does not have: the engine's readers
        // refuse it after the format checks passed.
        return writeFile ("bad patch.slw", documentXml (patchXml ("X", footswitchXml (1, "<goto/>"))));
    }
};
} // namespace

TEST_F (DocumentCommands, OpenReplacesTheDocumentAndNamesItAfterTheFile)
{
    const auto liveSet = writeDocument ("live set.slw", { "Intro", "Verse" });
    open (liveSet);

    EXPECT_EQ (patchNames(), juce::StringArray ({ "Intro", "Verse" }));
    EXPECT_EQ (document().getDocumentTitle(), "live set");
    EXPECT_TRUE (windowTitle().endsWith ("live set")) << windowTitle();
    EXPECT_EQ (document().getFile(), liveSet);
    EXPECT_FALSE (document().hasChangedSinceSaved());
    EXPECT_EQ (app->getRecentFiles()->getFile (0), liveSet);
    EXPECT_EQ (questions.kinds(), "openFile"); // nothing to save, so nothing asked first

    // The next chooser starts at the document opened last.
    const auto other = writeDocument ("other.slw", { "Other" });
    open (other);
    EXPECT_EQ (questions.asked.back().dependents, liveSet.getFullPathName() + "|*.slw");
}

TEST_F (DocumentCommands, TitleIsTheFileNameWithoutItsExtension)
{
    const struct { const char* path; const char* title; } cases[] = {
        { "live set.slw", "live set" },
        { "my.set.slw", "my.set" },
        { "folder.with.dots/plain", "plain" },
        { "compressed.slw", "compressed" },
    };

    for (auto& c : cases)
    {
        auto f = writeDocument (c.path, { "P" });
        if (juce::String (c.path).startsWith ("compressed"))
        {
            // A compressed document opens as a plain one does.
            juce::MemoryOutputStream out;
            {
                juce::GZIPCompressorOutputStream zlib (out, 5);
                zlib << f.loadFileAsString();
            }
            ASSERT_TRUE (f.replaceWithData (out.getData(), out.getDataSize()));
        }

        open (f);
        EXPECT_EQ (document().getDocumentTitle(), c.title) << c.path;
        EXPECT_EQ (patchNames(), juce::StringArray ("P")) << c.path;
    }
}

TEST_F (DocumentCommands, MergeAppendsAndKeepsTheDocumentsFileAndTitleAndMarksItChanged)
{
    const auto liveSet = writeDocument ("live set.slw", { "A", "B" });
    open (liveSet);

    // The merged file's go-to names its own patch 1, which becomes patch 3 here.
    const auto more = writeFile ("more.slw", documentXml (patchXml ("C", footswitchXml (1, goToXml (1))) + patchXml ("D")));
    merge (more);

    EXPECT_EQ (patchNames(), juce::StringArray ({ "A", "B", "C", "D" }));
    auto* goTo = dynamic_cast<SwaGoTo*> (engine().getPatch (2)->getControl (1)->getState (0)->getAction (0));
    ASSERT_NE (goTo, nullptr);
    EXPECT_EQ (goTo->patch, engine().getPatch (3));

    EXPECT_EQ (document().getDocumentTitle(), "live set");
    EXPECT_TRUE (windowTitle().endsWith ("live set")) << windowTitle();
    EXPECT_EQ (document().getFile(), liveSet);
    EXPECT_TRUE (document().hasChangedSinceSaved());
    EXPECT_TRUE (isActive (SwApplication::saveCommand));
    EXPECT_EQ (messages(), juce::StringArray ("File merging: Merging succesful."));
    EXPECT_EQ (questions.kinds(), "openFile, openFile, message"); // a merge loses nothing: no save question

    // Save writes the merged document to the document's own file, not to the merged-in one.
    ASSERT_TRUE (invoke (SwApplication::saveCommand));
    EXPECT_FALSE (document().hasChangedSinceSaved());
    EXPECT_TRUE (textOf (liveSet).contains ("name=\"D\""));
    EXPECT_FALSE (textOf (more).contains ("name=\"A\""));
}

TEST_F (DocumentCommands, OpenRecentAfterAMergeReplacesTheDocument)
{
    const auto liveSet = writeDocument ("live set.slw", { "A", "B" });
    const auto more = writeDocument ("more.slw", { "C" });
    open (liveSet);
    merge (more);
    ASSERT_EQ (patchNames().size(), 3);

    // The recent list holds both; the merged-in file is first.
    ASSERT_EQ (app->getRecentFiles()->getFile (0), more);
    questions.answerSave (CUserQuestions::SaveAnswer::discard);
    app->menuItemSelected (SwApplication::firstRecentFileId + 0, 0);

    EXPECT_EQ (patchNames(), juce::StringArray ("C"));
    EXPECT_EQ (document().getDocumentTitle(), "more");
    EXPECT_EQ (document().getFile(), more);
    EXPECT_FALSE (document().hasChangedSinceSaved());
    EXPECT_TRUE (questions.kinds().endsWith ("message, saveChanges")) << questions.kinds();
}

TEST_F (DocumentCommands, SaveAsDefaultWritesACopy)
{
    const auto liveSet = writeDocument ("live set.slw", { "A" });
    open (liveSet);
    app->documentChanged();

    // The default document is a link the user made to a document of theirs.
    const auto defaultDocument = settingsFolder().getChildFile ("default.slw");
    const auto linked = writeFile ("mine/opening.slw", "an older default");
    ASSERT_EQ (0, ::symlink (linked.getFullPathName().toRawUTF8(), defaultDocument.getFullPathName().toRawUTF8()));

    ASSERT_TRUE (invoke (CApplication::saveAsDefaultCommand));

    EXPECT_TRUE (defaultDocument.isSymbolicLink());
    EXPECT_TRUE (SwDocumentFile::load (linked, false).wasOk());
    ASSERT_TRUE (defaultDocument.existsAsFile());
    EXPECT_TRUE (SwDocumentFile::load (defaultDocument, false).wasOk());
    EXPECT_EQ (document().getFile(), liveSet);
    EXPECT_TRUE (document().hasChangedSinceSaved());
    EXPECT_EQ (document().getDocumentTitle(), "live set");
    EXPECT_EQ (messages(), juce::StringArray());
}

TEST_F (DocumentCommands, AFailedOpenOrMergeKeepsTheDocumentItsTitleAndItsFile)
{
    const auto liveSet = writeDocument ("live set.slw", { "A", "B" });
    open (liveSet);
    app->documentChanged();
    const auto before = SwDocumentFile::createDocumentText();

    for (auto* kind : { "missing", "not xml", "bad patch", "fifo", "endless" })
    {
        for (bool merging : { false, true })
        {
            questions.asked.clear();
            if (! merging)
                questions.answerSave (CUserQuestions::SaveAnswer::discard);
            const auto broken = brokenFile (kind);

            if (merging)
                merge (broken);
            else
                open (broken);

            const auto context = juce::String (kind) + (merging ? " merged" : " opened");
            EXPECT_EQ (SwDocumentFile::createDocumentText(), before) << context;
            EXPECT_EQ (document().getDocumentTitle(), "live set") << context;
            EXPECT_EQ (document().getFile(), liveSet) << context;
            EXPECT_TRUE (document().hasChangedSinceSaved()) << context;

            // The reason reaches the user; a failed merge is no success.
            const auto shown = messages();
            ASSERT_EQ (shown.size(), 1) << context << ": " << shown.joinIntoString (" / ");
            EXPECT_TRUE (shown[0].startsWith ("Failed to open file...: There was an error while trying to load the file: \n"
                                              + broken.getFullPathName()))
                << shown[0];
        }
    }
}

TEST_F (DocumentCommands, NewAsksFirstAndStartsAnUntitledDocument)
{
    open (writeFile ("set.slw", documentXml (patchXml ("A") + patchXml ("B"))));
    app->documentChanged();

    questions.answerSave (CUserQuestions::SaveAnswer::cancel);
    ASSERT_TRUE (invoke (SwApplication::newCommand));
    EXPECT_EQ (patchNames().size(), 2);

    questions.answerSave (CUserQuestions::SaveAnswer::discard);
    ASSERT_TRUE (invoke (SwApplication::newCommand));
    EXPECT_EQ (patchNames(), juce::StringArray ("Untitled"));
    EXPECT_EQ (engine().targets.size(), 0u);
    EXPECT_EQ (document().getDocumentTitle(), "Untitled");
    EXPECT_TRUE (windowTitle().endsWith ("Untitled")) << windowTitle();
    EXPECT_EQ (document().getFile(), juce::File());
    EXPECT_FALSE (isActive (SwApplication::saveCommand));
    EXPECT_EQ (questions.asked[1].title, "Closing document...");
    EXPECT_EQ (questions.asked[1].message, "Do you want to save the changes to \"set\"?");
}

TEST_F (DocumentCommands, SaveOfANewDocumentAsksForAFileAndTheDocumentTakesItsName)
{
    EXPECT_FALSE (isActive (SwApplication::saveCommand));
    app->documentChanged();
    EXPECT_TRUE (isActive (SwApplication::saveCommand));

    // A name typed without extension gets the document's.
    questions.answerFile (file ("gig"));
    ASSERT_TRUE (invoke (SwApplication::saveCommand));

    const auto saved = file ("gig.slw");
    EXPECT_TRUE (saved.existsAsFile());
    EXPECT_EQ (document().getFile(), saved);
    EXPECT_EQ (document().getDocumentTitle(), "gig");
    EXPECT_TRUE (windowTitle().endsWith ("gig")) << windowTitle();
    EXPECT_FALSE (isActive (SwApplication::saveCommand));
    EXPECT_EQ (app->getRecentFiles()->getFile (0), saved);

    // Saving into a folder that is no folder fails, says why, and keeps the document as it was.
    app->documentChanged();
    questions.answerFile (file ("gig.slw").getChildFile ("inside.slw"));
    ASSERT_TRUE (invoke (SwApplication::saveAsCommand));
    EXPECT_EQ (document().getFile(), saved);
    EXPECT_TRUE (document().hasChangedSinceSaved());
    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].startsWith ("Error writing to file...: ")) << messages()[0];
    EXPECT_TRUE (messages()[0].endsWith ("Unable to write " + saved.getChildFile ("inside.slw").getFullPathName().quoted()
                                         + ": a file stands where a folder should be."))
        << messages()[0];
}

TEST_F (DocumentCommands, ADocumentHandedOverWhileADialogIsOpenWaitsUntilItCloses)
{
    const auto liveSet = writeDocument ("live set.slw", { "A", "B" });

    {
        // The check for it runs and finds the dialog still open.
        CStMenuLock dialog;
        app->openDocument (liveSet.getFullPathName());
        ASSERT_TRUE (testsupport::pumpUntil ([&] { return app->pendingOpenChecks >= 1; }));
        EXPECT_EQ (patchNames(), juce::StringArray ("Untitled"));
        EXPECT_EQ (questions.kinds(), "");
    }

    EXPECT_TRUE (testsupport::pumpUntil ([&] { return document().getDocumentTitle() == "live set"; }));
    EXPECT_EQ (patchNames(), juce::StringArray ({ "A", "B" }));
}

TEST_F (DocumentCommands, ADocumentNamedOnTheCommandLineOpensOnceTheProgramRuns)
{
    const auto liveSet = writeDocument ("live set.slw", { "A", "B" });
    start (liveSet.getFullPathName().quoted());

    EXPECT_EQ (document().getDocumentTitle(), "Untitled"); // not during start-up
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return document().getDocumentTitle() == "live set"; }));
    EXPECT_EQ (patchNames(), juce::StringArray ({ "A", "B" }));

    // Handed over later by the system, with the question for the changed document first.
    const auto other = writeDocument ("other.slw", { "O" });
    app->documentChanged();
    questions.answerSave (CUserQuestions::SaveAnswer::cancel);
    app->anotherInstanceStarted (other.getFullPathName().quoted());
    EXPECT_EQ (patchNames(), juce::StringArray ({ "A", "B" }));

    questions.answerSave (CUserQuestions::SaveAnswer::discard);
    app->anotherInstanceStarted (other.getFullPathName().quoted());
    EXPECT_EQ (patchNames(), juce::StringArray ("O"));
}
