#include "framework/CSafeFileWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

const char* const CSafeFileWriter::temporaryPrefix = ".";
const char* const CSafeFileWriter::temporarySuffix = ".temp";

const char* const CSafeFileWriter::notRegularReason = "it is not a regular file";
const char* const CSafeFileWriter::readOnlyReason = "it is read-only";
const char* const CSafeFileWriter::linkReason = "a symbolic link stands in its place";
const char* const CSafeFileWriter::linkChainReason = "it is a chain of too many symbolic links";
const char* const CSafeFileWriter::noContentReason = "its content could not be made";

namespace
{
std::function<void (CSafeFileWriter::Step, const juce::File&)>& stepObserver()
{
    static std::function<void (CSafeFileWriter::Step, const juce::File&)> observer;
    return observer;
}

/** The system's reason for the last failure, as a clause. */
juce::String systemReason (int error)
{
    const juce::String text (std::strerror (error));
    return text.substring (0, 1).toLowerCase() + text.substring (1);
}

std::string folderOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');

    if (slash == std::string::npos)
        return ".";

    return slash == 0 ? std::string ("/") : path.substr (0, slash);
}

std::string nameOf (const std::string& path)
{
    const auto slash = path.find_last_of ('/');
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

/** Follows the symbolic links from the path to the path a write replaces. False, with the
    reason, when a link cannot be read or the chain does not end. */
bool followLinks (std::string& path, juce::String& reason)
{
    for (int followed = 0;; ++followed)
    {
        struct stat info {};

        if (::lstat (path.c_str(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return true;

        if (followed == CSafeFileWriter::maxLinksFollowed)
        {
            reason = CSafeFileWriter::linkChainReason;
            return false;
        }

        std::vector<char> target ((size_t) juce::jmax ((off_t) 256, info.st_size + 1));
        ssize_t length = 0;

        for (;;)
        {
            length = ::readlink (path.c_str(), target.data(), target.size());

            if (length < 0)
            {
                reason = systemReason (errno);
                return false;
            }

            if ((size_t) length < target.size())
                break;

            target.resize (target.size() * 2);
        }

        const std::string named (target.data(), (size_t) length);
        path = (! named.empty() && named[0] == '/') ? named : folderOf (path) + "/" + named;
    }
}

/** The temporary file's name for a file of this name: within the longest name a folder
    takes, so that a long name still has one. */
std::string temporaryNameFor (const std::string& name)
{
    constexpr size_t maxNameLength = 255;
    const std::string prefix (CSafeFileWriter::temporaryPrefix), suffix (CSafeFileWriter::temporarySuffix);
    const auto room = maxNameLength - prefix.size() - suffix.size();
    return prefix + name.substr (0, juce::jmin (name.size(), room)) + suffix;
}

bool syncFolder (const std::string& folder)
{
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const bool synced = ::fsync (fd) == 0;
    ::close (fd);
    return synced;
}

void tellStep (CSafeFileWriter::Step step, const std::string& target)
{
    if (auto& observer = stepObserver())
        observer (step, juce::File (juce::String::fromUTF8 (target.c_str())));
}

/** A stream onto an open file descriptor that remembers a failed write. */
class DescriptorStream : public juce::OutputStream
{
public:
    explicit DescriptorStream (int descriptor) : fd (descriptor) {}

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return written; }

    bool write (const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const char*> (data);

        while (size > 0 && error == 0)
        {
            const auto done = ::write (fd, bytes, size);

            if (done < 0 && errno == EINTR)
                continue;

            if (done <= 0)
            {
                error = done < 0 ? errno : EIO;
                break;
            }

            bytes += done;
            size -= (size_t) done;
            written += done;
        }

        return error == 0;
    }

    int error = 0;

private:
    const int fd;
    juce::int64 written = 0;
};
} // namespace

void CSafeFileWriter::setStepObserver (std::function<void (Step, const juce::File&)> observer)
{
    stepObserver() = std::move (observer);
}

juce::File CSafeFileWriter::getTemporaryFile (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();
    juce::String reason;
    followLinks (path, reason);
    return juce::File (juce::String::fromUTF8 ((folderOf (path) + "/" + temporaryNameFor (nameOf (path))).c_str()));
}

juce::Result CSafeFileWriter::write (const juce::File& file, const void* data, size_t size, Links links)
{
    return write (file, [data, size] (juce::OutputStream& out) { return size == 0 || out.write (data, size); }, links);
}

juce::Result CSafeFileWriter::write (const juce::File& file, const std::function<bool (juce::OutputStream&)>& writeContent,
                                     Links links)
{
    auto target = file.getFullPathName().toStdString();
    juce::String reason;

    struct stat old {};

    if (links == Links::refuse)
    {
        if (::lstat (target.c_str(), &old) == 0 && S_ISLNK (old.st_mode))
            return juce::Result::fail (linkReason);
    }
    else if (! followLinks (target, reason))
    {
        return juce::Result::fail (reason);
    }

    const bool replacing = ::lstat (target.c_str(), &old) == 0;

    if (! replacing && errno != ENOENT)
        return juce::Result::fail (systemReason (errno));

    if (replacing && ! S_ISREG (old.st_mode))
        return juce::Result::fail (notRegularReason);

    // Renaming over a file needs only the folder's permission: the file's own says whether
    // it may be replaced. (The superuser may write anything, so the mode itself is looked at.)
    if (replacing && ((old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access (target.c_str(), W_OK) != 0))
        return juce::Result::fail (readOnlyReason);

    const auto folder = folderOf (target);
    const auto temporary = folder + "/" + temporaryNameFor (nameOf (target));

    // A leftover of an earlier save that was cut short goes; whatever stands at the name now
    // (a link among them) is never opened, since the file is made anew.
    ::unlink (temporary.c_str());

    const int fd = ::open (temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                           replacing ? (mode_t) (S_IRUSR | S_IWUSR) : (mode_t) 0666);

    if (fd < 0)
        return juce::Result::fail (systemReason (errno));

    const auto fail = [&] (const juce::String& why, int descriptor) {
        if (descriptor >= 0)
            ::close (descriptor);
        ::unlink (temporary.c_str());
        return juce::Result::fail (why);
    };

    DescriptorStream out (fd);

    if (! writeContent (out) || out.error != 0)
        return fail (out.error != 0 ? systemReason (out.error) : juce::String (noContentReason), fd);

    if (replacing)
    {
        // The owner first: changing it may clear bits of the mode, which is set afterwards.
        // Only the superuser may give a file away; the group alone may still be kept.
        if (::fchown (fd, old.st_uid, old.st_gid) != 0)
            (void) ::fchown (fd, (uid_t) -1, old.st_gid);

        if (::fchmod (fd, old.st_mode & 07777) != 0)
            return fail (systemReason (errno), fd);
    }

    if (::fsync (fd) != 0)
        return fail (systemReason (errno), fd);

    tellStep (Step::contentOnDisk, target);

    if (::close (fd) != 0)
        return fail (systemReason (errno), -1);

    if (! syncFolder (folder))
        return fail (systemReason (errno), -1);

    tellStep (Step::folderOnDisk, target);

    if (::rename (temporary.c_str(), target.c_str()) != 0)
        return fail (systemReason (errno), -1);

    tellStep (Step::replaced, target);

    // The new file is in place; a folder that cannot be synced now only delays when the
    // rename reaches the disk.
    if (syncFolder (folder))
        tellStep (Step::replacementOnDisk, target);

    return juce::Result::ok();
}
