/*
 * Opens an X connection of its own, maps a small window on it, and later moves the keyboard focus
 * there once that window is viewable; the destructor destroys the window and closes the
 * connection.
 */
#include "support/X11OtherProgramWindow.h"

#include "support/X11WindowState.h"

#include <chrono>

#include <poll.h>

#include <X11/Xlib.h>

X11OtherProgramWindow::X11OtherProgramWindow()
    : display (XOpenDisplay (nullptr))
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr)
        return;

    window = XCreateSimpleWindow (connection, DefaultRootWindow (connection), 40, 40, 200, 100, 0, 0, 0);
    XSelectInput (connection, (Window) window, StructureNotifyMask);
    XMapWindow (connection, (Window) window);
    // The round trip makes the server have the map request before the constructor returns.
    XSync (connection, False);
}

X11OtherProgramWindow::~X11OtherProgramWindow()
{
    if (auto* connection = static_cast<Display*> (display))
    {
        if (window != 0)
            XDestroyWindow (connection, (Window) window);

        XCloseDisplay (connection);
    }
}

bool X11OtherProgramWindow::takeFocus()
{
    auto* connection = static_cast<Display*> (display);

    if (connection == nullptr || window == 0)
        return false;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

    // Checks at most every 10 ms, giving up after 20 seconds.
    while (! isX11WindowViewable ((unsigned long) window))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;

        pollfd fd { ConnectionNumber (connection), POLLIN, 0 };
        ::poll (&fd, 1, 10);
    }

    XSetInputFocus (connection, (Window) window, RevertToParent, CurrentTime);
    XSync (connection, False);
    return true;
}
