#include "framework/CTempDialogWindow.h"

#include "framework/CDialogLookAndFeel.h"
#include "framework/windows/CWindowPlacement.h"
#include "framework/windows/CX11Bridge.h"

/** Keeps the client area at the content's fixed size. JUCE hands the constrainer bounds that
    include the native frame as far as the peer knows it; on X11 that frame lies outside the
    client area and becomes known late (or stays 0), so the limits are worked out anew from
    the frame of the moment instead of being fixed once at construction. */
class CTempDialogWindow::FixedSizeConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    explicit FixedSizeConstrainer (CTempDialogWindow& w) : window (w) {}

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&, const juce::Rectangle<int>&,
                      bool, bool, bool, bool) override
    {
        juce::BorderSize<int> frame;

        if (window.getParentComponent() == nullptr)
            if (auto* peer = window.getPeer())
                if (const auto frameSize = peer->getFrameSizeIfPresent())
                    frame = *frameSize;

        const auto border = window.getContentComponentBorder();
        bounds.setSize (window.fixedWidth + border.getLeftAndRight() + frame.getLeftAndRight(),
                        window.fixedHeight + border.getTopAndBottom() + frame.getTopAndBottom());
    }

private:
    CTempDialogWindow& window;
};

/** Stands between a window that the user cannot resize and its content: the window sizes
    the holder, never the content. The holder takes the content's own size, follows the
    content when the content changes its size itself (unless the size is fixed), and hands
    the content back, undeleted, when it goes. */
class CTempDialogWindow::ContentHolder : public juce::Component,
                                         private juce::ComponentListener
{
public:
    ContentHolder (juce::Component& shown, bool followContent)
        : content (shown), following (followContent)
    {
        setInterceptsMouseClicks (false, true);
        addAndMakeVisible (content);
        content.setTopLeftPosition (0, 0);
        setSize (content.getWidth(), content.getHeight());

        if (following)
            content.addComponentListener (this);
    }

    ~ContentHolder() override
    {
        if (following)
            content.removeComponentListener (this);

        removeChildComponent (&content);
    }

    /** True when the holder had to be given its size back. */
    bool restoreSize()
    {
        if (getWidth() == content.getWidth() && getHeight() == content.getHeight())
            return false;

        setSize (content.getWidth(), content.getHeight());
        return true;
    }

private:
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            restoreSize();
    }

    juce::Component& content;
    const bool following;
};

CTempDialogWindow::CTempDialogWindow (const juce::String& title, juce::Component* content, bool escapeCloses,
                                      bool resizable, bool useBottomRightCornerResizer, int contentWidth,
                                      int contentHeight, const juce::String& windowState,
                                      juce::LookAndFeel* windowLookAndFeel)
    : juce::DialogWindow (title, juce::Colours::black, escapeCloses, false),
      fixedWidth (contentWidth > 0 && contentHeight > 0 ? contentWidth : 0),
      fixedHeight (contentWidth > 0 && contentHeight > 0 ? contentHeight : 0),
      shownContent (content)
{
    // A plug-in's dialog would otherwise vanish behind its host.
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        setAlwaysOnTop (true);

    setDropShadowEnabled (true);
    setUsingNativeTitleBar (true);

    if (hasFixedContentSize())
    {
        fixedSize = std::make_unique<FixedSizeConstrainer> (*this);
        setConstrainer (fixedSize.get());

        if (content != nullptr)
            content->setSize (fixedWidth, fixedHeight);
    }

    setLookAndFeel (windowLookAndFeel != nullptr ? windowLookAndFeel
                                                 : static_cast<juce::LookAndFeel*> (CDialogLookAndFeel::getInstance (true)));

    // A fixed content size is never resizable, whatever the caller asks.
    const bool canResize = resizable && ! hasFixedContentSize();

    if (canResize || content == nullptr)
    {
        setContentNonOwned (content, true);
    }
    else
    {
        holder = std::make_unique<ContentHolder> (*content, ! hasFixedContentSize());
        setContentNonOwned (holder.get(), true);
    }

    setResizable (canResize, canResize && useBottomRightCornerResizer);

    centreWithSize (getWidth(), getHeight());
    CWindowPlaceKeeper::addToDesktopUnshown (*this);

    // The state brings back the position; a window the user cannot resize keeps the size its
    // content asks for. Without one, the window's client area is centred.
    if (windowState.isEmpty() || ! restorePlacement (windowState, canResize))
        placeKeeper.placeAt ({ false, getBounds(), {} });

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

bool CTempDialogWindow::restorePlacement (const juce::String& state, bool withSize)
{
    // The text is JUCE's window state. Its frame, when it has one, is the one the window
    // manager gave the window last time: the title bar must land on the display too.
    auto placement = CWindowPlacement::read (state);

    if (! placement)
        return false;

    auto saved = placement->bounds;

    // At the size the window really takes: its limits applied, or its content's own size.
    if (withSize)
        setBoundsConstrained (saved);

    saved.setSize (getWidth(), getHeight());

    placement->bounds = CWindowPlacement::fitIntoAreas (saved, placement->frame.value_or (juce::BorderSize<int>()),
                                                        CWindowPlacement::getDisplayAreas());
    placement->fullScreen = false;

    // Without the frame part nothing tells how large the frame will be until the window
    // manager has framed the window: the keeper fits it again then, frame included.
    placeKeeper.placeAt (*placement);
    return true;
}

CTempDialogWindow::~CTempDialogWindow()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    clearContentComponent();
    holder.reset();

    // The constrainer goes before the window's bases, which may still ask for it.
    if (fixedSize != nullptr)
        setConstrainer (nullptr);

    setLookAndFeel (nullptr);
}

void CTempDialogWindow::closeButtonPressed()
{
    setVisible (false);
}

void CTempDialogWindow::focusGained (FocusChangeType)
{
    // Not while the window hands its content back: the focus then falls on the window.
    if (shownContent != nullptr && shownContent->isShowing())
        shownContent->grabKeyboardFocus();
}

void CTempDialogWindow::visibilityChanged()
{
    juce::DialogWindow::visibilityChanged();

    if (shownContent == nullptr)
        return;

    for (auto* child : shownContent->getChildren())
    {
        if (auto* combo = dynamic_cast<juce::ComboBox*> (child))
        {
            combo->setWantsKeyboardFocus (false);
            combo->setMouseClickGrabsKeyboardFocus (false);
        }
    }
}

void CTempDialogWindow::resized()
{
    juce::DialogWindow::resized();

    // Whatever size the window was handed, it asks again for the size of its content.
    if (holder != nullptr)
        holder->restoreSize();
}

void CTempDialogWindow::minimisationStateChanged (bool isNowMinimised)
{
    juce::DialogWindow::minimisationStateChanged (isNowMinimised);

    if (isNowMinimised)
        iconified = true;
}

void CTempDialogWindow::globalFocusChanged (juce::Component* focusedComponent)
{
    // JUCE does not hear that the window manager iconified the window (openbox offers every
    // window its minimise button, whatever the window asks for): the focus leaves it then,
    // for another window or none. A window the dialog blocks taking the focus (the user
    // turned to the program) tells the same of a dialog iconified while it had none. A
    // dialog left on another desktop, or shaded, stays where the user left it.
    if (! isCurrentlyModal (false) || ! isVisible())
        return;

    if (focusedComponent != nullptr && (focusedComponent == this || isParentOf (focusedComponent)))
        return;

    comeBackIfMinimised();
}

void CTempDialogWindow::hear (const CX11Bridge::Notice& notice)
{
    using Kind = CX11Bridge::Notice::Kind;
    using Property = CX11Bridge::Notice::Property;

    if (notice.kind == Kind::started)
        focused = minimised = minimisedWithTheFocus = false;
    else if (notice.kind == Kind::focusChanged)
        focused = notice.focused;
    else if (notice.kind == Kind::propertyChanged
             && (notice.property == Property::wmState || notice.property == Property::netWmState))
    {
        // The window manager hides the window before it hands the focus on: the focus the
        // window has at the first notice that finds it minimised is the one it had then.
        const bool now = isMinimisedByWindowManager();

        if (now && ! minimised)
            minimisedWithTheFocus = focused;

        minimised = now;
    }
}

bool CTempDialogWindow::isMinimisedByWindowManager() const
{
    auto* peer = getPeer();

    if (peer == nullptr)
        return false;

    // Read now: the focus may move before the window manager's notices are handled.
    const auto state = CX11Bridge::readWindowManagerState (*peer);

    if (! CX11Bridge::windowManagerSupports ("_NET_WM_STATE_HIDDEN"))
        return state.iconic;

    return state.hidden && ! state.shaded && state.onCurrentDesktop;
}

bool CTempDialogWindow::comeBackIfMinimised()
{
    if (! isMinimisedByWindowManager())
        return false;

    // Minimised while the user works in another program: the user gets on with that.
    if (! minimisedWithTheFocus && CX11Bridge::isFocusWithAnotherProgram())
        return true;

    // JUCE asks the window manager to activate the window (_NET_ACTIVE_WINDOW, as a taskbar
    // does), which restores an iconified one; on this platform setMinimised (false) only
    // maps the window again, which openbox does not take as a restore.
    toFront (true);
    return true;
}
