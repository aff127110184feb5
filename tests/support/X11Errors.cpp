/*
 * Installs a process-wide Xlib error handler that ignores every error.
 */
#include "support/X11Errors.h"

#include "support/X11Connection.h"

int ignoreX11Error (Display*, XErrorEvent*)
{
    return 0;
}

void ignoreX11Errors()
{
    XSetErrorHandler (ignoreX11Error);
}
