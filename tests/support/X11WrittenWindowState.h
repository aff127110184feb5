#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The window manager's word about a window (its WM_STATE, _NET_WM_STATE and _NET_WM_DESKTOP)
    written by the test on a connection of its own, as a window manager unlike the one running
    would write it: the program hears the changes as it hears the window manager's. What the
    window had when this was made comes back when it goes, or at restore(). */
class X11WrittenWindowState
{
public:
    explicit X11WrittenWindowState (void* nativeWindowHandle);
    ~X11WrittenWindowState();

    /** Puts the window on the desktop, then gives it the WM_STATE (Iconic or Normal), then the
        _NET_WM_STATE made of the states named, as a window manager that hides a window writes
        them; returns once the server has them. */
    void write (int desktop, bool iconic, const std::vector<const char*>& states);

    /** True while the window's properties still hold what write() put there: the window
        manager running has not written its own since. */
    bool stillHolds();

    /** Writes back what the window had; a window gone meanwhile is no error. */
    void restore();

private:
    struct Property
    {
        const char* name = nullptr;
        unsigned long atom = 0, type = 0;
        bool present = false;
        std::vector<unsigned long> items;
    };

    Property read (const char* name, unsigned long type) const;
    void put (const Property& property) const;

    void* display;
    unsigned long window;
    std::vector<Property> original, written;

    JUCE_DECLARE_NON_COPYABLE (X11WrittenWindowState)
};
