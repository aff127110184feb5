/*
 * Times how long programs take to copy three-byte footswitch messages from a FIFO into a file.
 * Each Forwarder keeps the write end of its FIFO, plus a read descriptor and an inotify watch on
 * the output file. It counts a message as answered once the file grows past the size it had before
 * the write. runForwardTiming parses the specs, then opens and warms up each forwarder before any
 * timed press. It then rotates timed presses through them on a fixed schedule and prints
 * per-program percentiles and ratios to the first program.
 */
#include "LatencyEndToEnd.h"
#include "LatencyStatistics.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace latency
{
namespace
{
constexpr unsigned char pressBytes[] = { 0x90, 0x01, 0x7F };
constexpr unsigned char releaseBytes[] = { 0x80, 0x01, 0x00 };
// answerTimeoutMs bounds the wait for each timed message. startTimeoutMs bounds both the wait for
// the FIFO reader and the warm-up.
constexpr int answerTimeoutMs = 2000;
constexpr int startTimeoutMs = 90000;

/** One program under test: the FIFO it reads and the file it writes. */
class Forwarder
{
public:
    Forwarder (std::string forwarderName, std::string fifoPath, std::string filePath)
        : name (std::move (forwarderName)), fifo (std::move (fifoPath)), file (std::move (filePath))
    {
    }

    ~Forwarder()
    {
        // Each descriptor starts at -1, so only the ones actually opened are closed.
        for (int fd : { writer, watcher, reader })
            if (fd >= 0)
                ::close (fd);
    }

    /** Opens the FIFO once the program reads it, and watches the file. */
    bool open()
    {
        const auto deadline = now() + (std::int64_t) startTimeoutMs * 1000000;
        // A non-blocking write-only open of a FIFO fails until some process has it open for
        // reading, so this retries every 20 ms instead of hanging. Once it opens, blocking is
        // switched back on, so writes wait when the pipe is full rather than failing.
        while ((writer = ::open (fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0)
        {
            if (now() > deadline)
                return fail ("nothing reads " + fifo);
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
        ::fcntl (writer, F_SETFL, ::fcntl (writer, F_GETFL) & ~O_NONBLOCK);

        // The watch is non-blocking so that waitForGrowth's draining reads stop when no events are
        // queued. The reader descriptor is only used to fstat the file's size.
        watcher = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        reader = ::open (file.c_str(), O_RDONLY | O_CLOEXEC);
        if (watcher < 0 || reader < 0 || ::inotify_add_watch (watcher, file.c_str(), IN_MODIFY) < 0)
            return fail ("cannot watch " + file);
        return true;
    }

    /** Presses until the program answers: it may still be opening its input. */
    bool waitUntilAnswering()
    {
        const auto deadline = now() + (std::int64_t) startTimeoutMs * 1000000;
        while (now() < deadline)
        {
            const auto before = size();
            if (! send (pressBytes) || ! send (releaseBytes))
                return false;
            // Each try sends a press and its release, then waits 500 ms. A program still starting
            // up therefore keeps getting presses until one comes out.
            if (waitForGrowth (before, 500))
            {
                // The pause lets output still owed from the warm-up presses land before the first
                // timed press takes its baseline size.
                std::this_thread::sleep_for (std::chrono::milliseconds (200));
                return true;
            }
        }
        return fail (name + " never answered");
    }

    /** The latency of a press in nanoseconds; -1 when it or its release was not answered. */
    std::int64_t timePress()
    {
        // The baseline is taken before the clock starts. Only the press is timed; the release is
        // awaited so its output cannot count as the next press's growth.
        const auto before = size();
        const auto start = now();
        if (! send (pressBytes) || ! waitForGrowth (before, answerTimeoutMs))
            return -1;
        const auto latency = now() - start;

        const auto afterPress = size();
        if (! send (releaseBytes) || ! waitForGrowth (afterPress, answerTimeoutMs))
            return -1;
        return latency;
    }

    const std::string name;

private:
    bool fail (const std::string& why)
    {
        std::fprintf (stderr, "%s\n", why.c_str());
        return false;
    }

    bool send (const unsigned char (&bytes)[3])
    {
        // A short or failed write counts as failure. With SIGPIPE ignored, a vanished reader makes
        // write return -1 instead of ending the process.
        return ::write (writer, bytes, sizeof (bytes)) == (ssize_t) sizeof (bytes);
    }

    off_t size() const
    {
        struct stat info;
        return ::fstat (reader, &info) == 0 ? info.st_size : -1;
    }

    /** Waits for the file to grow past the size, woken by its changes. */
    bool waitForGrowth (off_t before, int timeoutMs)
    {
        const auto deadline = now() + (std::int64_t) timeoutMs * 1000000;
        char events[4096];
        for (;;)
        {
            // Events are drained and discarded: they only wake poll, and the size check decides.
            while (::read (watcher, events, sizeof (events)) > 0) {}
            if (size() > before)
                return true;

            // The remaining time truncates to whole milliseconds, and poll gets one more. For
            // example, 1.7 ms left polls for 2 ms, while 0.4 ms left gives up.
            const auto left = (deadline - now()) / 1000000;
            if (left <= 0)
                return false;
            pollfd request { watcher, POLLIN, 0 };
            ::poll (&request, 1, (int) left + 1);
        }
    }

    const std::string fifo, file;
    int writer = -1, watcher = -1, reader = -1;
};
} // namespace

int runForwardTiming (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: forward <presses> <interval-ms> <name>=<fifo>,<file> ...\n");
        return 2;
    }

    // argv starts after the mode. A non-numeric press count gives 0 from atoi, which is raised to
    // 1.
    const int presses = std::max (1, std::atoi (argv[0]));
    const int intervalMs = std::max (0, std::atoi (argv[1]));
    std::setvbuf (stdout, nullptr, _IOLBF, 0);
    std::signal (SIGPIPE, SIG_IGN);

    std::vector<std::unique_ptr<Forwarder>> forwarders;
    for (int i = 2; i < argc; ++i)
    {
        const std::string spec (argv[i]);
        const auto equals = spec.find ('='), comma = spec.find (',');
        // The first comma must come after the equals sign. For example, "cat=/tmp/in,/tmp/out"
        // gives the name "cat", the FIFO "/tmp/in" and the file "/tmp/out".
        if (equals == std::string::npos || comma == std::string::npos || comma < equals)
        {
            std::fprintf (stderr, "not <name>=<fifo>,<file>: %s\n", spec.c_str());
            return 2;
        }
        forwarders.push_back (std::make_unique<Forwarder> (spec.substr (0, equals), spec.substr (equals + 1, comma - equals - 1),
                                                           spec.substr (comma + 1)));
    }

    for (auto& forwarder : forwarders)
        if (! forwarder->open() || ! forwarder->waitUntilAnswering())
            return 1;

    std::vector<std::vector<std::int64_t>> samples (forwarders.size());
    int failures = 0;
    const auto start = now();
    for (int press = 0; press < presses; ++press)
    {
        for (size_t k = 0; k < forwarders.size(); ++k)
        {
            // With three programs, press 0 visits 0,1,2 and press 1 visits 1,2,0, so no program is
            // always first.
            const auto which = ((size_t) press + k) % forwarders.size();
            const auto latency = forwarders[which]->timePress();
            if (latency < 0)
                ++failures;
            else
                samples[which].push_back (latency);
        }

        // Start times are measured from the run's start, so slow presses do not add drift. A press
        // that overruns its slot starts the next press at once.
        const auto next = start + (std::int64_t) (press + 1) * intervalMs * 1000000;
        if (const auto wait = next - now(); wait > 0)
            std::this_thread::sleep_for (std::chrono::nanoseconds (wait));
    }

    std::printf ("Footswitch presses from the write into the FIFO to the first byte in the file: %d presses,\n"
                 "%d ms apart, the programs in turns. Microseconds.\n\n", presses, intervalMs);
    printHeader();
    std::vector<Percentiles> results;
    for (size_t i = 0; i < forwarders.size(); ++i)
        results.push_back (printRow (forwarders[i]->name.c_str(), samples[i]));

    // Every program's percentiles are divided by the first program's.
    for (size_t i = 1; i < forwarders.size(); ++i)
        std::printf ("  %s / %s: p50 %.2f, p99 %.2f, p99.9 %.2f\n", forwarders[i]->name.c_str(), forwarders[0]->name.c_str(),
                     results[i].p50 / results[0].p50, results[i].p99 / results[0].p99, results[i].p999 / results[0].p999);

    for (size_t i = 0; i < forwarders.size(); ++i)
        std::printf ("result %s %.1f %.1f %.1f %.1f\n", forwarders[i]->name.c_str(), results[i].p50, results[i].p99,
                     results[i].p999, results[i].max);

    if (failures > 0)
        std::printf ("%d presses were not answered in time\n", failures);
    // The exit status is 1 if any press or release went unanswered; usage errors return 2 earlier.
    return failures > 0 ? 1 : 0;
}
} // namespace latency
