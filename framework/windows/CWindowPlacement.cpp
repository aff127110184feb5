/*
 * Reads and writes a window's place as state text, and pulls a place back onto the displays.
 * `read` takes an optional leading "fs", four range-checked numbers for the client area, then
 * optionally "frame" and four frame sizes, and accepts nothing after them. `write` emits the same
 * order, so its text reads back. `fitToDisplays` chains these: it reads the state, applies the
 * window's size limit, fits the result into the display areas, and writes it again.
 */
#include "framework/windows/CWindowPlacement.h"

#include "framework/CCheckedNumber.h"

const char* const CWindowPlacement::fullScreenToken = "fs";
const char* const CWindowPlacement::frameToken = "frame";

std::optional<CWindowPlacement::Placement> CWindowPlacement::read (const juce::String& state)
{
    // `removeEmptyStrings` drops the empty tokens that repeated spaces would leave, so token
    // positions match the fields.
    auto tokens = juce::StringArray::fromTokens (state, false);
    tokens.removeEmptyStrings();

    Placement placement;
    int next = 0;

    // As JUCE reads it: "fs" and anything that begins with it.
    if (tokens[0].startsWithIgnoreCase (fullScreenToken))
    {
        placement.fullScreen = true;
        ++next;
    }

    // `next` advances only while tokens remain, so a missing value fails rather than reading past
    // the end. A value outside its range also fails.
    const auto number = [&] (int minimum, int maximum, int& value) {
        return next < tokens.size()
               && CCheckedNumber::parse (tokens[next++], minimum, maximum, value) == CCheckedNumber::Result::ok;
    };

    int x = 0, y = 0, width = 0, height = 0;

    // "10 20 800 600" gives bounds 10,20,800,600. A width or height of 0 rejects the whole state.
    if (! number (-maxCoordinate, maxCoordinate, x) || ! number (-maxCoordinate, maxCoordinate, y)
        || ! number (1, maxCoordinate, width) || ! number (1, maxCoordinate, height))
        return {};

    placement.bounds = { x, y, width, height };

    if (next == tokens.size())
        return placement;

    // Any token after the rectangle other than "frame" rejects the state rather than being
    // ignored.
    if (tokens[next++] != frameToken)
        return {};

    int top = 0, left = 0, bottom = 0, right = 0;

    // The frame needs exactly four values and must end the text, so "frame 30 2 2 2 9" is
    // rejected.
    if (! number (0, maxFrameSize, top) || ! number (0, maxFrameSize, left) || ! number (0, maxFrameSize, bottom)
        || ! number (0, maxFrameSize, right) || next != tokens.size())
        return {};

    placement.frame = juce::BorderSize<int> (top, left, bottom, right);
    return placement;
}

juce::String CWindowPlacement::write (const Placement& placement)
{
    juce::String text;

    if (placement.fullScreen)
        text << fullScreenToken << " ";

    text << placement.bounds.toString();

    if (const auto& frame = placement.frame)
        text << " " << frameToken << " " << frame->getTop() << " " << frame->getLeft() << " " << frame->getBottom()
             << " " << frame->getRight();

    return text;
}

juce::Rectangle<int> CWindowPlacement::fitIntoAreas (juce::Rectangle<int> bounds, juce::BorderSize<int> frame,
                                                     const juce::Array<juce::Rectangle<int>>& areas)
{
    if (areas.isEmpty())
        return bounds;

    const auto framed = frame.addedTo (bounds);
    const auto centre = framed.getCentre().toDouble();

    // The area the window overlaps most; when it overlaps none, the one whose centre is nearest.
    auto area = areas.getFirst();
    // Starting at -1 lets the first area win even with zero overlap. Equal positive overlaps keep
    // the earlier area, and zero-overlap ties go to the nearer centre.
    juce::int64 bestOverlap = -1;
    double bestDistance = 0;

    for (const auto& candidate : areas)
    {
        const auto common = candidate.getIntersection (framed);
        // Widened to 64 bits so that the area of two large rectangles cannot overflow `int`.
        const auto overlap = (juce::int64) common.getWidth() * common.getHeight();
        const auto distance = candidate.getCentre().toDouble().getDistanceFrom (centre);

        if (overlap > bestOverlap || (overlap == bestOverlap && overlap == 0 && distance < bestDistance))
        {
            area = candidate;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }

    // Example: area 0,0,1920,1080, frame top 30 and 2 elsewhere, bounds 100,50,2000,900. Width
    // becomes min(2000, 1916)=1916 and height stays 900. The client may start at x 2 and y 30.
    const int width = juce::jmax (1, juce::jmin (bounds.getWidth(), area.getWidth() - frame.getLeftAndRight()));
    const int height = juce::jmax (1, juce::jmin (bounds.getHeight(), area.getHeight() - frame.getTopAndBottom()));
    const int left = area.getX() + frame.getLeft();
    const int top = area.getY() + frame.getTop();

    // Continuing: x = jlimit(2, 2, 100) = 2 and y = jlimit(30, 178, 50) = 50. The `jmax` keeps the
    // upper limit from falling below the lower one when the frame alone exceeds the area.
    return { juce::jlimit (left, juce::jmax (left, area.getRight() - frame.getRight() - width), bounds.getX()),
             juce::jlimit (top, juce::jmax (top, area.getBottom() - frame.getBottom() - height), bounds.getY()),
             width, height };
}

juce::Array<juce::Rectangle<int>> CWindowPlacement::getDisplayAreas()
{
    juce::Array<juce::Rectangle<int>> areas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        areas.add (display.userArea);

    return areas;
}

juce::String CWindowPlacement::fitToDisplays (const juce::String& state, const SizeLimit& limit,
                                             std::optional<juce::BorderSize<int>> knownFrame)
{
    auto placement = read (state);

    if (! placement)
        return {};

    if (limit)
        placement->bounds = limit (placement->bounds);

    // The state's own frame comes first, then the frame the window already has, and otherwise no
    // frame at all.
    const auto frame = placement->frame ? *placement->frame : knownFrame.value_or (juce::BorderSize<int>());
    placement->bounds = fitIntoAreas (placement->bounds, frame, getDisplayAreas());
    return write (*placement);
}
