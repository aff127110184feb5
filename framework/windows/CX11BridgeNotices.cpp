// What the events JUCE's loop takes tell the watches: the notices about their windows.
#include "framework/windows/CX11BridgeHooks.h"

#include <X11/keysym.h>

#include <algorithm>

const x11::TreePlace& CX11Bridge::Hooks::TreeReading::of (::Window w)
{
    // The reading is kept for the last window asked about, so every watch of one event on the same
    // window shares one round of queries; asking about another window replaces it.
    if (! place || window != w)
    {
        window = w;
        place = x11::readTreePlace (display, w);
    }

    return *place;
}

void CX11Bridge::Hooks::hear (::Display* display, const XEvent& event)
{
    // A watch may go while another hears: the list is copied.
    const auto listening = watches;
    // Empty until a watch asks: the tree is read only when a notice needs it.
    TreeReading tree { display, 0, {} };

    // Only watches still registered are heard, so one removed by an earlier watch's handler is
    // skipped.
    for (auto* watch : listening)
        if (std::find (watches.begin(), watches.end(), watch) != watches.end())
            hear (display, tree, *watch, event);
}

void CX11Bridge::Hooks::hear (::Display* display, TreeReading& tree, Watch& watch, const XEvent& event)
{
    auto* peer = watch.window.getPeer();

    if (peer == nullptr)
        return;

    const auto window = x11::windowOf (*peer);

    // Also taken at a watch's first event, when heardWindow is still 0. The default Notice is the
    // started one, and the frame is forgotten until the tree is read again.
    if (window != watch.heardWindow)
    {
        watch.heardWindow = window;
        watch.frameWindow = 0;
        watch.onNotice ({});

        // The window may sit in a frame already (the watch began late).
        heardReparent (tree, watch, *peer);
    }
    else if (watch.treeUnread && event.type != ReparentNotify)
    {
        // The last reading of the tree failed or disagreed: read again, told once it stands.
        if (tree.of (window).read)
            heardReparent (tree, watch, *peer);
    }

    Notice notice;
    // The frame's notices reach JUCE through the root's SubstructureNotify, so their event field
    // is the root.
    const auto root = juce::X11Symbols::getInstance()->xDefaultRootWindow (display);

    switch (event.type)
    {
        case ConfigureNotify:
        {
            const auto& configure = event.xconfigure;

            // Both fields equal to the window pick the window's own structure notice, not a copy
            // heard through a parent's substructure.
            if (configure.event == window && configure.window == window)
            {
                notice.kind = Notice::Kind::configured;
                // A ConfigureNotify the window manager sends itself carries send_event, with its
                // coordinates relative to the root.
                notice.fromWindowManager = configure.send_event != 0;

                // The window's inside: the place is its border's corner, and a window manager
                // that frames nothing (cwm) may draw its border on the window.
                const juce::Rectangle<int> inside (configure.x + configure.border_width, configure.y + configure.border_width,
                                                   configure.width, configure.height);
                // The border is scaled alone as the x of a point, with the peer's scale factor.
                notice.border = x11::toLogical (juce::Point<int> (configure.border_width, 0), *peer).x;

                // Relative to the root for a child of the root, or for the window manager's
                // word; relative to the parent otherwise.
                const bool onRoot = notice.fromWindowManager || watch.frameWindow == 0 || watch.frameWindow == window;
                // Example at scale 2: a parent-relative inside (12, 22, 100, 50) scales corner by
                // corner to (6, 11) through (56, 36), giving a 50 by 25 area.
                notice.area = onRoot ? x11::toLogical (inside)
                                     : juce::Rectangle<int> (x11::toLogical (inside.getPosition(), *peer),
                                                             x11::toLogical (inside.getBottomRight(), *peer));
                break;
            }

            // The frame must be known and differ from the window: a window that is itself
            // top-level has only its own configure notices.
            if (configure.event == root && configure.window == watch.frameWindow && watch.frameWindow != window)
            {
                notice.kind = Notice::Kind::frameConfigured;
                // The width and height include the border on both sides: width 200 with border 1
                // gives 202.
                notice.area = x11::toLogical (juce::Rectangle<int> (configure.x, configure.y, configure.width + 2 * configure.border_width,
                                                                    configure.height + 2 * configure.border_width));
                notice.frameBorder = x11::toLogical (juce::Point<int> (configure.border_width, 0), *peer).x;
                break;
            }

            // Any other ConfigureNotify gives no notice.
            return;
        }

        case ReparentNotify:
            if (event.xreparent.event != window || event.xreparent.window != window)
                return;

            // heardReparent tells its own notice, so the switch returns rather than telling a
            // second one.
            heardReparent (tree, watch, *peer);
            return;

        case MapNotify:
            if (event.xmap.event != window || event.xmap.window != window)
                return;

            notice.kind = Notice::Kind::mapped;
            break;

        case UnmapNotify:
            if (event.xunmap.event != window || event.xunmap.window != window)
                return;

            notice.kind = Notice::Kind::unmapped;
            break;

        case FocusIn:
        case FocusOut:
        {
            const auto& focus = event.xfocus;

            // Focus passing during a keyboard grab, or pointer-detail events, give no notice.
            if (focus.window != window || focus.mode == NotifyGrab || focus.mode == NotifyUngrab
                || focus.detail == NotifyPointer)
                return;

            // Out to a window inside it (JUCE's own), the focus stays in the window.
            notice.kind = Notice::Kind::focusChanged;
            // A FocusOut with NotifyInferior means the focus moved into a child, so the window
            // stays focused.
            notice.focused = event.type == FocusIn || focus.detail == NotifyInferior;
            break;
        }

        case PropertyNotify:
        {
            if (event.xproperty.window != window)
                return;

            const auto atom = event.xproperty.atom;
            notice.kind = Notice::Kind::propertyChanged;

            // Properties outside these four give no notice.
            if (atom == x11::getAtom (display, "WM_STATE"))
                notice.property = Notice::Property::wmState;
            else if (atom == x11::getAtom (display, x11::netWmState))
                notice.property = Notice::Property::netWmState;
            else if (atom == x11::getAtom (display, x11::frameExtents))
                notice.property = Notice::Property::frameExtents;
            else if (atom == x11::getAtom (display, "_NET_WM_DESKTOP"))
                notice.property = Notice::Property::desktop;
            else
                return;

            break;
        }

        default:
            return;
    }

    // At most one notice per event follows any started or reparented notice told above.
    watch.onNotice (notice);
}

void CX11Bridge::Hooks::heardReparent (TreeReading& reading, Watch& watch, juce::ComponentPeer& peer)
{
    const auto window = x11::windowOf (peer);
    const auto& tree = reading.of (window);
    // The frame is kept even when the reading did not stand, and treeUnread makes the next event
    // read the tree again.
    watch.frameWindow = tree.frame;
    watch.treeUnread = ! tree.read;

    Notice notice;
    notice.kind = Notice::Kind::reparented;
    // frame is 0 when the walk up failed, and equals the window when the window is a child of the
    // root; neither counts as framed.
    notice.framed = tree.frame != 0 && tree.frame != window;

    // When the reading did not stand, only kind and framed are told: the areas stay empty and
    // parentInFrame stays absent.
    if (tree.read)
    {
        notice.border = x11::toLogical (juce::Point<int> (tree.clientBorder, 0), peer).x;

        if (notice.framed)
        {
            notice.frameArea = x11::toLogical (tree.frameArea);
            notice.frameBorder = x11::toLogical (juce::Point<int> (tree.frameBorder, 0), peer).x;
            notice.clientArea = x11::toLogical (tree.clientArea);
            notice.parentInFrame = x11::toLogical (tree.parentInFrame, peer);
        }
    }

    watch.onNotice (notice);
}

void CX11Bridge::Hooks::refreshModifierKeys (::Display* display, const XFocusChangeEvent& focus)
{
    // Focus changes on windows that are not the program's leave the modifiers alone.
    if (x11::findPeer (focus.window) == nullptr)
        return;

    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;

    // The pointer query reports the modifier state the server holds now, in mask.
    if (x->xQueryPointer (display, x->xDefaultRootWindow (display), &root, &child, &rootX, &rootY, &windowX, &windowY, &mask) == False)
        return;

    // Alt is the modifier that holds Alt_L, as JUCE finds it.
    unsigned int altMask = 0;
    // Without a keycode for Alt_L, altMask stays 0 and Alt is never set. When Alt_L sits in
    // several modifiers, the last one found wins.
    const auto altCode = x->xKeysymToKeycode (display, XK_Alt_L);

    if (auto* mapping = x->xGetModifierMapping (display))
    {
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int key = 0; key < mapping->max_keypermod; ++key)
                if (altCode != 0 && mapping->modifiermap[modifier * mapping->max_keypermod + key] == altCode)
                    altMask = 1u << modifier;

        x->xFreeModifiermap (mapping);
    }

    int keys = 0;

    if ((mask & ShiftMask) != 0)
        keys |= juce::ModifierKeys::shiftModifier;

    if ((mask & ControlMask) != 0)
        keys |= juce::ModifierKeys::ctrlModifier;

    if ((mask & altMask) != 0)
        keys |= juce::ModifierKeys::altModifier;

    // Mouse buttons are kept, and every key flag is replaced by what the server reports.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withOnlyMouseButtons().withFlags (keys);
}
