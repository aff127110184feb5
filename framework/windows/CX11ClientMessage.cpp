/*
 * Sends a client message about a window to the root window with the redirect and notify masks, so
 * the window manager receives it, then flushes. A null connection or window 0 sends nothing.
 */
#include "framework/windows/CX11ClientMessage.h"

#include <X11/Xlib.h>

void CX11ClientMessage::send (void* display, unsigned long window, const char* messageType, std::initializer_list<long> data)
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr || window == 0)
        return;

    XEvent request {};
    request.xclient.type = ClientMessage;
    request.xclient.window = (Window) window;
    request.xclient.message_type = XInternAtom (connection, messageType, False);
    request.xclient.format = 32;

    // Values past the fifth are dropped.
    int field = 0;
    for (const auto value : data)
        if (field < 5)
            request.xclient.data.l[field++] = value;

    XSendEvent (connection, DefaultRootWindow (connection), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush (connection);
}
