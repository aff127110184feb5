#include "support/X11WindowManagerProcess.h"

#include "support/X11Connection.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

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
    paused = paused || (process > 0 && ::kill (process, SIGSTOP) == 0);
    return paused;
}

void X11WindowManagerProcess::resume()
{
    if (paused)
        ::kill (process, SIGCONT);

    paused = false;
}
