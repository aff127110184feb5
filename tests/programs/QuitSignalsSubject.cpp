// A program that takes the signals that end it as the application does, for the signal tests:
// a process of its own, whose mask is set before its first thread starts, with threads of its
// own running, busy and asleep, as the application's MIDI, timer and X threads are. A copy of a
// test process made by fork would have one thread only.
//
// Lines it writes (standard output): "ready" once its threads run; "watching" once the signals
// are watched; "quit N" when the call for signal N comes, on the message thread; "written"
// where the application writes its preferences, after its message loop; "ended" once the
// watching object has gone.
// Lines it reads (standard input): "watch" makes the watching object; inside the call, any
// line lets the message loop go on and end (until then the loop hangs, as a quit that hangs);
// after "ended", a signal number makes it wait until that signal has come and lies waiting,
// then it exits with 0.
//
// Started with an option, the system will not let the object take the signals, for real:
// "no descriptor left" leaves no file descriptor for the object to open, "one descriptor left"
// one only, of the two it opens; "wait fails" leaves it its descriptors, but lets no wait on
// two of them (poll fails) once its taking thread runs. That thread may be waiting already
// then: a SIGUSR1 sent to it ends the wait, and the next one fails. With an option, no message
// loop runs once "watching" is written: a line ("stop") makes the object go, and "ended"
// follows as above.

#include "framework/CQuitSignals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
void report (const std::string& line)
{
    std::cout << line << std::endl;
}

std::string readLine()
{
    std::string line;
    std::getline (std::cin, line);
    return line;
}

bool hasCome (int signal)
{
    sigset_t pending;
    sigemptyset (&pending);
    ::sigpending (&pending);
    return sigismember (&pending, signal) == 1;
}

void doNothing (int) {}

/** Lowers the number of file descriptors the process may have open to the one given, and
    puts it back once gone. */
class DescriptorLimit
{
public:
    explicit DescriptorLimit (rlim_t limit)
    {
        ::getrlimit (RLIMIT_NOFILE, &before);
        auto lowered = before;
        lowered.rlim_cur = limit;
        ::setrlimit (RLIMIT_NOFILE, &lowered);
    }

    ~DescriptorLimit() { ::setrlimit (RLIMIT_NOFILE, &before); }

private:
    rlimit before {};
};

/** Whether a thread of this process bears the name, as the system shows it. */
bool hasThreadNamed (const std::string& name)
{
    for (const auto& thread : std::filesystem::directory_iterator ("/proc/self/task"))
    {
        std::ifstream comm (thread.path() / "comm");
        std::string line;
        if (std::getline (comm, line) && line == name)
            return true;
    }
    return false;
}

/** The lowest descriptor free now, which the next one opened gets; as the limit, it leaves
    no descriptor to open. */
rlim_t descriptorsOpen()
{
    const int lowestFree = ::dup (0);
    ::close (lowestFree);
    return (rlim_t) lowestFree;
}
} // namespace

int main (int argc, char* argv[])
{
    CQuitSignals::blockBeforeAnyThreadStarts();

    const std::string option = argc > 1 ? argv[1] : "";
    if (option != "" && option != "no descriptor left" && option != "one descriptor left" && option != "wait fails")
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;

    // As JUCE's message manager does in an application: SIGINT has a handler of its own.
    struct sigaction keyboardBreak {};
    keyboardBreak.sa_handler = doNothing;
    sigemptyset (&keyboardBreak.sa_mask);
    ::sigaction (SIGINT, &keyboardBreak, nullptr);

    std::atomic<bool> stop { false };
    std::atomic<int> running { 0 };
    std::vector<std::thread> threads;

    for (int i = 0; i < 4; ++i)
        threads.emplace_back ([&stop, &running, busy = i % 2 == 0] {
            ++running;
            volatile unsigned counter = 0;
            while (! stop)
            {
                if (busy)
                    for (int n = 0; n < 100000; ++n)
                        counter = counter + 1;
                else
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        });

    // Started for real before a test takes descriptors away: the sanitizers need some when a
    // thread starts, as they do for a type they have not met (below).
    while (running < 4)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    report ("ready");

    if (readLine() != "watch")
        return 2;

    if (option != "")
    {
        if (option == "wait fails")
        {
            struct sigaction wakeUp {};
            wakeUp.sa_handler = doNothing;
            sigemptyset (&wakeUp.sa_mask);
            ::sigaction (SIGUSR1, &wakeUp, nullptr);
        }

        const auto quit = [] (int signal) { report ("quit " + std::to_string (signal)); };
        std::unique_ptr<CQuitSignals> signals;
        std::unique_ptr<DescriptorLimit> waitsFail;

        if (option != "wait fails")
        {
            // The sanitizers read an object's type through a pipe the first time they meet it:
            // one made and gone first shows them this one's.
            {
                const CQuitSignals first (quit);
            }

            const DescriptorLimit fewLeft (descriptorsOpen() + (option == "one descriptor left" ? 1 : 0));
            signals = std::make_unique<CQuitSignals> (quit);
        }
        else
        {
            signals = std::make_unique<CQuitSignals> (quit);

            // Its taking thread started for real, as above, once it bears its name.
            while (! hasThreadNamed ("Quit signals"))
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            waitsFail = std::make_unique<DescriptorLimit> (1); // fewer than a wait on two asks for
        }

        report ("watching");
        readLine();
        waitsFail.reset(); // before the object goes, which the sanitizers look at
        signals.reset();
    }
    else
    {
        CQuitSignals signals ([] (int signal) {
            report ("quit " + std::to_string (signal));
            readLine();
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

        report ("watching");
        juce::MessageManager::getInstance()->runDispatchLoop();
        report ("written");
    }

    report ("ended");

    const auto late = std::atoi (readLine().c_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    while (late > 0 && ! hasCome (late))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return 3;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    stop = true;
    for (auto& thread : threads)
        thread.join();

    return 0;
}
