#include "framework/CSafeFileReader.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

// Reading a file from outside: only a regular file of a bounded size, so that no name can
// make the program block or read without end.

TEST (SafeFileReader, ReadsRegularFilesWithinTheLimitAndRefusesEverythingElseAtOnce)
{
    const auto folder = testsupport::freshTempFolder ("solewise-safe-reader");
    ASSERT_TRUE (folder.createDirectory());
    struct Cleanup { juce::File f; ~Cleanup() { f.deleteRecursively(); } } cleanup { folder };

    const auto small = folder.getChildFile ("small.slw");
    ASSERT_TRUE (small.replaceWithText ("0123456789"));
    ASSERT_EQ (0, ::symlink ("small.slw", folder.getChildFile ("link.slw").getFullPathName().toRawUTF8()));
    ASSERT_EQ (0, ::symlink ("missing.slw", folder.getChildFile ("dangling.slw").getFullPathName().toRawUTF8()));
    ASSERT_EQ (0, ::mkfifo (folder.getChildFile ("fifo.slw").getFullPathName().toRawUTF8(), 0600));

    // A sparse file: large, yet nothing of it lies on the disk.
    const auto large = folder.getChildFile ("large.slw");
    ASSERT_TRUE (large.create());
    std::filesystem::resize_file (large.getFullPathName().toStdString(), (std::uintmax_t) 8 << 30);

    using S = CSafeFileReader::Status;
    const struct
    {
        juce::File file;
        juce::int64 limit;
        S status;
    } cases[] = {
        { small, 10, S::ok },
        { small, 9, S::tooLarge },
        { folder.getChildFile ("link.slw"), 100, S::ok },
        { folder.getChildFile ("dangling.slw"), 100, S::missing },
        { folder.getChildFile ("missing.slw"), 100, S::missing },
        { folder, 100, S::notRegular },
        { folder.getChildFile ("fifo.slw"), 100, S::notRegular }, // would block open() for ever
        { juce::File ("/dev/zero"), 100, S::notRegular },         // would never end
        { large, (juce::int64) 256 << 20, S::tooLarge },
        { juce::File ("/proc/self/status"), 10, S::tooLarge },    // says 0 bytes, holds more
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock data ("kept", 4);
        EXPECT_EQ (CSafeFileReader::read (c.file, c.limit, data), c.status) << c.file.getFullPathName();

        if (c.status == S::ok)
            EXPECT_EQ (data.toString(), "0123456789");
        else
            EXPECT_EQ (data.toString(), "kept") << "nothing is handed on from a refused file";
    }

    // Bytes that are not text come back as they are, a NUL among them.
    const char bytes[] = { 'a', 0, '\xff', 'b' };
    ASSERT_TRUE (small.replaceWithData (bytes, sizeof (bytes)));
    juce::MemoryBlock data;
    ASSERT_EQ (CSafeFileReader::read (small, 4, data), S::ok);
    EXPECT_EQ (data, juce::MemoryBlock (bytes, sizeof (bytes)));

    ASSERT_TRUE (small.replaceWithText (""));
    ASSERT_EQ (CSafeFileReader::read (small, 4, data), S::ok);
    EXPECT_EQ (data.getSize(), 0u);
}
