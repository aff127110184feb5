#include "framework/CSafeFileReader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CSafeFileReader::Status CSafeFileReader::read (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& data,
                                               struct stat* measured)
{
    // Opened without waiting (a FIFO without a writer would block open() for ever) and then
    // looked at through the open descriptor, so that what is read is what was checked.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (fd < 0)
        return (errno == ENOENT || errno == ENOTDIR) ? Status::missing : Status::unreadable;

    struct Closer
    {
        int fd;
        ~Closer() { ::close (fd); }
    } closer { fd };

    struct stat info {};

    if (::fstat (fd, &info) != 0)
        return Status::unreadable;

    if (measured != nullptr)
        *measured = info;

    if (! S_ISREG (info.st_mode))
        return Status::notRegular;

    if (info.st_size > maxSize)
        return Status::tooLarge;

    // The size may change while the file is read: room for one byte more than the file holds
    // is kept, and the file is read until its end, so that one that grew past the limit is
    // refused too.
    juce::MemoryBlock block ((size_t) info.st_size + 1);
    size_t size = 0;

    for (;;)
    {
        if (size == block.getSize())
            block.setSize ((size_t) juce::jmin ((juce::int64) size * 2, maxSize + 1));

        const auto got = ::read (fd, static_cast<char*> (block.getData()) + size, block.getSize() - size);

        if (got < 0 && errno == EINTR)
            continue;

        if (got < 0)
            return Status::unreadable;

        if (got == 0)
            break;

        size += (size_t) got;

        if ((juce::int64) size > maxSize)
            return Status::tooLarge;
    }

    block.setSize (size);
    data = std::move (block);
    return Status::ok;
}
