#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SwApplication.h"
#include "framework/CQuitSignals.h"
#include "framework/windows/CX11Display.h"

#include <cstdio>

JUCE_CREATE_APPLICATION_DEFINE (SwApplication)

int main (int argc, char* argv[])
{
    // Before JUCE or a library starts a thread, so that every thread of the program inherits
    // the mask and only the application's own taker ever sees these signals.
    CQuitSignals::blockBeforeAnyThreadStarts();

    // Before JUCE touches the display or the preferences are read or written: without a
    // display JUCE would crash, without a word.
    if (const auto problem = CX11Display::findWhyItCannotOpen())
    {
        std::fprintf (stderr, "%s: %s\n", SwApplication::applicationName, problem->c_str());
        return 1;
    }

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
