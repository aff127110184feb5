#include "support/X11ScreenCapture.h"

// After JUCE's headers, whose names Xlib's macros would clash with.
#include "support/X11Connection.h"

#include <X11/Xutil.h>

juce::Image captureX11Screen (juce::Rectangle<int> area)
{
    X11Connection connection;

    if (connection.display == nullptr || area.isEmpty())
        return {};

    auto* picture = XGetImage (connection.display, DefaultRootWindow (connection.display), area.getX(), area.getY(),
                               (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (picture == nullptr)
        return {};

    // The channels as the server's visual lays them out in a pixel.
    const auto channel = [] (unsigned long pixel, unsigned long mask) {
        if (mask == 0)
            return (juce::uint8) 0;

        int shift = 0;
        while (((mask >> shift) & 1) == 0)
            ++shift;

        return (juce::uint8) (((pixel & mask) >> shift) * 255 / (mask >> shift));
    };

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto pixel = XGetPixel (picture, x, y);
            image.setPixelAt (x, y, juce::Colour (channel (pixel, picture->red_mask), channel (pixel, picture->green_mask),
                                                  channel (pixel, picture->blue_mask)));
        }
    }

    XDestroyImage (picture);
    return image;
}

juce::RectangleList<int> getX11AreasOfOthers (juce::Rectangle<int> area, unsigned long topLevel, long processId)
{
    X11Connection connection;
    juce::RectangleList<int> covered;

    if (connection.display == nullptr)
        return covered;

    // Windows of other processes come and go meanwhile: asking about one that has gone is
    // no error here.
    const auto previousHandler = XSetErrorHandler (ignoreX11Error);
    auto* display = connection.display;
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        // The children of the root window come from the bottom of the stack to its top.
        bool above = false;

        for (unsigned int i = 0; i < count; ++i)
        {
            if (children[i] == (Window) topLevel)
            {
                above = true;
                continue;
            }

            XWindowAttributes attributes {};

            if (! above || XGetWindowAttributes (display, children[i], &attributes) == 0
                || attributes.map_state != IsViewable || attributes.c_class == InputOnly)
                continue;

            const auto common = area.getIntersection ({ attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                                                        attributes.height + 2 * attributes.border_width });

            if (common.isEmpty())
                continue;

            // The process that made the window or, for a window manager's frame, its client.
            long pid = 0;
            findX11Window (display, children[i], 3, [&] (Window window) {
                pid = readX11ProcessId (display, window, pidAtom);
                return pid != 0;
            });

            if (pid != processId)
                covered.add (common);
        }
    }

    if (children != nullptr)
        XFree (children);

    XSync (display, False);
    XSetErrorHandler (previousHandler);
    return covered;
}
