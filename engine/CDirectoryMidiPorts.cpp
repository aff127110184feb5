#include "engine/CDirectoryMidiPorts.h"

#include "engine/CMidiInputQueue.h"
#include "framework/CUtf8Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// How long the reading thread sleeps between looks at a file that has not grown.
constexpr int pollIntervalMs = 20;

// Between an entry's path and its identity in a device identifier; the identity holds none.
constexpr juce::juce_wchar identitySeparator = '#';

/** An entry's name as text; empty when its bytes are not plain UTF-8 (each character in its
    shortest form, no surrogate, nothing beyond U+10FFFF). JUCE sizes a string made from UTF-8
    by the characters it decodes but copies the bytes as they are, so a name holding an
    overlong or cut-short sequence would overrun the string's memory, here or wherever the
    name is copied later; such an entry is no device. */
juce::String nameOfEntry (const char* bytes)
{
    juce::String name;

    if (! CUtf8Text::canonical (bytes, name) || std::strcmp (name.toRawUTF8(), bytes) != 0)
        return {};

    return name;
}

bool statEntry (const juce::String& path, struct stat& info)
{
    return ::stat (path.toRawUTF8(), &info) == 0;
}

juce::String identityOf (const struct stat& info)
{
    return juce::String ((juce::uint64) info.st_dev) + ":" + juce::String ((juce::uint64) info.st_ino);
}

juce::String makeIdentifier (const juce::String& path, const struct stat& info)
{
    return path + juce::String::charToString (identitySeparator) + identityOf (info);
}

/** The file opened from the path is still the entry that the identifier names: not one made
    anew between the look at the entry and the opening. */
bool isSameEntry (int fd, const juce::String& path, const juce::String& identifier)
{
    struct stat info;
    return ::fstat (fd, &info) == 0 && makeIdentifier (path, info) == identifier;
}

class DirectoryInputPort final : public CMidiInputPort, private juce::Thread
{
public:
    DirectoryInputPort (const juce::String& deviceName, const juce::String& deviceIdentifier,
                        juce::MidiInputCallback* receiver, int readFd, int writerFd)
        : juce::Thread ("MIDI in " + deviceName),
          name (deviceName),
          identifier (deviceIdentifier),
          queue (receiver),
          fd (readFd),
          keepOpenFd (writerFd),
          wakeFd (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
    {
    }

    ~DirectoryInputPort() override
    {
        jassert (juce::Thread::getCurrentThread() != this);
        stop();
        ::close (fd);
        if (keepOpenFd >= 0)
            ::close (keepOpenFd);
        if (wakeFd >= 0)
            ::close (wakeFd);
    }

    juce::String getName() const override { return name; }
    juce::String getIdentifier() const override { return identifier; }

    void start() override
    {
        if (juce::Thread::getCurrentThread() == this || (isThreadRunning() && ! threadShouldExit()))
            return;

        waitForThreadToExit (-1);
        takeWakeUp();
        queue.start();
        startThread();
    }

    void stop() override
    {
        // The queue first: it releases the reading thread if that waits for room.
        queue.stop();
        signalThreadShouldExit();
        notify();
        if (wakeFd >= 0)
        {
            const eventfd_t one = 1;
            [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
        }
        if (juce::Thread::getCurrentThread() != this)
            waitForThreadToExit (-1);
    }

private:
    void run() override
    {
        CDirectoryMidiPorts::ByteParser parser;
        juce::uint8 buffer[4096];

        while (! threadShouldExit())
        {
            pollfd requests[] = { { fd, POLLIN, 0 }, { wakeFd, POLLIN, 0 } };
            const int ready = ::poll (requests, wakeFd >= 0 ? 2 : 1, pollIntervalMs);
            if (ready <= 0)
            {
                if (ready < 0 && errno != EINTR)
                    wait (pollIntervalMs);
                continue;
            }

            if ((requests[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;

            const auto got = ::read (fd, buffer, sizeof (buffer));
            if (got > 0)
            {
                // While the queue is full this waits, and the input is not read meanwhile: a
                // FIFO's writer is held back in turn.
                for (const auto& message : parser.parse (buffer, (size_t) got))
                    if (threadShouldExit() || ! queue.post (message))
                        return;
                continue;
            }

            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;

            // The end of a file: wait for it to grow, like tail -f; one cut short is read again.
            rewindIfTruncated();
            wait (pollIntervalMs);
        }
    }

    void rewindIfTruncated()
    {
        struct stat info;
        if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && ::lseek (fd, 0, SEEK_CUR) > info.st_size)
            ::lseek (fd, 0, SEEK_SET);
    }

    /** Clears a wake-up left by an earlier stop(). */
    void takeWakeUp()
    {
        eventfd_t value = 0;
        if (wakeFd >= 0)
            [[maybe_unused]] const auto got = ::read (wakeFd, &value, sizeof (value));
    }

    const juce::String name;
    const juce::String identifier;
    CMidiInputQueue queue;
    const int fd;
    const int keepOpenFd; // our own writer on a FIFO, so a writer closing never makes it hang up
    const int wakeFd;     // ends the reading thread's poll at once when the port stops
};

/** Writes everything it can; a FIFO whose reader went away must not kill the program with
    SIGPIPE, so the signal is blocked on this thread and a pending one taken back. False when
    the entry failed behind the handle (a reader gone, the file system refusing); a full FIFO
    loses the message but is no failure. */
bool writeWithoutSigPipe (int fd, const juce::uint8* data, size_t size)
{
    sigset_t pipeSignal, previousMask, pendingBefore;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, &previousMask);
    sigpending (&pendingBefore);
    const bool wasPending = sigismember (&pendingBefore, SIGPIPE) == 1;

    bool brokenPipe = false;
    bool failed = false;
    while (size > 0)
    {
        const auto written = ::write (fd, data, size);
        if (written > 0)
        {
            data += written;
            size -= (size_t) written;
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;

        // A full FIFO or a reader gone: the message is lost rather than the program stalled.
        brokenPipe = written < 0 && errno == EPIPE;
        failed = written < 0 && errno != EAGAIN && errno != EWOULDBLOCK;
        break;
    }

    if (brokenPipe && ! wasPending)
    {
        const timespec noWait {};
        sigtimedwait (&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask (SIG_SETMASK, &previousMask, nullptr);
    return ! failed;
}

class DirectoryOutputPort final : public CMidiOutputPort
{
public:
    DirectoryOutputPort (const juce::String& deviceName, const juce::String& deviceIdentifier, int writeFd)
        : name (deviceName), identifier (deviceIdentifier), fd (writeFd)
    {
    }

    ~DirectoryOutputPort() override { ::close (fd); }

    juce::String getName() const override { return name; }
    juce::String getIdentifier() const override { return identifier; }

    void sendMessageNow (const juce::MidiMessage& message) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (! writeWithoutSigPipe (fd, message.getRawData(), (size_t) message.getRawDataSize()))
            failed = true;
    }

    bool hasFailed() const override { return failed; }

private:
    const juce::String name;
    const juce::String identifier;
    const int fd;
    std::mutex mutex;
    std::atomic<bool> failed { false };
};
} // namespace

CDirectoryMidiPorts::CDirectoryMidiPorts (const juce::File& folderToUse) : folder (folderToUse) {}

juce::Array<CMidiPortInfo> CDirectoryMidiPorts::getInputDevices() { return listDevices (inputFolderName); }

juce::Array<CMidiPortInfo> CDirectoryMidiPorts::getOutputDevices() { return listDevices (outputFolderName); }

juce::Array<CMidiPortInfo> CDirectoryMidiPorts::listDevices (const char* subFolderName) const
{
    const auto subFolder = folder.getChildFile (subFolderName);
    std::vector<std::string> names;

    if (DIR* dir = ::opendir (subFolder.getFullPathName().toRawUTF8()))
    {
        while (const dirent* entry = ::readdir (dir))
        {
            const std::string entryName (entry->d_name);
            if (entryName == "." || entryName == "..")
                continue;

            const auto name = nameOfEntry (entry->d_name);
            if (name.isEmpty())
                continue;

            struct stat info;
            const auto path = subFolder.getChildFile (name).getFullPathName();
            if (statEntry (path, info) && ! S_ISDIR (info.st_mode))
                names.push_back (entryName);
        }
        ::closedir (dir);
    }

    // The folder's own order is arbitrary; sorted names give a stable "system order".
    std::sort (names.begin(), names.end());

    juce::Array<CMidiPortInfo> result;
    for (const auto& entryName : names)
    {
        const auto name = nameOfEntry (entryName.c_str());
        const auto identifier = getIdentifierOf (subFolder.getChildFile (name));

        // An entry removed since the folder was read is no device.
        if (identifier.isNotEmpty())
            result.add ({ name, identifier });
    }
    return result;
}

juce::String CDirectoryMidiPorts::getIdentifierOf (const juce::File& entry)
{
    const auto path = entry.getFullPathName();
    struct stat info;
    return statEntry (path, info) ? makeIdentifier (path, info) : juce::String();
}

juce::String CDirectoryMidiPorts::pathOfDevice (const juce::String& identifier, const char* subFolderName) const
{
    const int separator = identifier.lastIndexOfChar (identitySeparator);
    if (separator <= 0)
        return {};

    const auto path = identifier.substring (0, separator);
    if (! juce::File::isAbsolutePath (path) || juce::File (path).getParentDirectory() != folder.getChildFile (subFolderName))
        return {};

    // The entry must still be the one listed: one made anew since is another device.
    struct stat info;
    if (! statEntry (path, info) || S_ISDIR (info.st_mode) || makeIdentifier (path, info) != identifier)
        return {};

    return path;
}

std::unique_ptr<CMidiInputPort> CDirectoryMidiPorts::openInput (const juce::String& identifier,
                                                                juce::MidiInputCallback* callback)
{
    const auto path = pathOfDevice (identifier, inputFolderName);
    if (path.isEmpty())
        return nullptr;

    const int fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;

    if (! isSameEntry (fd, path, identifier))
    {
        ::close (fd);
        return nullptr;
    }

    int keepOpenFd = -1;
    struct stat info;
    if (::fstat (fd, &info) == 0 && S_ISFIFO (info.st_mode))
        keepOpenFd = ::open (path.toRawUTF8(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);

    return std::make_unique<DirectoryInputPort> (juce::File (path).getFileName(), identifier,
                                                 callback, fd, keepOpenFd);
}

std::unique_ptr<CMidiOutputPort> CDirectoryMidiPorts::openOutput (const juce::String& identifier)
{
    const auto path = pathOfDevice (identifier, outputFolderName);
    if (path.isEmpty())
        return nullptr;

    // No O_CREAT: a device that was removed stays absent. A FIFO without a reader fails here
    // and is tried again at the next rescan.
    const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;

    if (! isSameEntry (fd, path, identifier))
    {
        ::close (fd);
        return nullptr;
    }

    return std::make_unique<DirectoryOutputPort> (juce::File (path).getFileName(), identifier, fd);
}

std::vector<juce::MidiMessage> CDirectoryMidiPorts::ByteParser::parse (const juce::uint8* data, size_t size)
{
    std::vector<juce::MidiMessage> out;
    for (size_t i = 0; i < size; ++i)
        parseByte (data[i], out);
    return out;
}

void CDirectoryMidiPorts::ByteParser::parseByte (juce::uint8 byte, std::vector<juce::MidiMessage>& out)
{
    if (byte >= 0xF8)
    {
        // Real-time messages interleave with anything and change no state. F9 and FD are
        // undefined, and FF would read as a meta event to JUCE.
        if (byte != 0xF9 && byte != 0xFD && byte != 0xFF)
            out.emplace_back (&byte, 1);
        return;
    }

    if (inSysEx)
    {
        if (byte < 0x80)
        {
            if (sysEx.size() < maxSysExSize)
                sysEx.push_back (byte);
            else
                sysExTooLong = true;
            return;
        }

        inSysEx = false;
        if (byte == 0xF7)
        {
            sysEx.push_back (byte);
            if (! sysExTooLong)
                out.emplace_back (sysEx.data(), (int) sysEx.size());
            sysEx.clear();
            return;
        }

        // Any other status cuts the message short: it is dropped and the status taken as new.
        sysEx.clear();
    }

    if (byte == 0xF0)
    {
        inSysEx = true;
        sysExTooLong = false;
        sysEx.assign (1, byte);
        status = 0;
        return;
    }

    if (byte >= 0x80)
    {
        count = 0;
        switch (byte)
        {
            case 0xF1: case 0xF3: status = byte; needed = 1; return;
            case 0xF2:            status = byte; needed = 2; return;
            case 0xF6:            status = 0; out.emplace_back (&byte, 1); return;
            case 0xF4: case 0xF5: case 0xF7: status = 0; return;
            default: break;
        }

        status = byte;
        const int kind = byte & 0xF0;
        needed = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        return;
    }

    if (status == 0)
        return; // a data byte with no status to belong to

    bytes[0] = status;
    bytes[1 + count++] = byte;
    if (count < needed)
        return;

    out.emplace_back (bytes, 1 + needed);
    count = 0;
    if (status >= 0xF0)
        status = 0; // system common messages set no running status
}
