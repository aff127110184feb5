#pragma once

#include "framework/CWindowPlaceKeeper.h"
#include "framework/CX11QueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** The window of one modal dialog run: native title bar, black background, the content
    shown without being owned. A window the user cannot resize keeps its content at the
    content's own size whatever size the window manager hands the window (on X11 a mapped
    window may briefly get another size, and its frame becomes known late); for a fixed
    content size the client area is exactly that size, whatever frame is drawn around it. */
class CTempDialogWindow : public juce::DialogWindow,
                          private juce::FocusChangeListener,
                          private juce::Timer
{
public:
    /** Content width and height both above 0 fix the content's size; an empty window state
        centres the window on the screen. windowLookAndFeel may be null: the dialogs' own is used. */
    CTempDialogWindow (const juce::String& title, juce::Component* content, bool escapeCloses,
                       bool resizable, bool useBottomRightCornerResizer, int contentWidth,
                       int contentHeight, const juce::String& windowState, juce::LookAndFeel* windowLookAndFeel);
    ~CTempDialogWindow() override;

    /** Hides the window, which ends its modal loop with 0. */
    void closeButtonPressed() override;

    /** Hands the keyboard focus to the content. */
    void focusGained (FocusChangeType cause) override;

    /** Combo boxes of the content neither want nor take the keyboard focus. */
    void visibilityChanged() override;

    void resized() override;

    /** Notes that the window was iconified: JUCE then ends the window's modal loop, as if
        it had been closed. */
    void minimisationStateChanged (bool isNowMinimised) override;

    /** True once the window has been iconified since the last call. */
    bool takeIconified() noexcept { return std::exchange (iconified, false); }

    /** Brings the window back from being iconified, in front and with the focus. */
    void comeBack();

    /** Where the window is, as a window state to restore at the next run. */
    juce::String getPlaceState() { return placeKeeper.getState(); }

    bool hasFixedContentSize() const noexcept { return fixedWidth > 0 && fixedHeight > 0; }

    /** True once the window manager has framed the new window and put it where it was asked
        to, or the time for placing it after the framing is over (without a window manager,
        the time after showing); moves after that are left alone. */
    bool isPlaced() const noexcept;

    /** How long the window manager is given to place a new window, once it has framed it. */
    static constexpr juce::uint32 placingTimeMs = 3000;

    /** The caller's content. */
    juce::Component* getShownContent() const noexcept { return shownContent; }

private:
    class FixedSizeConstrainer;
    class ContentHolder;

    /** While the window manager places the new window: asks again for the position the
        window was put at until the window has stayed there a moment. */
    void timerCallback() override;

    /** The focus left the window, or went to a window it blocks: an iconified dialog in its
        modal run comes back. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** Puts the window where the state text says (its size too when resizable); false when
        the text holds no position. The window, title bar included, comes up wholly within the
        visible area of a display that is there. */
    bool restorePlacement (const juce::String& state, bool withSize);

    static constexpr int placingCheckMs = 50;
    static constexpr int placingSteadyChecks = 3;

    const int fixedWidth;
    const int fixedHeight;
    juce::Component* const shownContent;
    std::unique_ptr<ContentHolder> holder;
    std::unique_ptr<juce::ComponentBoundsConstrainer> fixedSize;

    // Where the window was put (centred or restored), asked for again while the window
    // manager is still placing the new window.
    juce::Point<int> wantedPosition;
    juce::uint32 shownAt = 0;
    juce::uint32 framedAt = 0;
    int steadyChecks = 0;
    bool placed = false;
    bool iconified = false;

    // While the window shows, what the X server tells about it is heard without other input,
    // whatever other windows there are.
    CX11QueueWatch queueWatch { *this };

    // Restores and tells the window's place; brought back after being iconified, the
    // window comes back where it was. The window places itself: the keeper fits a place
    // without its frame part when the window asks.
    CWindowPlaceKeeper placeKeeper { *this, false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTempDialogWindow)
};
