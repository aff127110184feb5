#pragma once

#include <juce_graphics/juce_graphics.h>

#include <set>

struct _XDisplay;

/** The user at the keyboard and the mouse: input made by the X server itself (the XTest
    extension), as a real keyboard and mouse make it. A key goes to the window that has the
    keyboard focus at the moment the server handles it, a click to the window under the
    pointer, and the window manager sees both first. Each call returns once the server has
    handled the input. When the input goes, every key it still holds is released and the
    pointer goes back where it was, so that the tests after it (a failed one too) meet the
    display as before: a key left down would repeat into their windows. */
class X11UserInput
{
public:
    X11UserInput();
    ~X11UserInput();

    /** False when there is no display or the server lacks the XTest extension. */
    bool isAvailable() const noexcept { return display != nullptr; }

    /** Presses or releases the key of the keysym (X11/keysymdef.h). */
    void pressKey (unsigned long keysym);
    void releaseKey (unsigned long keysym);

    /** Moves the pointer to the point (root window coordinates). */
    void moveMouseTo (juce::Point<int> position);

    /** Presses and releases the left button where the pointer is. */
    void clickLeftButton();

    /** True while the X server has a key of the keyboard down, whoever pressed it: a key held
        down repeats into the window that has the keyboard focus. */
    bool isAnyKeyDown();

    /** Whether another client (the window manager) takes the key pressed with the modifier
        (its keysym: Alt_L for Alt) while the native window has the keyboard focus: a passive
        grab of the key on the window or on one that holds it (the window manager's frame, the
        root window). So pressed, the key goes to that client and not to the window, and so do
        the keys let go while it holds the keyboard. */
    bool isTakenByAnotherClient (unsigned long modifierKeysym, unsigned long keysym, void* nativeWindowHandle);

private:
    void sendKey (unsigned long keysym, bool press);

    _XDisplay* display = nullptr;
    juce::Point<int> pointerAtStart;
    std::set<unsigned long> heldKeys;

    JUCE_DECLARE_NON_COPYABLE (X11UserInput)
};
