#pragma once

#include <juce_events/juce_events.h>

#include <functional>

/** Turns the signals that end a program from outside (SIGTERM at logout or shutdown, SIGINT
    from Ctrl+C in a terminal, SIGHUP when the terminal goes) into a call on the message
    thread, where the application can quit in order. The handler only writes a byte to a pipe
    that the message loop watches. A second SIGTERM or SIGINT ends the program at once, as it
    would without this object, in case the orderly quit itself hangs; a SIGHUP never does,
    since a logout sends one together with SIGTERM. Signals that arrive together count as one.

    One object at a time; it puts back the handlers it found when it goes. */
class CQuitSignals
{
public:
    /** Watches the signals from now on; the function runs on the message thread. */
    explicit CQuitSignals (std::function<void (int signal)> onSignal);
    ~CQuitSignals();

    /** The signals watched. */
    static const int watchedSignals[3];

private:
    void readPipe (int fd);

    std::function<void (int)> callback;
    int pipeRead = -1;
    bool watching = false;

    JUCE_DECLARE_NON_COPYABLE (CQuitSignals)
};
