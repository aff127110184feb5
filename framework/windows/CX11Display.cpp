#include "framework/windows/CX11Display.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include <X11/Xlib.h>

const char* const CX11Display::notSetMessage = "cannot open an X display: DISPLAY is not set";
const char* const CX11Display::cannotOpenMessage = "cannot open the X display ";

namespace
{
/** What is written on stderr while it lives, kept instead: Xlib writes there, on lines of
    its own, why a server refused the connection. Nothing runs beside it (no thread has
    started yet), and a pipe that cannot be made leaves stderr as it is. */
class StandardErrorTaken
{
public:
    StandardErrorTaken()
    {
        // Never blocks: a writer finding the pipe full loses the rest of its words.
        if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
            return;

        std::fflush (stderr);
        saved = ::dup (STDERR_FILENO);
        if (saved < 0 || ::dup2 (pipeEnds[1], STDERR_FILENO) < 0)
            restore();
    }

    ~StandardErrorTaken() { restore(); }

    /** Gives stderr back, and what was written meanwhile. */
    std::string restore()
    {
        if (saved >= 0)
        {
            std::fflush (stderr);
            ::dup2 (saved, STDERR_FILENO);
            ::close (saved);
            saved = -1;
        }

        std::string taken;
        if (pipeEnds[1] >= 0)
        {
            ::close (pipeEnds[1]);
            char buffer[512];
            for (ssize_t bytes; (bytes = ::read (pipeEnds[0], buffer, sizeof (buffer))) > 0;)
                taken.append (buffer, (size_t) bytes);
            ::close (pipeEnds[0]);
            pipeEnds[0] = pipeEnds[1] = -1;
        }
        return taken;
    }

private:
    int pipeEnds[2] = { -1, -1 };
    int saved = -1;
};

/** Xlib's words on one line: every run of control characters (line ends) becomes one space. */
std::string onOneLine (const std::string& text)
{
    std::string line;
    bool gap = false;
    for (const char c : text)
    {
        if ((unsigned char) c < 0x20 || c == 0x7f)
        {
            gap = true;
            continue;
        }
        if (gap && ! line.empty())
            line += ' ';
        gap = false;
        line += c;
    }
    return line;
}
} // namespace

std::optional<std::string> CX11Display::findWhyItCannotOpen()
{
    const char* const name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return std::string (notSetMessage);

    // Xlib wants this before any other call of a program whose threads share a connection,
    // as JUCE's do; JUCE makes it too, later, which is then harmless.
    XInitThreads();

    StandardErrorTaken xlibWords;
    auto* display = XOpenDisplay (name);
    const auto said = xlibWords.restore();

    if (display != nullptr)
    {
        XCloseDisplay (display);
        std::fputs (said.c_str(), stderr);
        return std::nullopt;
    }

    // The name as given, but on the one line: a control character would break it.
    std::string shown;
    for (const char* c = name; *c != 0; ++c)
        shown += ((unsigned char) *c < 0x20 || *c == 0x7f) ? '?' : *c;

    const auto reason = onOneLine (said);
    return cannotOpenMessage + ("\"" + shown + "\"") + (reason.empty() ? "" : ": " + reason);
}
