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

#include "framework/CQuitSignals.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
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
} // namespace

int main()
{
    CQuitSignals::blockBeforeAnyThreadStarts();

    juce::ScopedJuceInitialiser_GUI juce;

    // As JUCE's message manager does in an application: SIGINT has a handler of its own.
    struct sigaction keyboardBreak {};
    keyboardBreak.sa_handler = doNothing;
    sigemptyset (&keyboardBreak.sa_mask);
    ::sigaction (SIGINT, &keyboardBreak, nullptr);

    std::atomic<bool> stop { false };
    std::vector<std::thread> threads;

    for (int i = 0; i < 4; ++i)
        threads.emplace_back ([&stop, busy = i % 2 == 0] {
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

    report ("ready");

    if (readLine() != "watch")
        return 2;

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
