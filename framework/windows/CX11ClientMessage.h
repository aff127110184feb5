#pragma once

#include <initializer_list>

/** A client message about a window to the window manager, as ICCCM and EWMH have a client
    send it: through the root window, to whoever redirects the root's children's requests,
    with up to five 32-bit data fields. The program's windows send it on JUCE's connection,
    inside JUCE's X lock; a pager or a test on a connection of its own. */
class CX11ClientMessage
{
public:
    /** Sends the message (its type named by its atom's name) and flushes the connection. */
    static void send (void* display, unsigned long window, const char* messageType, std::initializer_list<long> data);
};
