#pragma once

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/** Turns the signals that end a program from outside (SIGTERM at logout or shutdown, SIGINT
    from Ctrl+C in a terminal, SIGHUP when the terminal goes) into a call on the message
    thread, where the application can quit in order.

    The signals are blocked in every thread from the start (blockBeforeAnyThreadStarts), so
    the system runs no handler anywhere: one thread of this object takes them, one at a time,
    whatever thread the system would have picked. The first one becomes the call. After it a
    SIGHUP is ignored and does not count, since a logout sends one together with SIGTERM, in
    either order. A SIGTERM or SIGINT that comes after another one ends the program at once,
    killed by it as it would be without this object, in case the orderly quit hangs, even
    when the message loop does. Signals taken together (waiting already when this object
    takes the first of them) count as one.

    When they cannot be taken (no file descriptor left, or the wait for them fails), the
    object says so once on stderr and lets them through for as long as it lives: in the
    message thread, and so in every thread that one starts meanwhile, when it could not open
    its descriptors; in its own taking thread alone when the wait fails. They act then as in a
    program without it, and end it at once. A program that ignored Ctrl+C and a logout for
    good would be worse.

    Once the object has gone, its taking thread has ended and the message thread blocks them,
    as before the object: one that comes while the program ends waits and changes nothing.
    Save after a failure to open the descriptors: a thread the message thread started
    meanwhile (a MIDI input's) keeps the mask it started with, as do the threads it starts,
    and a signal that reaches one of them acts as in a program without the object. One object
    at a time, made and destroyed on the message thread. */
class CQuitSignals
{
public:
    /** Blocks the watched signals in the calling thread, and so in every thread started from
        it afterwards; a thread started before keeps its mask, so this comes first in main,
        before the program or a library can start one, and an object may only be made after
        it. Signals that come before an object watches them wait for it. A child process
        (started with fork, as JUCE does) gets them back as the program found them: nothing
        of this object runs there.

        A child started without fork's handlers (posix_spawn, popen, vfork: pthread_atfork
        runs nothing there) inherits the blocked mask, across exec too, and would outlive a
        logout: whoever starts one must give it a mask without them (for posix_spawn,
        posix_spawnattr_setsigmask). */
    static void blockBeforeAnyThreadStarts();

    /** Watches the signals from now on; the function runs on the message thread. */
    explicit CQuitSignals (std::function<void (int signal)> onSignal);
    ~CQuitSignals();

    /** The signals watched. */
    static const int watchedSignals[3];

private:
    struct Receiver;

    void takeSignals();

    std::shared_ptr<Receiver> receiver;
    int signalFd = -1;
    int stopFd = -1;
    std::thread taker;

    // Where the taking thread waits for the end once it could not wait for the signals.
    std::mutex stopping;
    std::condition_variable stopped;
    bool stopAsked = false;

    bool letThrough = false; // by the message thread, since they could not be taken at all

    JUCE_DECLARE_NON_COPYABLE (CQuitSignals)
};
