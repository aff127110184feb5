#pragma once

/** Makes X protocol errors harmless in the test process, as they are in the application:
    JUCE installs its quiet handler only in a standalone application, and Xlib's default one
    ends the process, for instance when a window that another test process just closed is
    looked at while tests run in parallel on one display. */
void ignoreX11Errors();

/** The size of a native window as the X server has it, for checks that must not trust
    JUCE's own idea of the window. False when the server cannot tell. */
bool getX11WindowSize (void* nativeWindowHandle, int& width, int& height);

/** Where the X server has put the top-left corner of a native window's client area, in root
    window coordinates. False when the server cannot tell. */
bool getX11WindowPosition (void* nativeWindowHandle, int& x, int& y);

/** True while a window of the process with this title is mapped on the screen: how a test
    sees that a program it started shows a box. */
bool isX11WindowShowing (long processId, const char* title);
