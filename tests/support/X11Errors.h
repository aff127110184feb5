#pragma once

/** Makes X protocol errors harmless in the test process, as they are in the application:
    JUCE installs its quiet handler only in a standalone application, and Xlib's default one
    ends the process, for instance when a window that another test process just closed is
    looked at while tests run in parallel on one display. */
void ignoreX11Errors();
