#pragma once

#include <juce_core/juce_core.h>

/** A window of another program (a connection of the test's own), mapped while it lives:
    it can take the keyboard focus away from the program's windows. */
class X11OtherProgramWindow
{
public:
    X11OtherProgramWindow();
    ~X11OtherProgramWindow();

    /** Gives it the focus once the window manager has mapped it; false when it never was. */
    bool takeFocus();

private:
    void* display;
    unsigned long window = 0;

    JUCE_DECLARE_NON_COPYABLE (X11OtherProgramWindow)
};
