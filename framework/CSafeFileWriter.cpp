#include "framework/CSafeFileWriter.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

const char* const CSafeFileWriter::temporaryPrefix = ".";
const char* const CSafeFileWriter::temporarySuffix = ".temp";

const char* const CSafeFileWriter::notRegularReason = "it is not a regular file";
const char* const CSafeFileWriter::folderReason = "a folder stands in its place";
const char* const CSafeFileWriter::readOnlyReason = "it is read-only";
const char* const CSafeFileWriter::linkReason = "a symbolic link stands in its place";
const char* const CSafeFileWriter::linkChainReason = "it is a chain of too many symbolic links";
const char* const CSafeFileWriter::noContentReason = "its content could not be made";
const char* const CSafeFileWriter::noSpaceReason = "no space is left on the disk";
const char* const CSafeFileWriter::quotaReason = "the disk quota is used up";
const char* const CSafeFileWriter::readOnlyDiskReason = "the disk is read-only";
const char* const CSafeFileWriter::notFolderReason = "a file stands where a folder should be";
const char* const CSafeFileWriter::noFolderReason = "its folder does not exist";
const char* const CSafeFileWriter::temporaryGoneReason = "its temporary file was removed while it was written";
const char* const CSafeFileWriter::temporaryMovedReason = "its temporary file was moved away while it was written";
const char* const CSafeFileWriter::replacedReason = "it was replaced or removed meanwhile";

namespace
{
constexpr size_t maxNameLength = 255;
constexpr size_t tokenLength = 8;
constexpr int maxNamesTried = 100;

CSafeFileWriter::SyncFunction& syncFunction()
{
    static CSafeFileWriter::SyncFunction sync;
    return sync;
}

int syncToDisk (int fd)
{
    if (auto& sync = syncFunction())
        return sync (fd);

    return ::fsync (fd);
}

CSafeFileWriter::AccessFunction& accessFunction()
{
    static CSafeFileWriter::AccessFunction access;
    return access;
}

int mayWrite (const char* path)
{
    if (auto& access = accessFunction())
        return access (path);

    return ::access (path, W_OK);
}

/** Whether two looks at files saw one and the same file. */
bool isSameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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
                reason = CSafeFileWriter::getReason (errno);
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

/** The temporary files of one file's writes: ".name.XXXXXXXX.temp", the name cut so that the
    whole stays within the longest name a folder takes. */
class TemporaryNames
{
public:
    explicit TemporaryNames (const std::string& name)
        : prefix (CSafeFileWriter::temporaryPrefix), suffix (CSafeFileWriter::temporarySuffix)
    {
        const auto room = maxNameLength - prefix.size() - suffix.size();
        stem = prefix + name.substr (0, juce::jmin (name.size(), room - 1 - tokenLength)) + ".";
        // Earlier versions of the program used the one name without a token.
        unique = prefix + name.substr (0, juce::jmin (name.size(), room)) + suffix;
    }

    std::string make() const
    {
        static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
        thread_local std::mt19937_64 random { std::random_device {}() ^ ((std::uint64_t) ::getpid() << 32) };

        auto name = stem;
        for (size_t i = 0; i < tokenLength; ++i)
            name += letters[random() % (sizeof (letters) - 1)];
        return name + suffix;
    }

    bool matches (const std::string& name) const
    {
        if (name == unique)
            return true;

        if (name.size() != stem.size() + tokenLength + suffix.size() || name.compare (0, stem.size(), stem) != 0
            || name.compare (name.size() - suffix.size(), suffix.size(), suffix) != 0)
            return false;

        for (size_t i = stem.size(); i < stem.size() + tokenLength; ++i)
            if (! std::isalnum ((unsigned char) name[i]))
                return false;

        return true;
    }

private:
    std::string prefix, suffix, stem, unique;
};

/** Removes the leftover at the name when it is a regular file that no write holds and that
    is old enough not to be one that a write has made but not yet locked. */
void removeIfAbandoned (int folderFd, const char* name)
{
    struct stat named {};

    if (::fstatat (folderFd, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (named.st_mode)
        || named.st_mtime > std::time (nullptr) - CSafeFileWriter::leftoverAgeSeconds)
        return;

    // A leftover keeps the mode of the file it was to replace, which may let it be opened for
    // writing only; a lock does not mind.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::openat (folderFd, name, O_RDONLY | flags);

    if (fd < 0 && errno == EACCES)
        fd = ::openat (folderFd, name, O_WRONLY | flags);

    if (fd < 0)
        return;

    struct stat opened {};

    // Removed only while locked, and only when the name still leads to the file locked.
    if (::fstat (fd, &opened) == 0 && isSameFile (opened, named) && ::flock (fd, LOCK_EX | LOCK_NB) == 0
        && ::fstatat (folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile (named, opened))
        ::unlinkat (folderFd, name, 0);

    ::close (fd);
}

void removeLeftovers (const std::string& folder, const TemporaryNames& names)
{
    DIR* dir = ::opendir (folder.c_str());

    if (dir == nullptr)
        return;

    std::vector<std::string> leftovers;

    while (const auto* entry = ::readdir (dir))
        if (names.matches (entry->d_name))
            leftovers.emplace_back (entry->d_name);

    for (const auto& name : leftovers)
        removeIfAbandoned (::dirfd (dir), name.c_str());

    ::closedir (dir);
}

/** Makes a temporary file of this write's own and locks it; -1 with errno set when none can
    be made. Another write may be removing an abandoned file of the same name at that moment:
    a file is taken only when it is locked and still under its name, else another is made. */
int createTemporary (const std::string& folder, const TemporaryNames& names, mode_t mode, std::string& path)
{
    for (int tried = 0; tried < maxNamesTried; ++tried)
    {
        path = folder + "/" + names.make();
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (fd < 0 && errno == EEXIST)
            continue;

        if (fd < 0)
            return -1;

        // Where the file system keeps no locks, no write removes another's file either.
        if (::flock (fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        {
            ::close (fd);
            continue;
        }

        struct stat opened {}, named {};

        if (::fstat (fd, &opened) == 0 && ::lstat (path.c_str(), &named) == 0 && isSameFile (opened, named))
            return fd;

        ::close (fd);
    }

    errno = EEXIST;
    return -1;
}

/** Why the temporary file was not found under its name when it was to take the file's place:
    what became of it, as the descriptor still open on it and the folder tell. */
juce::String whyTemporaryIsGone (int fd, const std::string& folder)
{
    struct stat opened {};

    if (::fstat (fd, &opened) == 0 && opened.st_nlink == 0)
        return CSafeFileWriter::temporaryGoneReason;

    // Still a file with a name: either its folder is no longer where it was, or the folder
    // is there and the file has been given another name.
    struct stat info {};

    if (::stat (folder.c_str(), &info) == 0 && S_ISDIR (info.st_mode))
        return CSafeFileWriter::temporaryMovedReason;

    return CSafeFileWriter::getReason (ENOENT);
}

bool syncFolder (const std::string& folder)
{
    const int fd = ::open (folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    if (fd < 0)
        return false;

    const bool synced = syncToDisk (fd) == 0;
    const int error = errno;
    ::close (fd);
    errno = error;
    return synced;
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

juce::String CSafeFileWriter::getReason (int error)
{
    switch (error)
    {
        case ENOSPC:  return noSpaceReason;
        case EDQUOT:  return quotaReason;
        case EROFS:   return readOnlyDiskReason;
        case ENOTDIR: return notFolderReason;
        case EISDIR:  return folderReason;
        case ENOENT:  return noFolderReason;
        default:      break;
    }

    const juce::String text (std::strerror (error));
    return text.substring (0, 1).toLowerCase() + text.substring (1);
}

void CSafeFileWriter::setSyncFunction (SyncFunction sync)
{
    syncFunction() = std::move (sync);
}

void CSafeFileWriter::setAccessFunction (AccessFunction access)
{
    accessFunction() = std::move (access);
}

juce::Result CSafeFileWriter::renameMeasured (const juce::File& file, const struct stat& measured, const juce::File& newName)
{
    const auto path = file.getFullPathName().toStdString();
    struct stat named {};

    if (::lstat (path.c_str(), &named) != 0)
    {
        const int error = errno;
        return juce::Result::fail (error == ENOENT ? juce::String (replacedReason) : getReason (error));
    }

    if (! isSameFile (named, measured))
        return juce::Result::fail (replacedReason);

    if (::rename (path.c_str(), newName.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail (getReason (errno));

    return juce::Result::ok();
}

juce::File CSafeFileWriter::getFileWritten (const juce::File& file)
{
    auto path = file.getFullPathName().toStdString();
    juce::String reason;
    followLinks (path, reason);

    // The folder as the system reaches it. A relative link's "../" climbs from where a linked
    // folder really is, while juce::File would drop the name before it from the text and name
    // another file.
    if (char* folder = ::realpath (folderOf (path).c_str(), nullptr))
    {
        const std::string real (folder);
        std::free (folder);
        path = (real == "/" ? std::string() : real) + "/" + nameOf (path);
    }

    return juce::File (juce::String::fromUTF8 (path.c_str()));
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
        return juce::Result::fail (getReason (errno));

    if (replacing && S_ISDIR (old.st_mode))
        return juce::Result::fail (folderReason);

    if (replacing && ! S_ISREG (old.st_mode))
        return juce::Result::fail (notRegularReason);

    // Renaming over a file needs only the folder's permission: the file's own says whether
    // it may be replaced. (The superuser may write anything, so the mode itself is looked at.)
    // On a disk mounted read-only, the disk is what stands in the way, not the file's mode.
    if (replacing)
    {
        const bool writable = mayWrite (target.c_str()) == 0;

        if (! writable && errno == EROFS)
            return juce::Result::fail (readOnlyDiskReason);

        if (! writable || (old.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return juce::Result::fail (readOnlyReason);
    }

    const auto folder = folderOf (target);
    const TemporaryNames names (nameOf (target));

    // Leftovers of earlier writes that were cut short go first, which may also make room.
    removeLeftovers (folder, names);

    std::string temporary;
    const int fd = createTemporary (folder, names, replacing ? (mode_t) (S_IRUSR | S_IWUSR) : (mode_t) 0666, temporary);

    if (fd < 0)
        return juce::Result::fail (getReason (errno));

    // The file is this write's own: no other write touches it, so it may be removed.
    const auto fail = [&] (const juce::String& why) {
        ::unlink (temporary.c_str());
        ::close (fd);
        return juce::Result::fail (why);
    };

    DescriptorStream out (fd);

    if (! writeContent (out) || out.error != 0)
        return fail (out.error != 0 ? getReason (out.error) : juce::String (noContentReason));

    if (replacing)
    {
        // The owner first: changing it may clear bits of the mode, which is set afterwards.
        // Only the superuser may give a file away; the group alone may still be kept.
        if (::fchown (fd, old.st_uid, old.st_gid) != 0)
            (void) ::fchown (fd, (uid_t) -1, old.st_gid);

        if (::fchmod (fd, old.st_mode & 07777) != 0)
            return fail (getReason (errno));
    }

    if (syncToDisk (fd) != 0)
        return fail (getReason (errno));

    if (! syncFolder (folder))
        return fail (getReason (errno));

    if (::rename (temporary.c_str(), target.c_str()) != 0)
    {
        // Something other than a write of ours took the file away while it was written: where
        // the folder is still there, saying it is not would send the user looking for it.
        const int error = errno;
        return fail (error == ENOENT ? whyTemporaryIsGone (fd, folder) : getReason (error));
    }

    // Closed only now, so that the lock keeps the file this write's own until it has its
    // place. Its content is on the disk already.
    ::close (fd);

    // The new file is in place; a folder that cannot be synced now only delays when the
    // rename reaches the disk.
    syncFolder (folder);
    return juce::Result::ok();
}
