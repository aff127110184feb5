#include "framework/CWindowPlaceKeeper.h"

CWindowPlaceKeeper::CWindowPlaceKeeper (juce::ResizableWindow& w)
    : window (w),
      idea (w.getBounds()),
      view (w, [this] { viewChanged(); }, [this] (juce::Rectangle<int> client) { return decideMove (client); })
{
    window.addComponentListener (this);
}

CWindowPlaceKeeper::~CWindowPlaceKeeper()
{
    cancelPendingUpdate();
    window.removeComponentListener (this);
}

bool CWindowPlaceKeeper::restore (const juce::String& state, const CWindowPlacement::SizeLimit& limit)
{
    auto placement = CWindowPlacement::read (state);

    if (! placement)
        return false;

    if (! placement->frame)
        placement->frame = view.getFrame();

    if (limit)
        placement->bounds = limit (placement->bounds);

    placement->bounds = CWindowPlacement::fitIntoAreas (placement->bounds, placement->frame.value_or (juce::BorderSize<int>()),
                                                        CWindowPlacement::getDisplayAreas());

    // A zoomed state holds the place from before the zoom: the window goes there, and the
    // window manager zooms it from there, to come back there.
    const bool zoomed = placement->fullScreen;
    placement->fullScreen = false;
    placeAt (*placement);

    if (zoomed)
        setZoomed (true);

    return true;
}

std::optional<juce::BorderSize<int>> CWindowPlaceKeeper::lastFrameGiven;

void CWindowPlaceKeeper::placeAt (const CWindowPlacement::Placement& placement)
{
    places = { placement };
    places.back().fullScreen = false;

    // Without the frame of the place, the one the window manager gave a window of the program
    // last is the likeliest: a move once the window is framed then only makes good a guess
    // that was wrong.
    expectedFrame = placement.frame ? placement.frame : lastFrameGiven;
    placing = true;
    placed = false;
    moveTo (placement.bounds);
}

juce::String CWindowPlaceKeeper::getState() const
{
    if (places.empty())
    {
        // Never put anywhere nor shown settled: where JUCE has it, with the frame it knows.
        CWindowPlacement::Placement where { false, window.getBounds(), view.getFrame() };
        return CWindowPlacement::write (where);
    }

    auto state = places.back();

    // Put at a place without its frame part and shown there before it was fitted again: the
    // frame is the one the window has.
    if (! state.frame && ! view.getState().maximised)
        state.frame = view.getFrame();

    // A zoom asked for and not answered yet is the one the window is to have.
    state.fullScreen = zoomAsked.value_or (view.getState().maximised);
    return CWindowPlacement::write (state);
}

bool CWindowPlaceKeeper::isZoomed() const
{
    return view.getState().maximised;
}

void CWindowPlaceKeeper::setZoomed (bool zoomed)
{
    auto* peer = window.getPeer();

    if (peer == nullptr || ! CX11Bridge::windowManagerMaximises())
        return;

    // Before the window manager has taken the window, the window starts zoomed; the window
    // manager keeps the place it was put at as the one to return to. Asked at once too, in
    // case the window manager is taking it at this moment: one that has it takes only the
    // message, one that has it not ignores the message.
    const bool managed = CX11Bridge::readWindowManagerState (*peer).managed;
    zoomAsked = zoomed;
    zoomAskedBeforeMapping = ! managed;
    stateNoticesWhenAsked = view.getStateNotices();

    if (! managed)
        CX11Bridge::setMaximised (*peer, zoomed, false);

    CX11Bridge::setMaximised (*peer, zoomed, true);
}

void CWindowPlaceKeeper::moveTo (juce::Rectangle<int> bounds)
{
    auto* peer = window.getPeer();

    if (peer == nullptr || window.getBounds() != bounds)
    {
        window.setBounds (bounds);
        return;
    }

    // JUCE has the window there already and would ask for nothing, while the server may have
    // it elsewhere (a frame other than the one counted, or none counted).
    const auto frame = frameForRequests();
    CX11Bridge::askForPlace (*peer, bounds.getPosition() - juce::Point<int> (frame.getLeft(), frame.getTop()),
                             { bounds.getWidth(), bounds.getHeight() });
}

void CWindowPlaceKeeper::addToDesktopUnshown (juce::ResizableWindow& window)
{
    jassert (! window.isVisible());
    window.addToDesktop();

    if (auto* peer = window.getPeer())
        peer->setConstrainer (window.getConstrainer());
}

std::optional<juce::Point<int>> CWindowPlaceKeeper::decideMove (juce::Rectangle<int> clientArea)
{
    auto* peer = window.getPeer();
    auto* handle = peer != nullptr ? peer->getNativeHandle() : nullptr;

    if (handle == ideaWindow && clientArea == idea)
        return {};

    // The first request for a new native window goes out: it has no place yet.
    ideaWindow = handle;
    idea = clientArea;

    const auto frame = frameForRequests();
    const auto corner = clientArea.getPosition() - juce::Point<int> (frame.getLeft(), frame.getTop());

    // openbox leaves a window alone when asked for the place its client area has already, as
    // clients that get the frame wrong ask for: which is the frame's new place when the window
    // is to move by exactly its frame. The window manager's own message asks for it too.
    if (const auto client = view.getClientArea(); peer != nullptr && client && view.isMapped() && client->getPosition() == corner)
        CX11Bridge::askWindowManagerToMoveFrame (*peer, corner);

    return corner;
}

juce::BorderSize<int> CWindowPlaceKeeper::frameForRequests() const
{
    // Before the window manager has taken the window, it places the whole frame where the
    // window asks; afterwards, as it reads a request of a window it has.
    if (const auto offset = view.getRequestOffset(); offset && view.getState().managed)
        return *offset;

    if (const auto frame = view.getFrame())
        return *frame;

    return expectedFrame.value_or (juce::BorderSize<int>());
}

void CWindowPlaceKeeper::viewChanged()
{
    const auto& state = view.getState();

    // The window manager's answer to a zoom asked for: its state notice (a window manager
    // that keeps the state writes it again whatever it did), or, asked before mapping, the
    // window taken.
    if (zoomAsked)
        if ((zoomAskedBeforeMapping && state.managed && view.isMapped())
            || (! zoomAskedBeforeMapping && view.getStateNotices() > stateNoticesWhenAsked))
            zoomAsked.reset();

    if (! view.isSettled())
        return;

    if (placing)
    {
        triggerAsyncUpdate();
        return;
    }

    placed = true;

    // The place from before a zoom is the one kept through it.
    if (! state.maximised && ! zoomAsked)
    {
        places.push_back ({ false, *view.getClientArea(), view.getFrame() });
        lastFrameGiven = places.back().frame;

        if (places.size() > 4)
            places.erase (places.begin());
    }
    else if (state.maximised)
    {
        forgetZoomSteps();
    }
}

void CWindowPlaceKeeper::forgetZoomSteps()
{
    // A place whose window, frame included, fills a display one way or both: a step of the
    // zoom, for a window manager that moves the window before it says it zoomed it.
    const auto fillsADisplay = [] (const CWindowPlacement::Placement& placement) {
        const auto whole = placement.frame.value_or (juce::BorderSize<int>()).addedTo (placement.bounds);

        for (const auto& area : CWindowPlacement::getDisplayAreas())
            if (area.intersects (whole)
                && ((whole.getY() <= area.getY() && whole.getBottom() >= area.getBottom())
                    || (whole.getX() <= area.getX() && whole.getRight() >= area.getRight())))
                return true;

        return false;
    };

    while (places.size() > 1 && fillsADisplay (places.back()))
        places.pop_back();
}

void CWindowPlaceKeeper::handleAsyncUpdate()
{
    if (! placing || ! view.isSettled() || places.empty())
        return;

    placing = false;
    placed = true;

    // Started zoomed: the window manager returns to the place it was put at, and the zoomed
    // frame is no frame for that place.
    if (view.getState().maximised)
        return;

    const auto frame = *view.getFrame();
    auto bounds = places.back().bounds;

    // Fitted again with the frame the window has: the place may have come without its frame
    // part, or with another window manager's.
    bounds = CWindowPlacement::fitIntoAreas (bounds, frame, CWindowPlacement::getDisplayAreas());
    expectedFrame = frame;
    places = { { false, bounds, frame } };

    if (*view.getClientArea() != bounds)
        moveTo (bounds);
}

void CWindowPlaceKeeper::componentMovedOrResized (juce::Component&, bool, bool)
{
    auto* peer = window.getPeer();
    ideaWindow = peer != nullptr ? peer->getNativeHandle() : nullptr;
    idea = window.getBounds();
}
