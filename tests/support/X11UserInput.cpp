#include "support/X11UserInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

X11UserInput::X11UserInput()
{
    // A connection of the test's own: JUCE's is private to its windowing layer.
    display = XOpenDisplay (nullptr);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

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
