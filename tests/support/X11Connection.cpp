/*
 * Reads window properties, walks the window tree and sends client messages on a Display the caller
 * opens and keeps; readX11ProcessId reads its one item through readX11Property, and findX11Window
 * calls itself once for each level it goes down.
 */
#include "support/X11Connection.h"

#include "framework/windows/CX11ClientMessage.h"

#include <X11/Xatom.h>

std::vector<unsigned long> readX11Property (Display* display, Window window, Atom property, Atom type, long length,
                                            bool* present)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;

    const bool read = XGetWindowProperty (display, window, property, 0, length, False, type, &actualType, &format, &count,
                                          &remaining, &data)
                      == Success;

    // True only for a read whose property has the asked type, even with no items in it; a missing
    // property comes back with type None.
    if (present != nullptr)
        *present = read && actualType == type;

    if (! read || data == nullptr)
        return items;

    // Xlib hands 32-bit items as longs and 16-bit ones as shorts.
    for (unsigned long i = 0; i < count; ++i)
        items.push_back (format == 32   ? reinterpret_cast<const unsigned long*> (data)[i]
                         : format == 16 ? reinterpret_cast<const unsigned short*> (data)[i]
                                        : data[i]);

    XFree (data);
    return items;
}

void sendToX11WindowManager (Display* display, Window window, const char* messageType, std::initializer_list<long> data)
{
    // As the program's own windows send it; the round trip lets the window manager have it.
    CX11ClientMessage::send (display, window, messageType, data);
    XSync (display, False);
}

Window findX11Window (Display* display, Window top, int levels, const std::function<bool (Window)>& matches)
{
    // The window itself is tested before its tree is queried: with levels 0 nothing below it is
    // looked at, with 1 only its direct children.
    if (matches (top))
        return top;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (levels > 0 && XQueryTree (display, top, &root, &parent, &children, &count) != 0)
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findX11Window (display, children[i], levels - 1, matches);

    // Freed after the loop, whether or not a match ended it early.
    if (children != nullptr)
        XFree (children);

    return found;
}

long readX11ProcessId (Display* display, Window window, Atom pidAtom)
{
    const auto pid = readX11Property (display, window, pidAtom, XA_CARDINAL, 1);
    // Anything other than exactly one item, such as a missing property, reads as 0.
    return pid.size() == 1 ? (long) pid.front() : 0;
}
