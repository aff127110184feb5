/*
 * Keeps a running picture of one window built only from the server's notices: the watch hands each
 * notice to hear, which updates the client's corner and size, the frame's area and border, the
 * extents and the state, then calls changed so the owner can read the getters again. getFrame
 * prefers _NET_FRAME_EXTENTS and otherwise derives the border from the frame's area around the
 * client's; getRequestOffset trims the frame window's own border from that derived frame.
 */
#include "framework/windows/CWindowManagerView.h"

CWindowManagerView::CWindowManagerView (juce::Component& w, std::function<void()> onChange,
                                        CX11Bridge::MoveDecision decideMove)
    : window (w),
      changed (std::move (onChange)),
      watch (w, [this] (const CX11Bridge::Notice& notice) { hear (notice); }, std::move (decideMove))
{
    // Picks up state and extents already set on an existing peer; without a peer nothing is read
    // here.
    readProperties();
}

std::optional<juce::Rectangle<int>> CWindowManagerView::getClientArea() const
{
    // A configured notice of a framed window gives a size but no corner, so the size can be known
    // while the corner is not.
    if (! clientPosition || ! clientSize)
        return {};

    // clientSize holds width and height as a point, bottom-right minus top-left.
    return juce::Rectangle<int> (clientPosition->x, clientPosition->y, clientSize->x, clientSize->y);
}

std::optional<juce::BorderSize<int>> CWindowManagerView::getFrame() const
{
    if (extents)
        return extents;

    if (! state.managed)
        return {};

    // A window the window manager takes without a frame of its own: at most a border drawn
    // on the window itself (cwm).
    if (! framed)
        return juce::BorderSize<int> (clientBorder);

    const auto client = getClientArea();

    // A frame that does not hold the client whole (mid-slide) gives no frame rather than negative
    // sides.
    if (! frameArea || ! client || ! frameArea->contains (*client))
        return {};

    // E.g. frame (100,50,420,330) around client (105,75,410,300): top 25, left 5, bottom
    // 380-375=5, right 520-515=5.
    return juce::BorderSize<int> (client->getY() - frameArea->getY(), client->getX() - frameArea->getX(),
                                  frameArea->getBottom() - client->getBottom(), frameArea->getRight() - client->getRight());
}

std::optional<juce::BorderSize<int>> CWindowManagerView::getRequestOffset() const
{
    auto frame = getFrame();

    // Only a frame derived from the frame's area is trimmed; extents and an unframed window's
    // border stand as they are.
    if (! frame || extents || ! framed)
        return frame;

    // E.g. top 25 with frameBorder 2 gives 23; a border wider than a side clamps to 0.
    return juce::BorderSize<int> (juce::jmax (0, frame->getTop() - frameBorder), juce::jmax (0, frame->getLeft() - frameBorder),
                                  juce::jmax (0, frame->getBottom() - frameBorder), juce::jmax (0, frame->getRight() - frameBorder));
}

bool CWindowManagerView::isSettled() const
{
    const auto client = getClientArea();

    // A frame whose place is not known holds the window: what is unknown stops nothing.
    return mapped && state.normal && client && getFrame() && (! framed || ! frameArea || frameArea->contains (*client));
}

void CWindowManagerView::readProperties()
{
    if (auto* peer = window.getPeer())
    {
        state = CX11Bridge::readWindowManagerState (*peer);
        extents = CX11Bridge::readFrameExtents (*peer);
    }
}

void CWindowManagerView::hear (const CX11Bridge::Notice& notice)
{
    using Kind = CX11Bridge::Notice::Kind;
    using Property = CX11Bridge::Notice::Property;

    switch (notice.kind)
    {
        case Kind::started:
            // A new native window: nothing told of the one before holds.
            mapped = framed = false;
            // State and extents are not cleared but read again just below.
            clientBorder = 0;
            frameArea.reset();
            clientPosition.reset();
            clientSize.reset();
            clientInFrame.reset();
            parentInFrame.reset();
            readProperties();
            break;

        case Kind::reparented:
            framed = notice.framed;
            parentInFrame = notice.parentInFrame;
            clientBorder = notice.border;
            // Dropped first, so a frame with no area told leaves no stale geometry for getFrame or
            // followFrame.
            frameArea.reset();
            clientInFrame.reset();

            if (framed && ! notice.frameArea.isEmpty())
            {
                frameArea = notice.frameArea;
                frameBorder = notice.frameBorder;
                clientPosition = notice.clientArea.getPosition();
                clientSize = notice.clientArea.getBottomRight() - notice.clientArea.getPosition();
                // The client's corner within the frame, e.g. (105,75)-(100,50) = (5,25), which
                // later frame moves carry along.
                clientInFrame = notice.clientArea.getPosition() - notice.frameArea.getPosition();
            }

            break;

        case Kind::configured:
            clientBorder = notice.border;
            clientSize = notice.area.getBottomRight() - notice.area.getPosition();

            // A real notice of a framed window gives its place inside its parent, not on the
            // screen, so it becomes an offset in the frame instead.
            if (notice.fromWindowManager || ! framed)
            {
                clientPosition = notice.area.getPosition();
            }
            else if (parentInFrame)
            {
                // Moved or resized by the window manager without its word: within the frame,
                // whose notice may have come first and found the window too large for it.
                clientInFrame = *parentInFrame + notice.area.getPosition();
                followFrame();
            }

            break;

        case Kind::frameConfigured:
            frameArea = notice.area;
            frameBorder = notice.frameBorder;
            // A frame move carries the client with it when the frame holds it whole.
            followFrame();
            break;

        case Kind::mapped:
            mapped = true;
            break;

        case Kind::unmapped:
            mapped = false;
            break;

        case Kind::propertyChanged:
            if (auto* peer = window.getPeer())
            {
                if (notice.property == Property::frameExtents)
                {
                    extents = CX11Bridge::readFrameExtents (*peer);
                }
                else
                {
                    state = CX11Bridge::readWindowManagerState (*peer);

                    // Counted only for _NET_WM_STATE: CWindowPlaceKeeper compares the count to see
                    // a zoom answered.
                    if (notice.property == Property::netWmState)
                        ++stateNotices;
                }
            }

            break;

        case Kind::focusChanged:
            // Returns without calling changed: nothing the view tells depends on focus.
            return;
    }

    // Runs for every other kind, whether or not anything actually changed.
    changed();
}

void CWindowManagerView::followFrame()
{
    if (! frameArea || ! clientInFrame || ! clientSize)
        return;

    const auto position = frameArea->getPosition() + *clientInFrame;

    // E.g. frame at (200,50) with offset (5,25) puts the client at (205,75) if 410x300 fits
    // inside; otherwise the corner stays.
    if (frameArea->contains (juce::Rectangle<int> (position.x, position.y, clientSize->x, clientSize->y)))
        clientPosition = position;
}
