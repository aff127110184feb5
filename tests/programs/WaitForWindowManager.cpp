// Waits until a window manager runs on the display, for the scripts that start one and then
// the tests: until one has taken the root window's substructure (SubstructureRedirect, which
// one client alone can hold), and then has taken a small window of ours, as it does once it is
// done starting and handles requests. Any window manager does both, whether it keeps the
// EWMH properties or not (twm keeps none).
//
//   solewise_wait_for_wm [seconds]     30 by default; exits with 0 once the window manager
//                                      runs, with 1 when it does not in time

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <poll.h>

namespace
{
using Clock = std::chrono::steady_clock;

const auto pollInterval = std::chrono::milliseconds (100);
const auto retryInterval = std::chrono::seconds (1);

/** Whether some client selects the root window's substructure redirection. The masks of all
    the clients can be read without taking any: selecting it ourselves would be refused, or
    would take it from the window manager starting then. */
bool isRootRedirected (Display* display)
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, DefaultRootWindow (display), &attributes) != 0
        && (attributes.all_event_masks & SubstructureRedirectMask) != 0;
}

/** Maps a small window where it asks to be (so that no window manager waits for the user to
    place it) and waits a while until the window manager sets its WM_STATE, as it does for
    each window it takes; then the window goes. */
bool isWindowTaken (Display* display, Clock::time_point deadline)
{
    const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput (display, window, PropertyChangeMask);

    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    XSetWMNormalHints (display, window, &hints);
    XMapWindow (display, window);
    XFlush (display);

    const auto wmState = XInternAtom (display, "WM_STATE", False);
    bool taken = false;

    while (! taken)
    {
        while (! taken && XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
            taken = event.type == PropertyNotify && event.xproperty.window == window && event.xproperty.atom == wmState
                 && event.xproperty.state == PropertyNewValue;
        }

        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - Clock::now());

        if (taken || left.count() <= 0)
            break;

        pollfd fd { ConnectionNumber (display), POLLIN, 0 };
        ::poll (&fd, 1, (int) left.count());
    }

    XDestroyWindow (display, window);
    XSync (display, False);
    return taken;
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::atoi (argv[1]) : 30;
    const auto deadline = Clock::now() + std::chrono::seconds (seconds);

    // The display is up before xvfb-run runs its command; it is waited for all the same.
    Display* display = XOpenDisplay (nullptr);

    while (display == nullptr && Clock::now() < deadline)
    {
        std::this_thread::sleep_for (pollInterval);
        display = XOpenDisplay (nullptr);
    }

    if (display == nullptr)
    {
        std::fprintf (stderr, "solewise_wait_for_wm: no display within %d s\n", seconds);
        return 1;
    }

    while (! isRootRedirected (display) && Clock::now() < deadline)
        std::this_thread::sleep_for (pollInterval);

    // A window manager may drop what reached it while it was starting (openbox does): a window
    // not taken in a while is given again.
    bool runs = false;

    while (! runs && isRootRedirected (display) && Clock::now() < deadline)
        runs = isWindowTaken (display, std::min (deadline, Clock::now() + retryInterval));

    XCloseDisplay (display);

    if (! runs)
        std::fprintf (stderr, "solewise_wait_for_wm: no window manager took the display within %d s\n", seconds);

    return runs ? 0 : 1;
}
