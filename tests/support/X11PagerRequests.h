#pragma once

// Requests about the program's windows made as another client makes them (a pager, a taskbar,
// the window manager's frame), from a connection of the test's own: what the window manager
// does then is what the user would see it do.

/** Asks a window to close as the window manager does when its title bar's close button is
    clicked: the WM_DELETE_WINDOW message of the window manager's protocols. */
void sendX11CloseRequest (void* nativeWindowHandle);

/** Tells a window that the window manager moved it, as the window manager does when it moves
    a window's frame (a synthetic ConfigureNotify): the window reads its place from the
    server then, wherever the frame is at that moment. */
void sendX11MoveNotice (void* nativeWindowHandle);

/** Asks the window manager to give a window's client area this size, as a pager or the user
    dragging a border does (the window manager applies the window's size hints). */
void askX11WindowManagerToResize (void* nativeWindowHandle, int width, int height);

/** Asks the window manager to move a window, as a pager or the user dragging its title bar does. */
void askX11WindowManagerToMove (void* nativeWindowHandle, int x, int y);

/** Asks the window manager to move a window and resize it in one request, as keyboard
    snapping, tiling helpers and scripts (wmctrl -e) do: the frame's top left and the client
    area's size. */
void askX11WindowManagerToMoveAndResize (void* nativeWindowHandle, int x, int y, int width, int height);

/** Asks the window manager to bring a window back and give it the focus, as a taskbar or a
    pager does when the window is clicked there (_NET_ACTIVE_WINDOW): an iconified window is
    restored. */
void askX11WindowManagerToActivate (void* nativeWindowHandle);

/** Asks the window manager to iconify a window, as a pager does, or the window itself
    (WM_CHANGE_STATE): what the window manager does then is what it does for its frame's
    minimise button. */
void askX11WindowManagerToIconify (void* nativeWindowHandle);

/** Asks the window manager to zoom a window or take its zoom back (maximised both ways), as a
    pager does, or the frame's maximise button. */
void askX11WindowManagerToMaximise (void* nativeWindowHandle, bool maximised);

/** Asks the window manager to add the state to the window or take it away (_NET_WM_STATE),
    as a pager or the frame's buttons do. */
void askX11WindowManagerToChangeState (void* nativeWindowHandle, const char* state, bool add);

/** Asks the window manager to show another desktop (_NET_CURRENT_DESKTOP), as a pager does. */
void askX11WindowManagerToShowDesktop (int desktop);
