#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

/** Reads a file from outside (a document, the preferences, a dump) whole, and only when it can
    neither block nor run without end: it must be a regular file (a symbolic link to one will
    do) of at most the size given. A FIFO, a device, a socket or a folder is refused before a
    byte of it is read, whatever its name, and a file larger than the limit is refused before
    any memory is taken for it. */
class CSafeFileReader
{
public:
    enum class Status
    {
        ok,
        missing,    // nothing of that name, or a link to nothing
        notRegular, // a folder, FIFO, device or socket
        tooLarge,   // more bytes than the limit, also when it grew while read
        unreadable  // it exists but could not be opened or read
    };

    /** Sets data to the file's bytes only when the result is ok. Where measured is given, it
        gets what the system said of the file opened (whenever it was opened), so that what is
        done to it afterwards by its name can be done only while the name still leads to it. */
    static Status read (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& data,
                        struct stat* measured = nullptr);
};
