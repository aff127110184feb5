#include "support/X11WrittenWindowState.h"

// After the headers that bring in JUCE, whose names Xlib's macros would clash with.
#include "support/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

X11WrittenWindowState::X11WrittenWindowState (void* nativeWindowHandle)
    : display (XOpenDisplay (nullptr)),
      window ((unsigned long) asX11Window (nativeWindowHandle))
{
    if (display == nullptr)
        return;

    auto* connection = static_cast<Display*> (display);
    const auto wmState = XInternAtom (connection, "WM_STATE", False);

    // In the order write() changes them; restore() goes back the other way.
    original = { read ("_NET_WM_DESKTOP", XA_CARDINAL), read ("WM_STATE", wmState), read ("_NET_WM_STATE", XA_ATOM) };
}

X11WrittenWindowState::~X11WrittenWindowState()
{
    restore();

    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

X11WrittenWindowState::Property X11WrittenWindowState::read (const char* name, unsigned long type) const
{
    auto* connection = static_cast<Display*> (display);
    Property property;
    property.name = name;
    property.atom = XInternAtom (connection, name, False);
    property.type = type;

    // Absent and empty differ: an empty _NET_WM_STATE is written back as such.
    property.items = readX11Property (connection, (Window) window, property.atom, type, 64, &property.present);
    return property;
}

void X11WrittenWindowState::put (const Property& property) const
{
    auto* connection = static_cast<Display*> (display);

    if (! property.present)
    {
        XDeleteProperty (connection, (Window) window, property.atom);
        return;
    }

    // Xlib takes 32-bit items as longs.
    std::vector<long> items (property.items.begin(), property.items.end());
    XChangeProperty (connection, (Window) window, property.atom, property.type, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (items.data()), (int) items.size());
}

void X11WrittenWindowState::write (int desktop, bool iconic, const std::vector<const char*>& states)
{
    if (display == nullptr || original.size() != 3)
        return;

    auto* connection = static_cast<Display*> (display);
    written = original;
    written[0].present = true;
    written[0].items = { (unsigned long) desktop };

    // WM_STATE: the state, then the icon window (none).
    written[1].present = true;
    written[1].items = { (unsigned long) (iconic ? IconicState : NormalState), 0UL };

    written[2].present = true;
    written[2].items.clear();

    for (auto* state : states)
        written[2].items.push_back ((unsigned long) XInternAtom (connection, state, False));

    for (const auto& property : written)
        put (property);

    XSync (connection, False);
}

bool X11WrittenWindowState::stillHolds()
{
    if (display == nullptr || written.empty())
        return false;

    for (const auto& property : written)
    {
        const auto now = read (property.name, property.type);

        if (now.present != property.present || now.items != property.items)
            return false;
    }

    return true;
}

void X11WrittenWindowState::restore()
{
    if (display == nullptr || written.empty())
        return;

    // The window may be gone (a test that failed early): the writes then fail harmlessly.
    auto* connection = static_cast<Display*> (display);
    XSync (connection, False);
    const auto previousHandler = XSetErrorHandler (ignoreX11Error);

    for (auto property = original.rbegin(); property != original.rend(); ++property)
        put (*property);

    XSync (connection, False);
    XSetErrorHandler (previousHandler);
    written.clear();
}
