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

private:
    void sendKey (unsigned long keysym, bool press);

    _XDisplay* display = nullptr;
    juce::Point<int> pointerAtStart;
    std::set<unsigned long> heldKeys;

    JUCE_DECLARE_NON_COPYABLE (X11UserInput)
};
