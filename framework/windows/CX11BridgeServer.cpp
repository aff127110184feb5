// What the bridge reads of the X server: the program's windows, atoms and properties, and
// where windows sit in the server's tree.
#include "framework/windows/CX11BridgeHooks.h"

#include <algorithm>

namespace x11
{
::Display* getDisplay()
{
    auto* system = juce::XWindowSystem::getInstanceWithoutCreating();
    // Null until JUCE has made its window system.
    return system != nullptr ? system->getDisplay() : nullptr;
}

::Window windowOf (const juce::ComponentPeer& peer)
{
    // The peer's native handle is its X window id.
    return (::Window) (juce::pointer_sized_uint) peer.getNativeHandle();
}

juce::ComponentPeer* findPeer (::Window window)
{
    // Peers are searched from the last index down, and the first whose window matches is returned.
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (auto* peer = juce::ComponentPeer::getPeer (i); peer != nullptr && windowOf (*peer) == window)
            return peer;

    return nullptr;
}

Atom getAtom (::Display* display, const char* name)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    // getCreating interns the name, making the atom on the server when it does not exist yet.
    return juce::XWindowSystemUtilities::Atoms::getCreating (display, name);
}

std::vector<unsigned long> readProperty (::Display* display, ::Window window, const char* name, Atom type, long count)
{
    juce::XWindowSystemUtilities::ScopedXLock lock;
    const auto atom = getAtom (display, name);
    // With type None, the property's own name atom is asked for as its type. count is in 32-bit
    // units, and the property is not deleted.
    juce::XWindowSystemUtilities::GetXProperty property (display, window, atom, 0, count, false,
                                                         type == None ? atom : type);
    std::vector<unsigned long> items;

    // Only format-32 data is taken; Xlib hands each such item as a long, so it is indexed as
    // unsigned long.
    if (property.success && property.actualFormat == 32 && property.data != nullptr)
        for (unsigned long i = 0; i < property.numItems; ++i)
            items.push_back (reinterpret_cast<const unsigned long*> (property.data)[i]);

    return items;
}

bool contains (const std::vector<unsigned long>& items, unsigned long item)
{
    return std::find (items.begin(), items.end(), item) != items.end();
}

juce::Rectangle<int> toLogical (juce::Rectangle<int> physical)
{
    // The Displays conversion takes into account which display the rectangle lies on.
    return juce::Desktop::getInstance().getDisplays().physicalToLogical (physical);
}

juce::Point<int> toLogical (juce::Point<int> physical, const juce::ComponentPeer& peer)
{
    const auto scale = peer.getPlatformScaleFactor();
    // Example at scale 1.5: a border of 3 server pixels becomes 2 logical pixels.
    return { juce::roundToInt (physical.x / scale), juce::roundToInt (physical.y / scale) };
}

::Window walkUp (::Display* display, ::Window window, ::Window& root, const std::function<bool (::Window)>& stopAt)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;

    for (auto current = window;;)
    {
        // stopAt is asked before the server is, so the starting window itself can end the walk.
        if (stopAt && stopAt (current))
            return current;

        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        // A failed query, as for a window that is gone, ends the walk with 0.
        if (x->xQueryTree (display, current, &root, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            x->xFree (children);

        // The window whose parent is the root is the top-level one. A parent of 0 means the walk
        // began at the root itself.
        if (parent == root || parent == 0)
            return current;

        current = parent;
    }
}

TreePlace readTreePlace (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    TreePlace place;
    ::Window root = 0;
    place.frame = walkUp (display, window, root);

    if (place.frame == 0)
        return {};

    unsigned int clientBorder = 0;
    // The geometry gives the border's corner relative to the parent, and adding the border gives
    // the inside's corner. The translation gives the inside's position on the root.
    const auto readClient = [&] (juce::Rectangle<int>& area, juce::Point<int>& inParent) {
        ::Window child = 0, geometryRoot = 0;
        int left = 0, top = 0, rootX = 0, rootY = 0;
        unsigned int width = 0, height = 0, border = 0, depth = 0;

        if (x->xGetGeometry (display, window, &geometryRoot, &left, &top, &width, &height, &border, &depth) == 0
            || x->xTranslateCoordinates (display, window, root, 0, 0, &rootX, &rootY, &child) == 0)
            return false;

        area = { rootX, rootY, (int) width, (int) height };
        inParent = { left + (int) border, top + (int) border };
        clientBorder = border;
        return true;
    };

    juce::Rectangle<int> first, again;
    juce::Point<int> inParent, inParentAgain;
    ::Window frameRoot = 0;
    int frameX = 0, frameY = 0;
    unsigned int frameWidth = 0, frameHeight = 0, frameBorder = 0, depth = 0;

    // Any failure or difference between the two client readings returns with the frame set but
    // read false.
    if (! readClient (first, inParent)
        || x->xGetGeometry (display, place.frame, &frameRoot, &frameX, &frameY, &frameWidth, &frameHeight, &frameBorder, &depth) == 0
        || ! readClient (again, inParentAgain) || again != first || inParentAgain != inParent)
        return place;

    place.read = true;
    place.frameArea = { frameX, frameY, (int) (frameWidth + 2 * frameBorder), (int) (frameHeight + 2 * frameBorder) };
    place.frameBorder = (int) frameBorder;
    place.clientArea = first;
    place.clientBorder = (int) clientBorder;
    // The client's root position minus its offset in the parent gives the parent's inside on the
    // root. Example: client at (105, 130), offset (5, 30) and frame at (99, 99) give (1, 1).
    place.parentInFrame = first.getPosition() - inParent - place.frameArea.getPosition();
    return place;
}

bool isActiveOnTop (::Display* display, ::Window window)
{
    auto* x = juce::X11Symbols::getInstance();
    juce::XWindowSystemUtilities::ScopedXLock lock;
    XWindowAttributes attributes {};

    // A window that is unmapped, unreadable or marked hidden is not active.
    if (x->xGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable
        || contains (readProperty (display, window, netWmState, XA_ATOM, 64), getAtom (display, "_NET_WM_STATE_HIDDEN")))
        return false;

    ::Window focus = 0, root = 0;
    int revertTo = 0;
    x->xGetInputFocus (display, &focus, &revertTo);

    const auto topLevel = walkUp (display, window, root);

    // The focus must be the window itself or lie under the same top-level window.
    if (focus == None || focus == PointerRoot || (focus != window && walkUp (display, focus, root) != topLevel))
        return false;

    ::Window treeRoot = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    // XQueryTree lists the root's children in stacking order, bottom first.
    if (topLevel == 0 || x->xQueryTree (display, root, &treeRoot, &parent, &children, &count) == 0)
        return false;

    // Bottom to top: what lies above counts unless unmapped or unmanaged (menus, tooltips).
    bool found = false, covered = false;

    for (unsigned int i = 0; i < count && ! covered; ++i)
    {
        if (children[i] == topLevel)
            found = true;
        else if (found)
            covered = x->xGetWindowAttributes (display, children[i], &attributes) == 0
                      || (attributes.map_state == IsViewable && ! attributes.override_redirect);
    }

    if (children != nullptr)
        x->xFree (children);

    return found && ! covered;
}
} // namespace x11

bool CX11Bridge::isFocusWithAnotherProgram()
{
    auto* display = x11::getDisplay();

    if (display == nullptr)
        return false;

    juce::XWindowSystemUtilities::ScopedXLock lock;
    ::Window focus = 0, root = 0;
    int revertTo = 0;
    juce::X11Symbols::getInstance()->xGetInputFocus (display, &focus, &revertTo);

    // With no focus, or focus following the pointer, the focus is not another program's.
    if (focus == None || focus == PointerRoot)
        return false;

    // JUCE focuses a window inside its window's: the focus is the program's when one of the
    // windows it lies in is one of the program's. A window that cannot be read counts as the
    // program's.
    bool ours = false;
    // The walk stops at the first window of the program's. A walk ending at 0 (unreadable) answers
    // false, so that window counts as the program's.
    const auto reached = x11::walkUp (display, focus, root, [&] (::Window window) { return ours = x11::findPeer (window) != nullptr; });
    return reached != 0 && ! ours;
}
