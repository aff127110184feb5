#include "framework/CSafeFileWriter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

// Writing a file so that it keeps what the user gave it: its link, its permissions, its
// owner, and its old content until the new one is on the disk; and so that two programs
// writing one file at once never take each other's part of the work.

namespace
{
/** What a descriptor is open on, as the system says. */
juce::File fileOf (int fd)
{
    char path[4096];
    const auto length = ::readlink (("/proc/self/fd/" + std::to_string (fd)).c_str(), path, sizeof (path) - 1);
    return length > 0 ? juce::File (juce::String::fromUTF8 (path, (int) length)) : juce::File();
}

/** Stands in for fsync while it lives: records each call the writer makes, with what the
    descriptor is open on, then syncs for real unless told to fail. A test may run something
    of its own inside a call, before the sync, to find the write half done. */
class SyncRecorder
{
public:
    struct Call
    {
        juce::File file;
        bool folder = false;
        ino_t inode = 0;
    };

    explicit SyncRecorder (std::function<void (const Call&)> seen = {}) : onCall (std::move (seen))
    {
        CSafeFileWriter::setSyncFunction ([this] (int fd) {
            struct stat info {};
            ::fstat (fd, &info);
            const Call call { fileOf (fd), S_ISDIR (info.st_mode), info.st_ino };
            calls.push_back (call);

            if (onCall)
                onCall (call);

            if (failAt == (int) calls.size() - 1)
            {
                errno = failWith;
                return -1;
            }

            return ::fsync (fd);
        });
    }

    ~SyncRecorder() { CSafeFileWriter::setSyncFunction ({}); }

    std::vector<Call> calls;
    int failAt = -1;
    int failWith = 0;

private:
    std::function<void (const Call&)> onCall;
};

class SafeFileWriter : public ::testing::Test
{
protected:
    SafeFileWriter() { folder.createDirectory(); }

    ~SafeFileWriter() override
    {
        CSafeFileWriter::setSyncFunction ({});
        CSafeFileWriter::setAccessFunction ({});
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

    /** A leftover of a write at this name, its time moved back by the seconds given. */
    juce::File leftover (const juce::String& name, int ageSeconds) const
    {
        // Written in place: JUCE's own writing would need a longer name beside it.
        const auto f = file (name);
        const int fd = ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        EXPECT_GE (fd, 0) << name;
        EXPECT_EQ (::write (fd, "half", 4), 4) << name;
        ::close (fd);
        struct timeval times[2] {};
        times[0].tv_sec = times[1].tv_sec = ::time (nullptr) - ageSeconds;
        EXPECT_EQ (0, ::utimes (f.getFullPathName().toRawUTF8(), times));
        return f;
    }

    static constexpr int anHourAndMore = CSafeFileWriter::leftoverAgeSeconds + 60;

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

    EXPECT_EQ (namesInFolder(), "absolute.slw chain.slw dangling.slw real.slw relative.slw sub");
    EXPECT_EQ (CSafeFileWriter::getFileWritten (file ("chain.slw")), real);

    // The temporary file lies beside the file the links end at: a rename cannot cross disks.
    SyncRecorder syncs;
    ASSERT_TRUE (write (file ("sub/up.slw"), "once more").wasOk());
    ASSERT_FALSE (syncs.calls.empty());
    EXPECT_EQ (syncs.calls[0].file.getParentDirectory(), folder);
    EXPECT_TRUE (syncs.calls[0].file.getFileName().matchesWildcard (".real.slw.????????.temp", false))
        << syncs.calls[0].file.getFullPathName();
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
        { subfolder, "a folder stands in its place" },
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

    // Each sync as the system sees it, with what the file holds at that moment: the old
    // content until the synced temporary file has taken its place.
    juce::StringArray seen;
    SyncRecorder syncs ([&] (const SyncRecorder::Call& call) {
        const auto what = call.folder ? (call.file == folder ? juce::String ("the folder") : call.file.getFullPathName())
                                      : call.file.getFileName().matchesWildcard (".doc.slw.????????.temp", false)
                                            ? "the temporary file holding " + call.file.loadFileAsString()
                                            : call.file.getFullPathName();
        seen.add (what + " (doc.slw: " + target.loadFileAsString() + ")");
    });

    ASSERT_TRUE (write (target, "new").wasOk());
    EXPECT_EQ (seen.joinIntoString (", "), "the temporary file holding new (doc.slw: old), the folder (doc.slw: old), "
                                           "the folder (doc.slw: new)");

    // And the file synced is the very file now in place.
    struct stat info {};
    ASSERT_EQ (0, ::stat (target.getFullPathName().toRawUTF8(), &info));
    ASSERT_FALSE (syncs.calls.empty());
    EXPECT_EQ (syncs.calls[0].inode, info.st_ino);
}

TEST_F (SafeFileWriter, ASyncThatFailsBeforeTheReplacementFailsTheWriteAndSaysWhy)
{
    // Where the disk fills up or fails, the system says so at the sync at the latest.
    const struct { int call; int error; const char* reason; } cases[] = {
        { 0, ENOSPC, "no space is left on the disk" },   // the content's
        { 0, EDQUOT, "the disk quota is used up" },
        { 0, EROFS, "the disk is read-only" },
        { 1, EIO, "input/output error" },                 // the folder's, before the rename
    };

    for (const auto& c : cases)
    {
        const auto target = file ("doc.slw");
        ASSERT_TRUE (target.replaceWithText ("old"));

        SyncRecorder syncs;
        syncs.failAt = c.call;
        syncs.failWith = c.error;

        EXPECT_EQ (write (target, "new").getErrorMessage(), c.reason);
        EXPECT_EQ (target.loadFileAsString(), "old") << c.reason;
        EXPECT_EQ (namesInFolder(), "doc.slw") << c.reason;
    }

    // Once the new file is in place, a folder that cannot be synced only delays when the
    // rename reaches the disk: the write has done what it says.
    const auto target = file ("doc.slw");
    SyncRecorder syncs;
    syncs.failAt = 2;
    syncs.failWith = EIO;
    EXPECT_TRUE (write (target, "new").wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new");
}

TEST_F (SafeFileWriter, TwoWritesOfOneFileAtOnceNeverTakeEachOthersTemporaryFile)
{
    // A second program writes the same file while the first one is between two of its steps:
    // before its content is synced, before the folder is, and once its file is in place. A
    // slow disk, or a clock that differs from the file server's, can make the first one's
    // file look abandoned meanwhile: then only the lock the first write holds keeps it.
    const struct { int pausedAt; bool looksAbandoned; } cases[] = {
        { 0, false }, { 1, false }, { 2, false }, { 0, true }, { 1, true },
    };

    for (const auto& c : cases)
    {
        const auto name = std::to_string (c.pausedAt) + (c.looksAbandoned ? ", looking abandoned" : "");
        const auto target = file ("doc.slw");
        ASSERT_TRUE (target.replaceWithText ("old"));

        juce::File firstTemporary;
        bool firstTemporaryKept = false;
        juce::Result second = juce::Result::fail ("not run");
        int calls = 0;

        SyncRecorder syncs ([&] (const SyncRecorder::Call& call) {
            if (calls == 0)
                firstTemporary = call.file;

            if (calls++ != c.pausedAt)
                return;

            if (c.looksAbandoned)
            {
                struct timeval times[2] {};
                times[0].tv_sec = times[1].tv_sec = ::time (nullptr) - anHourAndMore;
                ASSERT_EQ (0, ::utimes (firstTemporary.getFullPathName().toRawUTF8(), times));
            }

            second = write (target, "second");
            firstTemporaryKept = c.pausedAt == 2 || firstTemporary.loadFileAsString() == "first";
        });

        const auto first = write (target, "first");

        // Each says truthfully what it did: both put their content in place, the later last.
        EXPECT_TRUE (first.wasOk()) << name << ": " << first.getErrorMessage();
        EXPECT_TRUE (second.wasOk()) << name << ": " << second.getErrorMessage();
        EXPECT_EQ (target.loadFileAsString(), c.pausedAt < 2 ? "first" : "second") << name;
        EXPECT_TRUE (firstTemporaryKept) << name << ": the second write took the first one's temporary file";
        EXPECT_EQ (namesInFolder(), "doc.slw") << name;

        ASSERT_GE (syncs.calls.size(), 4u);
        EXPECT_NE (syncs.calls[(size_t) c.pausedAt + 1].file, firstTemporary) << name;
    }
}

TEST_F (SafeFileWriter, AWriteWhoseTemporaryFileIsTakenAwaySaysSo)
{
    // Something other than a write of this file removes it: the write says so, rather than
    // that its folder, which is there, does not exist.
    const auto target = file ("doc.slw");
    ASSERT_TRUE (target.replaceWithText ("first"));
    SyncRecorder syncs ([&] (const SyncRecorder::Call& call) {
        if (! call.folder)
        {
            ASSERT_TRUE (call.file.deleteFile());
        }
    });

    EXPECT_EQ (write (target, "lost").getErrorMessage(), "its temporary file was removed while it was written");
    EXPECT_EQ (target.loadFileAsString(), "first");
    EXPECT_EQ (namesInFolder(), "doc.slw");
}

TEST_F (SafeFileWriter, AWriteWhoseTemporaryFileOrFolderIsMovedAwaySaysWhich)
{
    // Just before the temporary file is to take the file's place, something else gives it
    // another name, in its folder or in another one, or moves the whole folder away: the
    // file is still on the disk, so it was not removed, and its folder is said to be missing
    // only where it is.
    const auto sub = file ("sub"), elsewhere = file ("elsewhere");
    const auto move = [] (const juce::File& from, const juce::File& to) {
        ASSERT_EQ (0, ::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()));
    };

    const struct
    {
        const char* what;
        std::function<void (const juce::File& temporary)> moveAway;
        const char* reason;
        const char* leftInFolder;
    } cases[] = {
        { "renamed", [&] (const juce::File& t) { move (t, sub.getChildFile ("taken.temp")); },
          "its temporary file was moved away while it was written", "doc.slw taken.temp" },
        { "moved to another folder", [&] (const juce::File& t) { move (t, elsewhere.getChildFile ("taken.temp")); },
          "its temporary file was moved away while it was written", "doc.slw" },
        { "its folder moved", [&] (const juce::File&) { move (sub, elsewhere.getChildFile ("sub")); },
          "its folder does not exist", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (sub.deleteRecursively() && elsewhere.deleteRecursively());
        ASSERT_TRUE (sub.createDirectory() && elsewhere.createDirectory());
        ASSERT_TRUE (sub.getChildFile ("doc.slw").replaceWithText ("first"));

        // At the folder's sync before the rename: the content has reached the disk.
        juce::File temporary;
        SyncRecorder syncs ([&] (const SyncRecorder::Call& call) {
            if (! call.folder)
                temporary = call.file;
            else if (temporary.exists())
                c.moveAway (temporary);
        });

        EXPECT_EQ (write (sub.getChildFile ("doc.slw"), "lost").getErrorMessage(), juce::String (c.reason));

        // The old file is as it was, wherever its folder now is.
        EXPECT_EQ ((sub.exists() ? sub : elsewhere.getChildFile ("sub")).getChildFile ("doc.slw").loadFileAsString(), "first");

        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (sub, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        EXPECT_EQ (names.joinIntoString (" "), juce::String (c.leftInFolder));
    }
}

TEST_F (SafeFileWriter, OnADiskMountedReadOnlyTheDiskIsTheReason)
{
    // There, a file's mode is not what stands in the way, and changing it cannot help. The
    // disk is a file system of its own, mounted read-only in a mount namespace of a child
    // process, where the system allows one.
    int report[2];
    ASSERT_EQ (0, ::pipe (report));
    const auto mountPoint = file ("disk");
    ASSERT_TRUE (mountPoint.createDirectory());
    const auto path = mountPoint.getFullPathName().toStdString();

    constexpr int cannotMount = 77;
    const auto child = ::fork();

    if (child == 0)
    {
        ::close (report[0]);

        if ((::unshare (CLONE_NEWNS) != 0 && ::unshare (CLONE_NEWUSER | CLONE_NEWNS) != 0)
            || ::mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || ::mount ("tmpfs", path.c_str(), "tmpfs", 0, nullptr) != 0)
            ::_exit (cannotMount);

        const auto disk = juce::File (juce::String::fromUTF8 (path.c_str()));
        const auto writable = disk.getChildFile ("writable.slw"), readOnly = disk.getChildFile ("read-only.slw");
        writable.replaceWithText ("old");
        readOnly.replaceWithText ("old");
        ::chmod (readOnly.getFullPathName().toRawUTF8(), 0444);

        if (::mount (nullptr, path.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            ::_exit (cannotMount);

        juce::StringArray reasons;
        for (const auto& target : { writable, readOnly, disk.getChildFile ("new.slw") })
            reasons.add (write (target, "new").getErrorMessage() + " / " + target.loadFileAsString());

        const auto text = reasons.joinIntoString ("\n").toStdString();
        const bool sent = ::write (report[1], text.data(), text.size()) == (ssize_t) text.size();
        ::_exit (sent ? 0 : 1);
    }

    ::close (report[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got; (got = ::read (report[0], buffer, sizeof (buffer))) > 0;)
        text.append (buffer, (size_t) got);
    ::close (report[0]);

    int status = 0;
    ASSERT_EQ (::waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << status;
    if (WEXITSTATUS (status) == cannotMount)
        GTEST_SKIP() << "the system gives this test no file system of its own to mount";

    EXPECT_EQ (WEXITSTATUS (status), 0);
    EXPECT_EQ (text, "the disk is read-only / old\nthe disk is read-only / old\nthe disk is read-only / ");
}

TEST_F (SafeFileWriter, WhereTheSystemSaysTheDiskIsReadOnlyTheDiskIsTheReason)
{
    // As on a disk mounted read-only, where the system allows no mount of the test's own: the
    // system's answer to whether the file may be written is what the write goes by.
    const struct { int error; mode_t mode; const char* reason; } cases[] = {
        { EROFS, 0644, "the disk is read-only" },
        { EROFS, 0444, "the disk is read-only" }, // the disk, which no change of mode helps
        { EACCES, 0644, "it is read-only" },      // e.g. another user's file
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        const auto target = file ("doc.slw");
        ASSERT_TRUE (target.deleteFile() && target.replaceWithText ("old"));
        ASSERT_EQ (0, ::chmod (target.getFullPathName().toRawUTF8(), c.mode));

        juce::StringArray asked;
        CSafeFileWriter::setAccessFunction ([&] (const char* path) {
            asked.add (juce::String::fromUTF8 (path));
            errno = c.error;
            return -1;
        });

        EXPECT_EQ (write (target, "new").getErrorMessage(), juce::String (c.reason));
        EXPECT_EQ (asked, juce::StringArray (target.getFullPathName()));
        EXPECT_EQ (target.loadFileAsString(), "old");
        EXPECT_EQ (namesInFolder(), "doc.slw");
        CSafeFileWriter::setAccessFunction ({});
    }
}

TEST_F (SafeFileWriter, AFileIsRenamedOnlyWhileItsNameLeadsToTheFileMeasured)
{
    // Between the look at a file and its rename, another file may take its place, or it may
    // go: that one is not the file measured, and is left as it is, and so is the new name.
    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> meanwhile;
        bool renamed;
    };

    const Case cases[] = {
        { "unchanged", [] (const juce::File&) {}, true },
        { "replaced", [this] (const juce::File& f) {
              ASSERT_TRUE (file ("other").replaceWithText ("other"));
              ASSERT_EQ (0, ::rename (file ("other").getFullPathName().toRawUTF8(), f.getFullPathName().toRawUTF8()));
          }, false },
        { "removed", [] (const juce::File& f) { ASSERT_TRUE (f.deleteFile()); }, false },
        // A link is not followed, even to the very file measured.
        { "a link in its place", [this] (const juce::File& f) {
              ASSERT_EQ (0, ::rename (f.getFullPathName().toRawUTF8(), file ("moved").getFullPathName().toRawUTF8()));
              link (f, "moved");
          }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto measuredFile = file ("large.xml"), newName = file ("large.xml.bad");
        ASSERT_TRUE (measuredFile.replaceWithText ("measured"));
        ASSERT_TRUE (newName.replaceWithText ("older"));

        struct stat measured {};
        ASSERT_EQ (0, ::stat (measuredFile.getFullPathName().toRawUTF8(), &measured));
        const auto namesBefore = [&] { c.meanwhile (measuredFile); return namesInFolder(); }();
        const auto contentBefore = measuredFile.loadFileAsString();

        const auto renamed = CSafeFileWriter::renameMeasured (measuredFile, measured, newName);

        if (c.renamed)
        {
            EXPECT_TRUE (renamed.wasOk()) << renamed.getErrorMessage();
            EXPECT_EQ (newName.loadFileAsString(), "measured");
            EXPECT_FALSE (measuredFile.exists());
        }
        else
        {
            EXPECT_EQ (renamed.getErrorMessage(), "it was replaced or removed meanwhile");
            EXPECT_EQ (newName.loadFileAsString(), "older");
            EXPECT_EQ (namesInFolder(), namesBefore);
            EXPECT_EQ (measuredFile.loadFileAsString(), contentBefore);
            EXPECT_EQ (isLink (measuredFile), juce::String (c.what) == "a link in its place");
        }

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            ASSERT_TRUE (entry.getFile().deleteFile());
    }
}

TEST_F (SafeFileWriter, LeftoversOfWritesCutShortGoOnceOldAndHeldByNoWrite)
{
    const auto target = file ("doc.slw");
    ASSERT_TRUE (target.replaceWithText ("old"));

    const auto outside = testsupport::freshTempFolder ("solewise-safe-writer-outside");
    struct Cleanup { juce::File f; ~Cleanup() { f.deleteFile(); } } cleanup { outside };

    leftover (".doc.slw.crashed1.temp", anHourAndMore);
    leftover (".doc.slw.temp", anHourAndMore);                 // an earlier version's
    leftover (".doc.slw.justmade.temp", 0);                    // perhaps made, not yet locked
    leftover (".other.slw.crashed2.temp", anHourAndMore);      // another file's
    const auto held = leftover (".doc.slw.inuse000.temp", anHourAndMore);
    link (file (".doc.slw.planted0.temp"), outside.getFullPathName());

    // A write that takes long holds its file however old it looks.
    const int holder = ::open (held.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE (holder, 0);
    ASSERT_EQ (0, ::flock (holder, LOCK_EX | LOCK_NB));

    ASSERT_TRUE (write (target, "new").wasOk());
    EXPECT_EQ (namesInFolder(), ".doc.slw.inuse000.temp .doc.slw.justmade.temp .doc.slw.planted0.temp "
                                ".other.slw.crashed2.temp doc.slw");
    EXPECT_FALSE (outside.exists());
    EXPECT_EQ (target.loadFileAsString(), "new");

    // Once its write has gone, it goes too.
    ::close (holder);
    ASSERT_TRUE (write (target, "newer").wasOk());
    EXPECT_EQ (namesInFolder(), ".doc.slw.justmade.temp .doc.slw.planted0.temp .other.slw.crashed2.temp doc.slw");

    // A name as long as a folder takes still has its temporary file, and its leftovers go.
    const auto longName = file (juce::String::repeatedString ("n", 251) + ".slw");
    leftover ("." + juce::String::repeatedString ("n", 240) + ".crashed3.temp", anHourAndMore);
    ASSERT_TRUE (write (longName, "long").wasOk());
    EXPECT_EQ (longName.loadFileAsString(), "long");
    EXPECT_EQ (namesInFolder(), ".doc.slw.justmade.temp .doc.slw.planted0.temp .other.slw.crashed2.temp doc.slw "
                                + longName.getFileName());
}

TEST_F (SafeFileWriter, AFailedWriteLeavesTheOldFileAndNoTemporaryFileAndSaysWhy)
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

    // What stands in the way, in the user's words.
    EXPECT_EQ (write (file ("missing/doc.slw"), "new").getErrorMessage(), "its folder does not exist");
    EXPECT_EQ (write (file ("doc.slw/inside.slw"), "new").getErrorMessage(), "a file stands where a folder should be");
    EXPECT_EQ (target.loadFileAsString(), "old");
    EXPECT_EQ (namesInFolder(), "doc.slw");
}
