#pragma once

#include "framework/windows/CWindowPlaceKeeper.h"
#include "framework/windows/CX11Bridge.h"
#include "framework/windows/CX11QueueWatch.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

/** The window of one modal dialog run: native title bar, black background, the content
    shown without being owned. A window the user cannot resize keeps its content at the
    content's own size whatever size the window manager hands the window (on X11 a mapped
    window may briefly get another size, and its frame becomes known late); for a fixed
    content size the client area is exactly that size, whatever frame is drawn around it. */
class CTempDialogWindow : public juce::DialogWindow,
                          private juce::FocusChangeListener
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

    /** True once the window has stopped showing since the last call (JUCE then ends the
        window's modal loop, as if it had been closed): minimised, shaded, or on a desktop
        the user left. */
    bool takeIconified() noexcept { return std::exchange (iconified, false); }
    bool isIconified() const noexcept { return iconified; }

    /** Brings the window back, in front and with the focus, while the window manager keeps
        it minimised: at once when it had the focus as it was minimised, else once the user
        works in the program again (the focus in no other program's window). False when the
        window is not minimised. */
    bool comeBackIfMinimised();

    /** Where the window is, as a window state to restore at the next run. */
    juce::String getPlaceState() const { return placeKeeper.getState(); }

    bool hasFixedContentSize() const noexcept { return fixedWidth > 0 && fixedHeight > 0; }

    /** True once the window manager has framed the new window and shown it where it was put
        (or once it was moved there after the framing). */
    bool isPlaced() const noexcept { return placeKeeper.isPlaced(); }

    /** The caller's content. */
    juce::Component* getShownContent() const noexcept { return shownContent; }

private:
    class FixedSizeConstrainer;
    class ContentHolder;

    /** The focus left the window, or went to a window it blocks: an iconified dialog in its
        modal run comes back. */
    void globalFocusChanged (juce::Component* focusedComponent) override;

    /** True while the window manager keeps the window minimised, as the user's minimise
        button does: hidden, not shaded, and on the desktop shown (or all). A window manager
        without that state says so by the window's iconic state alone. */
    bool isMinimisedByWindowManager() const;

    /** Puts the window where the state text says (its size too when resizable); false when
        the text holds no position. The window, title bar included, comes up wholly within the
        visible area of a display that is there. */
    bool restorePlacement (const juce::String& state, bool withSize);

    const int fixedWidth;
    const int fixedHeight;
    juce::Component* const shownContent;
    std::unique_ptr<ContentHolder> holder;
    std::unique_ptr<juce::ComponentBoundsConstrainer> fixedSize;

    bool iconified = false;

    /** Follows, in the order the server told them, whether the window has the focus and
        whether it had it when the window manager minimised it. */
    void hear (const CX11Bridge::Notice& notice);

    bool focused = false;
    bool minimised = false;
    bool minimisedWithTheFocus = false;
    CX11Bridge::Watch focusWatch { *this, [this] (const CX11Bridge::Notice& notice) { hear (notice); }, {} };

    // While the window shows, what the X server tells about it is heard without other input,
    // whatever other windows there are.
    CX11QueueWatch queueWatch;

    // A click on a combo box of the content opens its menu under every window manager.
    CX11Bridge::QuietActivation quietActivation { *this };

    // Puts the window where its state says and tells where it is; brought back after being
    // iconified, the window comes back where it was.
    CWindowPlaceKeeper placeKeeper { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CTempDialogWindow)
};
