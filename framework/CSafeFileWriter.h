#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Writes a file whole, so that nothing the user gave it is lost:

    - a symbolic link stays a link, and the file it names (at the end of a chain of links; it
      need not exist yet) gets the new content;
    - the file keeps its permissions and, where the system lets the program, its owner; a file
      that is read-only, or anything that is not a regular file, is never replaced;
    - the content goes to a temporary file in the same folder, which reaches the disk, and
      then the folder with it, before it replaces the old file in one step: a crash or a power
      cut leaves the old file or the new one, never a part of either;
    - the temporary file's name comes from the file's own (".name.temp"), so a leftover of a
      save that was cut short is replaced by the next save of that file.

    A failure leaves the old file untouched and no temporary file behind; the result's message
    says why, as a clause ("it is read-only") to which the caller adds its own sentence. */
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

    /** The temporary file a write of this file uses: beside the file a link ends at. */
    static juce::File getTemporaryFile (const juce::File& file);

    /** What a write has made sure of, in the order it happens. */
    enum class Step
    {
        contentOnDisk,       // the temporary file's content and mode are on the disk
        folderOnDisk,        // the folder, with the temporary file's entry, is on the disk
        replaced,            // the temporary file has taken the file's place
        replacementOnDisk    // the folder, with the replacement, is on the disk
    };

    /** Tests follow a write through its steps; none by default. */
    static void setStepObserver (std::function<void (Step, const juce::File& target)> observer);

    static const char* const temporaryPrefix; // "."
    static const char* const temporarySuffix; // ".temp"
    static constexpr int maxLinksFollowed = 40;

    // Reasons, as clauses.
    static const char* const notRegularReason;    // "it is not a regular file"
    static const char* const readOnlyReason;      // "it is read-only"
    static const char* const linkReason;          // "a symbolic link stands in its place"
    static const char* const linkChainReason;     // "it is a chain of too many symbolic links"
    static const char* const noContentReason;     // "its content could not be made"
};
