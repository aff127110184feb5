// JUCE shows its X11 layer (the display connection and its lock) only to files that ask for
// the X headers before its own: this file is built without the precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

// How JUCE's event loop runs the handler of one of its connections on request.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "framework/CX11QueueWatch.h"

#include <poll.h>

namespace
{
::Display* getDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    return system != nullptr ? system->getDisplay() : nullptr;
}
} // namespace

CX11QueueWatch::CX11QueueWatch (juce::Component& window)
    : vBlank (&window, [this] { check(); })
{
}

CX11QueueWatch::~CX11QueueWatch()
{
    cancelPendingUpdate();
}

bool CX11QueueWatch::hasUnseenEvents()
{
    auto* display = getDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;

    if (XEventsQueued (display, QueuedAlready) == 0)
        return false;

    pollfd connection { ConnectionNumber (display), POLLIN, 0 };
    return ::poll (&connection, 1, 0) == 0;
}

void CX11QueueWatch::check()
{
    // Not from inside the vertical blank: handling the events may delete the window.
    if (hasUnseenEvents())
        triggerAsyncUpdate();
}

void CX11QueueWatch::handleAsyncUpdate()
{
    // The handler reads the whole queue, as it does when the connection is readable.
    if (auto* display = getDisplay(); display != nullptr && hasUnseenEvents())
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (ConnectionNumber (display));
}

