#pragma once

#include "framework/windows/CX11Bridge.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X events from waiting unseen in Xlib's queue. JUCE's handler of the display's
    events runs only when the connection has something to read; but every call on the
    connection that flushes it or waits for the X server's answer also reads whatever events
    have arrived, and many such calls are made outside the handler (a window being destroyed
    waits so, and most of JUCE's windowing calls flush). Events taken into the queue that way
    stay there until the next event arrives on the connection: a box closed, or a window
    resized, leaves its old picture on the windows below until the mouse moves. When events
    enter the queue so, the next message hands those still waiting, with nothing left to read
    on the connection, to JUCE's handler. Nothing is checked while no event comes. */
class CX11QueueWatch : private juce::AsyncUpdater
{
public:
    CX11QueueWatch();
    ~CX11QueueWatch() override;

    /** True when events wait in the queue and the connection has nothing to read: the
        display's handler would not run for them. */
    static bool hasUnseenEvents();

private:
    /** Not from inside Xlib's reading: handling the events may delete windows. */
    void handleAsyncUpdate() override;

    CX11Bridge::QueueListener listener;

    JUCE_DECLARE_NON_COPYABLE (CX11QueueWatch)
};
