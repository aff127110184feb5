#pragma once

#include <optional>
#include <string>

/** Whether the X display that the DISPLAY variable names can be opened, asked before the
    program starts JUCE. JUCE, finding no display, goes on regardless and crashes without a
    word; and it takes an unset DISPLAY for ":0.0", which over ssh is the screen of whoever
    sits at the machine. */
class CX11Display
{
public:
    /** Opens the display named by DISPLAY and closes it again at once. Nothing when it
        opened; else one line (no end of line) that says why not, naming the display, with
        the reason the server gave where it refused (which Xlib would print on lines of its
        own). It touches nothing else: no file, no thread, nothing of JUCE. */
    static std::optional<std::string> findWhyItCannotOpen();

    static const char* const notSetMessage;     // "cannot open an X display: DISPLAY is not set"
    static const char* const cannotOpenMessage; // "cannot open the X display ", then the name in quotes
};
