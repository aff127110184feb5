#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fstream>
#include <initializer_list>
#include <spawn.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport
{
/** Sets a program about to be spawned to start as from a shell, with the signals that end a
    program neither blocked nor ignored: a test process blocks them, and its children would
    inherit that. */
inline void startAsFromAShell (posix_spawnattr_t& attributes)
{
    sigset_t none, ending;
    sigemptyset (&none);
    sigemptyset (&ending);
    for (int signal : { SIGTERM, SIGINT, SIGHUP })
        sigaddset (&ending, signal);

    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &ending);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

/** Sends the signal from a process of its own, as a `kill` command does, and returns once
    that process has ended. */
inline void sendFromAnotherProcess (pid_t target, int signal)
{
    const auto sender = ::fork();

    if (sender == 0)
        ::_exit (::kill (target, signal) == 0 ? 0 : 1);

    if (sender > 0)
        ::waitpid (sender, nullptr, 0);
}

/** A signal mask that the system shows in a status file of /proc ("SigBlk" for the signals a
    thread blocks, "ShdPnd" for those sent to the process and waiting there to be taken); 0
    when the file or the line is not there (the process or thread has gone). */
inline juce::uint64 procSignalMask (const std::string& statusPath, const std::string& field)
{
    std::ifstream status (statusPath);
    std::string line;

    while (std::getline (status, line))
        if (line.rfind (field + ":", 0) == 0)
            return std::stoull (line.substr (field.size() + 1), nullptr, 16);

    return 0;
}

inline juce::uint64 signalBits (std::initializer_list<int> signals)
{
    juce::uint64 bits = 0;
    for (int signal : signals)
        bits |= juce::uint64 (1) << (signal - 1);
    return bits;
}

/** The threads of a process, by number and name, that let one of the signals through. */
inline juce::StringArray threadsNotBlocking (pid_t pid, std::initializer_list<int> signals)
{
    juce::StringArray threads;
    const auto wanted = signalBits (signals);

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (pid) + "/task"), false, "*",
                                                            juce::File::findDirectories))
    {
        const auto folder = entry.getFile().getFullPathName().toStdString();

        if ((procSignalMask (folder + "/status", "SigBlk") & wanted) != wanted)
        {
            std::ifstream comm (folder + "/comm");
            std::string name;
            std::getline (comm, name);
            threads.add (entry.getFile().getFileName() + " " + juce::String (name));
        }
    }

    return threads;
}

/** The thread of a process that bears the name (as the system shows it, at most 15
    characters), by number; 0 when there is none. */
inline pid_t threadNamed (pid_t pid, const juce::String& name)
{
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/" + juce::String (pid) + "/task"), false, "*",
                                                            juce::File::findDirectories))
        if (entry.getFile().getChildFile ("comm").loadFileAsString().trimEnd() == name)
            return (pid_t) entry.getFile().getFileName().getIntValue();

    return 0;
}

/** Whether every one of the signals sent to the process waits there, not taken yet. */
inline bool allWaitingIn (pid_t pid, std::initializer_list<int> signals)
{
    const auto wanted = signalBits (signals);
    return (procSignalMask ("/proc/" + std::to_string (pid) + "/status", "ShdPnd") & wanted) == wanted;
}

/** Whether none of the signals sent to the process waits there any more: taken, or gone
    with the process. */
inline bool noneWaitingIn (pid_t pid, std::initializer_list<int> signals)
{
    return (procSignalMask ("/proc/" + std::to_string (pid) + "/status", "ShdPnd") & signalBits (signals)) == 0;
}
} // namespace testsupport
