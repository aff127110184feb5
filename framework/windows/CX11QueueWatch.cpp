/*
 * Each notice from the bridge's queue listener triggers one async update, so waiting events reach
 * JUCE's handler from the message loop.
 */
#include "framework/windows/CX11QueueWatch.h"

CX11QueueWatch::CX11QueueWatch()
    : listener ([this] { triggerAsyncUpdate(); })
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

void CX11QueueWatch::handleAsyncUpdate()
{
    CX11Bridge::handleUnseenEvents();
}
