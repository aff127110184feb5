#include "framework/CSafeFileWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// Writing a file so that it keeps what the user gave it: its link, its permissions, its
// owner, and its old content until the new one is on the disk.

namespace
{
class SafeFileWriter : public ::testing::Test
{
protected:
    SafeFileWriter() { folder.createDirectory(); }

    ~SafeFileWriter() override
    {
        CSafeFileWriter::setStepObserver ({});
        folder.deleteRecursively();
    }

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    static juce::Result write (const juce::File& target, const juce::String& text,
                               CSafeFileWriter::Links links = CSafeFileWriter::Links::writeThrough)
    {
        return CSafeFileWriter::write (target, text.toRawUTF8(), text.getNumBytesAsUTF8(), links);
    }

    static void link (const juce::File& at, const juce::String& target)
    {
        ASSERT_EQ (0, ::symlink (target.toRawUTF8(), at.getFullPathName().toRawUTF8()));
    }

    static mode_t modeOf (const juce::File& f)
    {
        struct stat info {};
        EXPECT_EQ (0, ::lstat (f.getFullPathName().toRawUTF8(), &info));
        return info.st_mode & 07777;
    }

    static bool isLink (const juce::File& f)
    {
        struct stat info {};
        return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
    }

    /** The names in the folder, hidden ones included, sorted. */
    juce::String namesInFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names.joinIntoString (" ");
    }

    const juce::File folder = testsupport::freshTempFolder ("solewise-safe-writer");
};
} // namespace

TEST_F (SafeFileWriter, ALinkStaysALinkAndTheFileItNamesGetsTheContent)
{
    const auto real = file ("real.slw");
    ASSERT_TRUE (real.replaceWithText ("old"));
    file ("sub").createDirectory();

    struct Case
    {
        const char* name;
        const char* target; // as the link holds it
        const char* written;
    };

    const Case cases[] = {
        { "relative.slw", "real.slw", "real.slw" },
        { "absolute.slw", nullptr, "real.slw" },               // the link holds the full path
        { "sub/up.slw", "../real.slw", "real.slw" },
        { "chain.slw", "relative.slw", "real.slw" },           // a link to a link
        { "dangling.slw", "sub/new.slw", "sub/new.slw" },      // the file it names is made
    };

    for (const auto& c : cases)
    {
        const auto at = file (c.name);
        link (at, c.target != nullptr ? juce::String (c.target) : real.getFullPathName());

        const auto content = juce::String ("written through ") + c.name;
        ASSERT_TRUE (write (at, content).wasOk()) << c.name;

        EXPECT_TRUE (isLink (at)) << c.name << ": the link was replaced by a file";
        EXPECT_EQ (file (c.written).loadFileAsString(), content) << c.name;
    }

    EXPECT_FALSE (CSafeFileWriter::getTemporaryFile (file ("sub/up.slw")).exists());
    EXPECT_EQ (CSafeFileWriter::getTemporaryFile (file ("chain.slw")), file (".real.slw.temp"))
        << "the temporary file lies beside the file the links end at";
}

TEST_F (SafeFileWriter, ALinkIsNotWrittenThroughWhenRefused)
{
    const auto outside = testsupport::freshTempFolder ("solewise-safe-writer-outside");
    struct Cleanup { juce::File f; ~Cleanup() { f.deleteFile(); } } cleanup { outside };

    const auto at = file ("example.slw");
    link (at, outside.getFullPathName());

    const auto result = write (at, "example", CSafeFileWriter::Links::refuse);

    EXPECT_EQ (result.getErrorMessage(), "a symbolic link stands in its place");
    EXPECT_FALSE (outside.exists());
    EXPECT_TRUE (isLink (at));
}

TEST_F (SafeFileWriter, TheFileKeepsItsModeAndANewFileGetsTheUsualOne)
{
    for (mode_t mode : { 0600, 0640, 0755, 0604 })
    {
        const auto target = file ("mode.slw");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (0, ::chmod (target.getFullPathName().toRawUTF8(), mode));

        ASSERT_TRUE (write (target, "new").wasOk());
        EXPECT_EQ (modeOf (target), mode) << std::oct << mode;
        EXPECT_EQ (target.loadFileAsString(), "new");
    }

    // A new file gets what any program's new file gets: 0666 less the process's mask.
    const auto mask = ::umask (0);
    ::umask (mask);
    ASSERT_TRUE (write (file ("new.slw"), "new").wasOk());
    EXPECT_EQ (modeOf (file ("new.slw")), (mode_t) (0666 & ~mask));
}

TEST_F (SafeFileWriter, TheFileKeepsItsOwnerWhereTheSystemAllows)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give a file to another user";

    const auto target = file ("owned.slw");
    ASSERT_TRUE (target.replaceWithText ("old"));
    ASSERT_EQ (0, ::chown (target.getFullPathName().toRawUTF8(), 4321, 8765));

    ASSERT_TRUE (write (target, "new").wasOk());

    struct stat info {};
    ASSERT_EQ (0, ::stat (target.getFullPathName().toRawUTF8(), &info));
    EXPECT_EQ (info.st_uid, (uid_t) 4321);
    EXPECT_EQ (info.st_gid, (gid_t) 8765);
}

TEST_F (SafeFileWriter, ReadOnlyFilesAndWhatIsNoRegularFileAreNeverReplaced)
{
    const auto readOnly = file ("read-only.slw");
    ASSERT_TRUE (readOnly.replaceWithText ("keep me"));
    ASSERT_EQ (0, ::chmod (readOnly.getFullPathName().toRawUTF8(), 0444));

    const auto fifo = file ("fifo.slw");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0644));
    const auto subfolder = file ("folder.slw");
    ASSERT_TRUE (subfolder.createDirectory());

    const struct { juce::File target; const char* reason; } cases[] = {
        { readOnly, "it is read-only" },
        { fifo, "it is not a regular file" },
        { subfolder, "it is not a regular file" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (write (c.target, "new").getErrorMessage(), c.reason) << c.target.getFileName();

    EXPECT_EQ (readOnly.loadFileAsString(), "keep me");
    EXPECT_EQ (modeOf (readOnly), (mode_t) 0444);
    EXPECT_TRUE (subfolder.isDirectory());
    EXPECT_EQ (namesInFolder(), "fifo.slw folder.slw read-only.slw") << "a temporary file was left behind";
}

TEST_F (SafeFileWriter, TheContentAndThenItsFolderReachTheDiskBeforeTheOldFileIsReplaced)
{
    const auto target = file ("doc.slw");
    ASSERT_TRUE (target.replaceWithText ("old"));

    juce::StringArray steps;
    CSafeFileWriter::setStepObserver ([&] (CSafeFileWriter::Step step, const juce::File& f) {
        // What the file holds at each step: the old content until it is replaced.
        const char* names[] = { "content on disk", "folder on disk", "replaced", "replacement on disk" };
        steps.add (juce::String (names[(int) step]) + " (" + f.loadFileAsString() + ")");
    });

    ASSERT_TRUE (write (target, "new").wasOk());
    EXPECT_EQ (steps.joinIntoString (", "), "content on disk (old), folder on disk (old), replaced (new), replacement on disk (new)");
}

TEST_F (SafeFileWriter, ALeftoverOfAnInterruptedSaveIsReplacedByTheNextSave)
{
    const auto target = file ("live set.slw");
    ASSERT_TRUE (target.replaceWithText ("old"));
    const auto leftover = CSafeFileWriter::getTemporaryFile (target);
    EXPECT_EQ (leftover, file (".live set.slw.temp"));
    EXPECT_FALSE (leftover.hasFileExtension ("slw")) << "a leftover must not look like a document";

    // A crash left half a file; and a link planted at the name leads nowhere either.
    ASSERT_TRUE (leftover.replaceWithText ("half a docu"));
    ASSERT_TRUE (write (target, "first").wasOk());
    EXPECT_EQ (namesInFolder(), "live set.slw");

    const auto outside = testsupport::freshTempFolder ("solewise-safe-writer-outside");
    struct Cleanup { juce::File f; ~Cleanup() { f.deleteFile(); } } cleanup { outside };
    link (leftover, outside.getFullPathName());
    ASSERT_TRUE (write (target, "second").wasOk());

    EXPECT_EQ (namesInFolder(), "live set.slw");
    EXPECT_FALSE (outside.exists());
    EXPECT_EQ (target.loadFileAsString(), "second");

    // A name as long as a folder takes still has its temporary file.
    const auto longName = file (juce::String::repeatedString ("n", 251) + ".slw");
    ASSERT_TRUE (write (longName, "long").wasOk());
    EXPECT_EQ (longName.loadFileAsString(), "long");
}

TEST_F (SafeFileWriter, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const auto target = file ("doc.slw");
    ASSERT_TRUE (target.replaceWithText ("old"));

    const auto failed = CSafeFileWriter::write (target, [] (juce::OutputStream& out) {
        out.writeString ("half");
        return false;
    });

    EXPECT_EQ (failed.getErrorMessage(), "its content could not be made");
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (namesInFolder(), "doc.slw");

    // A folder that does not exist: the system's reason.
    EXPECT_EQ (write (file ("missing/doc.slw"), "new").getErrorMessage(), "no such file or directory");
}
