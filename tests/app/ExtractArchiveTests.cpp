/*
 * Tests for unpacking an in-memory zip archive. The app asks for a folder and writes each entry
 * below it. It asks before replacing existing examples, and it reports entries it refuses or
 * cannot write. Each test builds an archive with archiveOf, then calls extract. extract queues the
 * folder answer and hands the bytes to extractArchive. The tests then check the files on disk and
 * the questions and messages recorded.
 */
#include "app/AppTestSupport.h"

#include <unistd.h>

// Unpacking a built-in archive into a folder the user picks.

using namespace apptest;

namespace
{
class ExtractArchive : public AppTest
{
protected:
    // The app is started before the chosen folder is created, so the folder already exists when it
    // is picked.
    void SetUp() override
    {
        start();
        target.createDirectory();
    }

    /** A zip archive of the entries, each holding its own name as text. */
    static juce::MemoryBlock archiveOf (const juce::StringArray& names)
    {
        // Each entry holds its own path as text. A test can then tell from a file's content which
        // entry wrote it, and whether a user's edit survived.
        juce::ZipFile::Builder builder;
        for (auto& name : names)
            builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (name.toRawUTF8(), name.getNumBytesAsUTF8()), true),
                              5, name, juce::Time (2000, 0, 1, 0, 0)); // as the built-in archive dates them

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

    // The folder answer must be queued before extractArchive runs, because the folder question
    // comes first. CancellingWritesNothing skips this step and so leaves the question unanswered.
    void extract (const juce::MemoryBlock& archive, const juce::File& folder)
    {
        questions.answerFile (folder);
        app->extractArchive (archive.getData(), archive.getSize());
    }

    juce::StringArray messages() const { return questions.messages(); }

    const juce::File target = file ("chosen");
};
} // namespace

TEST_F (ExtractArchive, WritesEveryEntryBelowTheChosenFolderAndSaysNothing)
{
    // The entries are dated 2000. Any time not before this point therefore proves the file was
    // dated when it was written, with two seconds of slack.
    const auto before = juce::Time::getCurrentTime() - juce::RelativeTime::seconds (2);
    extract (archiveOf ({ "Set/a.slw", "Set/b c.slw" }), target);

    EXPECT_EQ (target.getChildFile ("Set/a.slw").loadFileAsString(), "Set/a.slw");
    EXPECT_EQ (target.getChildFile ("Set/b c.slw").loadFileAsString(), "Set/b c.slw");
    EXPECT_EQ (questions.kinds(), "folder");
    EXPECT_EQ (questions.asked[0].title, "Choose a folder for the examples");

    // Dated when they were written, not when the archive was made.
    for (auto* name : { "Set/a.slw", "Set/b c.slw" })
        EXPECT_GE (target.getChildFile (name).getLastModificationTime(), before) << name;
}

TEST_F (ExtractArchive, AnExampleAlreadyThereIsReplacedOnlyWhenTheUserAgrees)
{
    // The same files are set up on each pass, so the only difference is the answer. Deleting b
    // c.slw leaves a.slw as the single existing file, and so the only one named in the prompt.
    for (bool agree : { false, true })
    {
        // Clearing the record makes kinds() and asked[1] describe only this pass.
        questions.asked.clear();
        ASSERT_TRUE (target.getChildFile ("Set").createDirectory());
        ASSERT_TRUE (target.getChildFile ("Set/a.slw").replaceWithText ("edited by the user"));
        target.getChildFile ("Set/b c.slw").deleteFile();

        questions.answer (agree);
        extract (archiveOf ({ "Set/a.slw", "Set/b c.slw" }), target);

        ASSERT_EQ (questions.kinds(), "folder, okCancel");
        EXPECT_TRUE (questions.asked[1].message.contains ("\nSet/a.slw\n")) << questions.asked[1].message;
        EXPECT_FALSE (questions.asked[1].message.contains ("b c.slw")) << "only what is there already is asked about";
        EXPECT_EQ (target.getChildFile ("Set/a.slw").loadFileAsString(), agree ? "Set/a.slw" : "edited by the user");
        EXPECT_EQ (target.getChildFile ("Set/b c.slw").loadFileAsString(), "Set/b c.slw");
    }
}

TEST_F (ExtractArchive, NothingIsWrittenThroughALinkAndTheExamplesSoRefusedAreReported)
{
    const auto outside = file ("outside");
    ASSERT_TRUE (outside.createDirectory());

    // A dangling link in place of an example, and a folder of the archive that is a link.
    ASSERT_TRUE (target.getChildFile ("Set").createDirectory());
    // The link points at a file that does not exist, so writing through it would create that file
    // outside the chosen folder.
    ASSERT_EQ (0, ::symlink (outside.getChildFile ("a.slw").getFullPathName().toRawUTF8(),
                             target.getChildFile ("Set/a.slw").getFullPathName().toRawUTF8()));
    ASSERT_EQ (0, ::symlink (outside.getFullPathName().toRawUTF8(), target.getChildFile ("Other").getFullPathName().toRawUTF8()));

    // Only Set/b.slw has no link on its path, so it is the one entry expected to be written.
    extract (archiveOf ({ "Set/a.slw", "Set/b.slw", "Other/c.slw" }), target);

    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "a file was made outside the folder";
    EXPECT_EQ (target.getChildFile ("Set/b.slw").loadFileAsString(), "Set/b.slw");
    EXPECT_TRUE (target.getChildFile ("Set/a.slw").isSymbolicLink());
    EXPECT_EQ (messages(), juce::StringArray ("Extract Examples: These examples were not written, since a symbolic link "
                                              "stands in their place:\nSet/a.slw\nOther/c.slw"));
}

TEST_F (ExtractArchive, CancellingWritesNothing)
{
    const auto archive = archiveOf ({ "Set/a.slw" });
    app->extractArchive (archive.getData(), archive.getSize());

    EXPECT_FALSE (target.getChildFile ("Set").exists());
    EXPECT_EQ (questions.kinds(), "folder");
}

TEST_F (ExtractArchive, NothingIsWrittenOutsideTheChosenFolderAndTheRefusalIsReported)
{
    // The entry climbs one level above the chosen folder, so it would land beside it in root.
    extract (archiveOf ({ "../outside.slw" }), target);

    EXPECT_FALSE (root.getChildFile ("outside.slw").exists());
    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].startsWith ("Extract Examples: Unable to write the examples to \"" + target.getFullPathName() + "\"."))
        << messages()[0];
}

TEST_F (ExtractArchive, AFailureToWriteIsReportedWithItsReason)
{
    // The entry's folder is taken by a file of that name.
    ASSERT_TRUE (target.getChildFile ("Set").replaceWithText ("in the way"));

    extract (archiveOf ({ "Set/a.slw" }), target);

    ASSERT_EQ (messages().size(), 1);
    EXPECT_TRUE (messages()[0].contains ("Set")) << messages()[0];
    EXPECT_EQ (target.getChildFile ("Set").loadFileAsString(), "in the way");
}
