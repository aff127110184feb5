#include "DocumentTestSupport.h"

#include "support/FifoReleaser.h"

#include <sys/stat.h>
#include <unistd.h>

// How a document reaches its file: what a load refuses before reading, and what a save keeps.

using namespace doctest;

namespace
{
class DocumentFileAccess : public DocumentTest
{
};
} // namespace

TEST_F (DocumentFileAccess, WhatIsNoRegularFileIsRefusedAtOnceAndTheDocumentStays)
{
    ScratchFolder scratch;
    addPatch (engine(), "Kept");
    const auto before = documentText();

    const auto fifo = scratch.file ("pipe.slw");
    ASSERT_EQ (0, ::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600));
    const auto zero = scratch.file ("zero.slw");
    ASSERT_EQ (0, ::symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()));

    for (const auto& file : { fifo, zero, juce::File ("/dev/zero") })
    {
        // Should the load wait on the FIFO after all, a writer lets it go after a while.
        const FifoReleaser releaser (fifo, 30000);
        const auto started = juce::Time::getMillisecondCounter();

        for (bool merge : { false, true })
            EXPECT_EQ (SwDocumentFile::load (file, merge).getErrorMessage(),
                       "Unable to read " + file.getFullPathName().quoted() + ".");

        EXPECT_LT (juce::Time::getMillisecondCounter() - started, 25000u) << file.getFullPathName() << " held the load up";
        EXPECT_EQ (documentText(), before);
    }
}

TEST_F (DocumentFileAccess, ASaveWritesThroughALinkKeepsTheModeAndLeavesNothingBeside)
{
    ScratchFolder scratch;
    addPatch (engine(), "Saved");
    const auto saved = documentText();

    const auto real = scratch.file ("sets/live.slw");
    ASSERT_TRUE (real.getParentDirectory().createDirectory());
    ASSERT_TRUE (real.replaceWithText ("old"));
    ASSERT_EQ (0, ::chmod (real.getFullPathName().toRawUTF8(), 0600));
    const auto link = scratch.file ("live.slw");
    ASSERT_EQ (0, ::symlink ("sets/live.slw", link.getFullPathName().toRawUTF8()));

    // A save cut short long ago left its temporary file, which no save holds any more.
    const auto leftover = real.getSiblingFile (".live.slw.0crashed.temp");
    ASSERT_TRUE (leftover.replaceWithText ("half"));
    ASSERT_TRUE (leftover.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::days (1)));

    ASSERT_TRUE (SwDocumentFile::save (link).wasOk());

    EXPECT_TRUE (link.isSymbolicLink());
    struct stat info {};
    ASSERT_EQ (0, ::stat (real.getFullPathName().toRawUTF8(), &info));
    EXPECT_EQ (info.st_mode & 07777, 0600u);
    EXPECT_EQ (real.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    engine().reset (true, true, true);
    ASSERT_TRUE (SwDocumentFile::load (link, false).wasOk());
    EXPECT_EQ (documentText(), saved);
}
