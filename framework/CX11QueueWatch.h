#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X events from waiting unseen in Xlib's queue. JUCE's handler of the display's
    events runs only when the connection has something to read; but every call on the
    connection that flushes it or waits for the X server's answer also reads whatever events
    have arrived, and many such calls are made outside the handler (a window being destroyed
    waits so, and most of JUCE's windowing calls flush). Events taken into the queue that way
    stay there until the next event arrives on the connection: a box closed, or a window
    resized, leaves its old picture on the windows below until the mouse moves. At every
    vertical blank of the watched window (JUCE's own timer, so there are no extra wake-ups),
    events found waiting with nothing left to read on the connection are handed to JUCE's
    handler, as a message of their own. */
class CX11QueueWatch : private juce::AsyncUpdater
{
public:
    /** Watches while the window is on the desktop; the window outlives the watch. */
    explicit CX11QueueWatch (juce::Component& window);
    ~CX11QueueWatch() override;

    /** True when events wait in the queue and the connection has nothing to read: the
        display's handler would not run for them. */
    static bool hasUnseenEvents();

private:
    /** At a vertical blank: events found waiting unseen are handled by the next message. */
    void check();

    void handleAsyncUpdate() override;

    juce::VBlankAttachment vBlank;

    JUCE_DECLARE_NON_COPYABLE (CX11QueueWatch)
};
