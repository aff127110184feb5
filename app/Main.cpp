#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SwApplication.h"
#include "framework/CQuitSignals.h"

JUCE_CREATE_APPLICATION_DEFINE (SwApplication)

int main (int argc, char* argv[])
{
    // Before JUCE or a library starts a thread, so that every thread of the program inherits
    // the mask and only the application's own taker ever sees these signals.
    CQuitSignals::blockBeforeAnyThreadStarts();

    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
