#include "framework/CX11QueueWatch.h"

#include "framework/CX11Bridge.h"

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
    return CX11Bridge::hasUnseenEvents();
}

void CX11QueueWatch::check()
{
    // Not from inside the vertical blank: handling the events may delete the window.
    if (hasUnseenEvents())
        triggerAsyncUpdate();
}

void CX11QueueWatch::handleAsyncUpdate()
{
    CX11Bridge::handleUnseenEvents();
}
