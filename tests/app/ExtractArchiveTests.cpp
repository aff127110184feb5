#include "app/AppTestSupport.h"

// Unpacking a built-in archive into a folder the user picks.

using namespace apptest;

namespace
{
class ExtractArchive : public AppTest
{
protected:
    void SetUp() override
    {
        start();
        target.createDirectory();
    }

    /** A zip archive of the entries, each holding its own name as text. */
    static juce::MemoryBlock archiveOf (const juce::StringArray& names)
    {
        juce::ZipFile::Builder builder;
        for (auto& name : names)
            builder.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (name.toRawUTF8(), name.getNumBytesAsUTF8()), true),
                              5, name, juce::Time::getCurrentTime());

        juce::MemoryOutputStream out;
        builder.writeToStream (out, nullptr);
        return out.getMemoryBlock();
    }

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
    target.getChildFile ("Set/a.slw").create();
    ASSERT_TRUE (target.getChildFile ("Set/a.slw").replaceWithText ("old"));

    extract (archiveOf ({ "Set/a.slw", "Set/b c.slw" }), target);

    EXPECT_EQ (target.getChildFile ("Set/a.slw").loadFileAsString(), "Set/a.slw"); // overwritten
    EXPECT_EQ (target.getChildFile ("Set/b c.slw").loadFileAsString(), "Set/b c.slw");
    EXPECT_EQ (questions.kinds(), "folder");
    EXPECT_EQ (questions.asked[0].title, "Choose a folder for the examples");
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
