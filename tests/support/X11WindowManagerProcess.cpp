#include "support/X11WindowManagerProcess.h"

#include "support/X11Connection.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>

namespace
{
/** The window manager's name, as it gives it on its check window (_NET_SUPPORTING_WM_CHECK). */
std::string getWindowManagerName (Display* display)
{
    const auto check = readX11Property (display, DefaultRootWindow (display),
                                        XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False), XA_WINDOW, 1);

    if (check.empty())
        return {};

    const auto name = readX11Property (display, (Window) check.front(), XInternAtom (display, "_NET_WM_NAME", False),
                                       XInternAtom (display, "UTF8_STRING", False), 256);
    return std::string (name.begin(), name.end());
}
} // namespace

X11WindowManagerProcess::X11WindowManagerProcess()
{
    X11Connection connection;

    if (connection.display == nullptr)
        return;

    // The window manager of the test's display: the process of that name started for it
    // (the same DISPLAY), as the test command starts it.
    auto name = getWindowManagerName (connection.display);
    std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    const auto* ourDisplay = std::getenv ("DISPLAY");

    if (name.empty() || ourDisplay == nullptr)
        return;

    const auto wantedDisplay = std::string ("DISPLAY=") + ourDisplay;

    // (The files of /proc tell no size: they are read to their end.)
    const auto readWhole = [] (const juce::File& file) {
        std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>());
    };

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto pid = entry.getFile().getFileName().getIntValue();

        if (pid <= 0 || juce::String (readWhole (entry.getFile().getChildFile ("comm"))).trim().toStdString() != name)
            continue;

        if (readWhole (entry.getFile().getChildFile ("environ")).find (wantedDisplay + '\0') == std::string::npos)
            continue;

        process = pid;
        return;
    }
}

X11WindowManagerProcess::~X11WindowManagerProcess()
{
    resume();
}

bool X11WindowManagerProcess::pause()
{
    if (paused || process <= 0)
        return paused;

    // A watchdog lets the window manager go on once the test's process has gone, however it
    // went (killed for its time): it waits for the end of a pipe only the test holds. It does
    // only what is safe in a child of a process with threads.
    int ends[2];

    if (::pipe2 (ends, O_CLOEXEC) != 0)
        return false;

    const auto child = ::fork();

    if (child == 0)
    {
        ::close (ends[1]);
        char byte = 0;

        while (::read (ends[0], &byte, 1) != 0 && errno == EINTR)
        {
        }

        ::kill (process, SIGCONT);
        ::_exit (0);
    }

    ::close (ends[0]);

    if (child < 0)
    {
        ::close (ends[1]);
        return false;
    }

    watchdog = child;
    held = ends[1];
    paused = ::kill (process, SIGSTOP) == 0;

    if (! paused)
        resume();

    return paused;
}

void X11WindowManagerProcess::resume()
{
    if (paused)
        ::kill (process, SIGCONT);

    paused = false;

    if (held >= 0)
    {
        ::close (std::exchange (held, -1));
        ::waitpid (std::exchange (watchdog, 0), nullptr, 0);
    }
}
