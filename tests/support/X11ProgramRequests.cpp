// JUCE shows its X11 layer (the table of the Xlib functions it calls) only to files that ask
// for the X headers before its own: this file is built without the precompiled headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/X11ProgramRequests.h"

namespace
{
RecordedX11Moves* recording = nullptr;
juce::X11Symbols::XMoveResizeWindow sendMove = nullptr;
} // namespace

RecordedX11Moves::RecordedX11Moves()
{
    jassert (recording == nullptr);
    recording = this;

    // The one call through which JUCE moves and resizes its windows.
    auto& call = juce::X11Symbols::getInstance()->xMoveResizeWindow;
    sendMove = call;
    call = [] (::Display* display, ::Window window, int x, int y, unsigned int width, unsigned int height) {
        record ((unsigned long) window, { x, y, (int) width, (int) height });
        sendMove (display, window, x, y, width, height);
    };
}

RecordedX11Moves::~RecordedX11Moves()
{
    juce::X11Symbols::getInstance()->xMoveResizeWindow = sendMove;
    recording = nullptr;
}

void RecordedX11Moves::record (unsigned long window, juce::Rectangle<int> area)
{
    if (recording != nullptr)
        recording->moves.push_back ({ window, area });
}

std::vector<juce::Rectangle<int>> RecordedX11Moves::of (void* nativeWindowHandle) const
{
    std::vector<juce::Rectangle<int>> areas;

    for (const auto& move : moves)
        if (move.window == (unsigned long) (juce::pointer_sized_uint) nativeWindowHandle)
            areas.push_back (move.area);

    return areas;
}
