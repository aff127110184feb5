#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/stat.h>

/** Writes a file whole, so that nothing the user gave it is lost:

    - a symbolic link stays a link, and the file it names (at the end of a chain of links; it
      need not exist yet) gets the new content;
    - the file keeps its permissions and, where the system lets the program, its owner; a file
      that is read-only, or anything that is not a regular file, is never replaced;
    - the content goes to a temporary file in the same folder, which reaches the disk, and
      then the folder with it, before it replaces the old file in one step: a crash or a power
      cut leaves the old file or the new one, never a part of either;
    - every write makes a temporary file of its own, which no other write (of this program or
      another) opens, replaces or removes while it runs: two programs saving one file at once
      each put their own content in place, the later one last, and each says so truthfully.
      Its name comes from the file's (".name.XXXXXXXX.temp"), so a leftover of a write that
      was cut short is recognisable; the next write of that file removes such leftovers once
      no write holds them (each holds a lock on its own while it runs) and they are older
      than leftoverAgeSeconds, so they neither pile up nor disturb a write in progress.

    A failure leaves the old file untouched and no temporary file behind; the result's message
    says why, as a clause ("it is read-only", "no space is left on the disk") to which the
    caller adds its own sentence. */
class CSafeFileWriter
{
public:
    enum class Links
    {
        writeThrough, // a link's target gets the content
        refuse        // a link where the file should be is not written through
    };

    /** Writes the bytes as the file's whole content. */
    static juce::Result write (const juce::File& file, const void* data, size_t size,
                               Links links = Links::writeThrough);

    /** Writes what the function writes to the stream as the file's whole content; the function
        returns false when it could not make the content. */
    static juce::Result write (const juce::File& file, const std::function<bool (juce::OutputStream&)>& writeContent,
                               Links links = Links::writeThrough);

    /** The file a write of this file replaces: the file at the end of its chain of symbolic
        links (the file itself when it is none), in a folder named as the system reaches it,
        without links or "..". */
    static juce::File getFileWritten (const juce::File& file);

    /** Gives the file a new name (replacing what has that name) only while its name still leads
        to the file that was looked at (measured, by stat or fstat): another file may have taken
        its place since, or it may be gone, and is then left as it is. A link at the name is
        not followed. The system renames only by name, so this narrows the moment in which
        another file could take the place to the time between two calls. */
    static juce::Result renameMeasured (const juce::File& file, const struct stat& measured, const juce::File& newName);

    /** The reason for a failure of the system (an errno value), as a clause: in the user's
        words where saving meets it often ("no space is left on the disk"), else the system's. */
    static juce::String getReason (int error);

    /** The call that makes an open file or folder reach the disk, given its descriptor and
        returning 0 or -1 with errno set, as fsync does. Every sync of a write goes through it:
        the temporary file's, then its folder's before and after the replacement. */
    using SyncFunction = std::function<int (int descriptor)>;

    /** Tests put their own in place of fsync (to see the calls or make them fail); an empty
        function puts fsync back. */
    static void setSyncFunction (SyncFunction sync);

    /** The call that asks whether the file at the path may be written, returning 0 or -1 with
        errno set, as access (path, W_OK) does. A write asks it before it replaces a file. */
    using AccessFunction = std::function<int (const char* path)>;

    /** Tests put their own in place of access (to make it fail as on a disk mounted read-only);
        an empty function puts access back. */
    static void setAccessFunction (AccessFunction access);

    static const char* const temporaryPrefix; // "."
    static const char* const temporarySuffix; // ".temp"
    static constexpr int maxLinksFollowed = 40;
    /** A leftover younger than this may belong to a write that has made it but not yet locked
        it; generous, since clocks of file servers differ. */
    static constexpr int leftoverAgeSeconds = 60 * 60;

    // Reasons, as clauses.
    static const char* const notRegularReason;    // "it is not a regular file"
    static const char* const folderReason;        // "a folder stands in its place"
    static const char* const readOnlyReason;      // "it is read-only"
    static const char* const linkReason;          // "a symbolic link stands in its place"
    static const char* const linkChainReason;     // "it is a chain of too many symbolic links"
    static const char* const noContentReason;     // "its content could not be made"
    static const char* const noSpaceReason;       // "no space is left on the disk"
    static const char* const quotaReason;         // "the disk quota is used up"
    static const char* const readOnlyDiskReason;  // "the disk is read-only"
    static const char* const notFolderReason;     // "a file stands where a folder should be"
    static const char* const noFolderReason;      // "its folder does not exist"
    static const char* const temporaryGoneReason; // "its temporary file was removed while it was written"
    static const char* const temporaryMovedReason; // "its temporary file was moved away while it was written"
    static const char* const replacedReason;      // "it was replaced or removed meanwhile"
};
