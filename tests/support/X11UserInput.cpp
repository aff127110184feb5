/*
 * Makes keyboard and mouse input in the X server itself through the XTest extension, on a
 * connection of its own, so it reaches windows as real devices would. The constructor opens that
 * connection and notes the pointer's place; each sending call waits with XSync until the server
 * has handled the input. Pressed keys are kept in a set, so that the destructor can release them
 * and put the pointer back. isTakenByAnotherClient tries passive key grabs up the window tree,
 * noting refusals through a temporary error handler.
 */
#include "support/X11UserInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdint>

X11UserInput::X11UserInput()
{
    // A connection of the test's own: JUCE's is private to its windowing layer.
    display = XOpenDisplay (nullptr);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // Without XTest the connection is dropped, so isAvailable() is false and every call returns at
    // once.
    if (display != nullptr && ! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (display);
        display = nullptr;
    }

    if (display == nullptr)
        return;

    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int buttons = 0;

    if (XQueryPointer (display, DefaultRootWindow (display), &root, &child, &x, &y, &windowX, &windowY, &buttons))
        pointerAtStart = { x, y };
}

X11UserInput::~X11UserInput()
{
    if (display == nullptr)
        return;

    // It loops over a copy, because releaseKey erases the key from heldKeys while the loop runs.
    for (const auto keysym : std::set<unsigned long> (heldKeys))
        releaseKey (keysym);

    moveMouseTo (pointerAtStart);
    XCloseDisplay (display);
}

void X11UserInput::sendKey (unsigned long keysym, bool press)
{
    if (display == nullptr)
        return;

    const auto keycode = XKeysymToKeycode (display, (KeySym) keysym);

    // A keysym that no key of the current keyboard map produces gives keycode 0: nothing is sent
    // and nothing is marked as held.
    if (keycode == 0)
        return;

    XTestFakeKeyEvent (display, keycode, press ? True : False, CurrentTime);
    XSync (display, False);

    if (press)
        heldKeys.insert (keysym);
    else
        heldKeys.erase (keysym);
}

void X11UserInput::pressKey (unsigned long keysym)
{
    sendKey (keysym, true);
}

void X11UserInput::releaseKey (unsigned long keysym)
{
    sendKey (keysym, false);
}

void X11UserInput::moveMouseTo (juce::Point<int> position)
{
    if (display == nullptr)
        return;

    // Screen -1 means the screen the pointer is on.
    XTestFakeMotionEvent (display, -1, position.x, position.y, CurrentTime);
    XSync (display, False);
}

void X11UserInput::clickLeftButton()
{
    if (display == nullptr)
        return;

    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);
}

bool X11UserInput::isAnyKeyDown()
{
    if (display == nullptr)
        return false;

    // XQueryKeymap fills 32 bytes, one bit for each of the 256 keycodes, so any nonzero byte means
    // some key is down.
    char keys[32] = {};
    XQueryKeymap (display, keys);

    for (const auto bits : keys)
        if (bits != 0)
            return true;

    return false;
}

namespace
{
// The handler gets no user data, so it reports through this flag, which is cleared before each
// grab.
bool grabRefused = false;

int noteRefusedGrab (Display*, XErrorEvent* error)
{
    if (error->error_code == BadAccess)
        grabRefused = true;

    return 0;
}
} // namespace

bool X11UserInput::isTakenByAnotherClient (unsigned long modifierKeysym, unsigned long keysym, void* nativeWindowHandle)
{
    if (display == nullptr)
        return false;

    const auto keycode = XKeysymToKeycode (display, (KeySym) keysym);
    const auto modifierCode = XKeysymToKeycode (display, (KeySym) modifierKeysym);
    unsigned int modifier = 0;

    if (auto* mapping = XGetModifierMapping (display))
    {
        // The rows of the map are Shift, Lock, Control and Mod1 to Mod5, and the mask is 1 << row.
        // For example, a key in row 3 (Mod1) gives 8.
        for (int m = 0; m < 8; ++m)
            for (int k = 0; k < mapping->max_keypermod; ++k)
                if (modifierCode != 0 && mapping->modifiermap[m * mapping->max_keypermod + k] == modifierCode)
                    modifier = 1u << m;

        XFreeModifiermap (mapping);
    }

    if (keycode == 0 || modifier == 0)
        return false;

    // The server refuses a passive grab of the same key and modifiers on the same window to a
    // second client. A window manager grabs its keys on the root window (openbox), or those
    // about a window on the window's frame (metacity).
    XSync (display, False);
    const auto previousHandler = XSetErrorHandler (noteRefusedGrab);
    bool taken = false;

    for (auto window = (Window) (unsigned long) (uintptr_t) nativeWindowHandle; window != 0 && ! taken;)
    {
        grabRefused = false;
        XGrabKey (display, keycode, modifier, window, False, GrabModeAsync, GrabModeAsync);
        XSync (display, False);
        // A grab that another client already holds comes back as BadAccess, which the XSync above
        // makes arrive through noteRefusedGrab.
        taken = grabRefused;

        // A grab this probe did get is dropped at once, so the probe leaves no grab behind.
        if (! taken)
            XUngrabKey (display, keycode, modifier, window);

        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;

        if (! XQueryTree (display, window, &root, &parent, &children, &count))
            parent = 0;

        if (children != nullptr)
            XFree (children);

        // The loop climbs to the parent until the root window has been tried. When XQueryTree
        // fails, parent 0 ends the loop.
        window = window == root ? 0 : parent;
    }

    // This sync comes before the old handler is restored, so a late error from the last grab or
    // ungrab still reaches noteRefusedGrab.
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return taken;
}
