#include "framework/windows/CWindowPlaceKeeper.h"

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
bool CWindowPlaceKeeper::clientWhereAsked = false;

void CWindowPlaceKeeper::placeAt (const CWindowPlacement::Placement& placement)
{
    places.startAt (placement);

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
    if (places.isEmpty())
    {
        // Never put anywhere nor shown settled: where JUCE has it, with the frame it knows.
        CWindowPlacement::Placement where { false, window.getBounds(), view.getFrame() };
        return CWindowPlacement::write (where);
    }

    auto state = places.last();

    // Put at a place without its frame part and shown there before it was fitted again: the
    // frame is the one the window has.
    if (! state.frame && ! isZoomedAnyWay (view.getState()))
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
    const auto corner = bounds.getPosition() - juce::Point<int> (frame.getLeft(), frame.getTop());
    noteRequest (corner, bounds);
    CX11Bridge::askForPlace (*peer, corner, { bounds.getWidth(), bounds.getHeight() });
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

    noteRequest (corner, clientArea);

    return corner;
}

void CWindowPlaceKeeper::noteRequest (juce::Point<int> corner, juce::Rectangle<int> meant)
{
    lastRequest.reset();

    if (const auto client = view.getClientArea(); client && view.isMapped() && view.getState().managed)
        lastRequest = Request { corner, meant, client->getPosition() };
}

void CWindowPlaceKeeper::learnFromRequest()
{
    const auto client = view.getClientArea();

    if (! lastRequest || ! client)
        return;

    const auto at = client->getPosition();
    const auto& request = *lastRequest;

    if (at == request.meant.getPosition())
    {
        lastRequest.reset();
        return;
    }

    // Come to exactly the corner asked for the frame, a frame's width away from the place
    // meant: the window manager put the window itself there (i3 with a floating window, which
    // reads a new window's place as the frame's, and a request's place as the window's own).
    if (clientWhereAsked || at != request.corner || request.clientBefore == request.corner
        || request.corner == request.meant.getPosition())
        return;

    clientWhereAsked = true;
    correction = request.meant;
    lastRequest.reset();
    triggerAsyncUpdate();
}

juce::BorderSize<int> CWindowPlaceKeeper::frameForRequests() const
{
    if (clientWhereAsked && view.getState().managed)
        return {};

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

    learnFromRequest();

    if (placing)
    {
        triggerAsyncUpdate();
        return;
    }

    placed = true;

    const bool zoomed = isZoomedAnyWay (state);
    places.heard ({ false, *view.getClientArea(), view.getFrame() }, zoomed, zoomAsked.has_value(),
                  CWindowPlacement::getDisplayAreas());

    if (! zoomed && ! zoomAsked)
        lastFrameGiven = view.getFrame();
}

bool CWindowPlaceKeeper::isZoomedAnyWay (const CX11Bridge::WindowManagerState& state)
{
    return state.maximisedVertically || state.maximisedHorizontally || state.fullScreen;
}

void CWindowPlaceKeeper::handleAsyncUpdate()
{
    if (const auto meant = std::exchange (correction, std::nullopt); meant && ! placing && view.isSettled())
    {
        moveTo (*meant);
        return;
    }

    if (! placing || ! view.isSettled() || places.isEmpty())
        return;

    placing = false;
    placed = true;

    // Started zoomed: the window manager returns to the place it was put at, and the zoomed
    // frame is no frame for that place.
    if (isZoomedAnyWay (view.getState()))
        return;

    const auto frame = *view.getFrame();
    auto bounds = places.last().bounds;

    // Fitted again with the frame the window has: the place may have come without its frame
    // part, or with another window manager's.
    bounds = CWindowPlacement::fitIntoAreas (bounds, frame, CWindowPlacement::getDisplayAreas());
    expectedFrame = frame;
    places.startAt ({ false, bounds, frame });

    if (*view.getClientArea() != bounds)
        moveTo (bounds);
}

void CWindowPlaceKeeper::componentMovedOrResized (juce::Component&, bool, bool)
{
    auto* peer = window.getPeer();
    ideaWindow = peer != nullptr ? peer->getNativeHandle() : nullptr;
    idea = window.getBounds();
}
