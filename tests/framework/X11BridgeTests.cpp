#include "framework/windows/CX11Bridge.h"
#include "support/MessageLoop.h"
#include "support/X11Errors.h"
#include "support/X11Listeners.h"
#include "support/X11WindowState.h"

#include <gtest/gtest.h>

#include <memory>

// What the bridge into JUCE's X11 layer changes of a window, and for whom.

namespace
{
/** A window with a native title bar on the desktop, not shown. */
struct TestWindow : juce::DocumentWindow
{
    TestWindow() : juce::DocumentWindow ("Bridge test", juce::Colours::black, juce::DocumentWindow::closeButton, true)
    {
        setUsingNativeTitleBar (true);
        setBounds (226, 392, 400, 300);
    }

    void closeButtonPressed() override {}
};

} // namespace

TEST (X11Bridge, TheSizeHintsKeepThePlaceWhileAnyWatchOfTheWindowLives)
{
    // The main window and the dialogs each watch their window twice (the size limits and the
    // place keeper): one watch going must not take the place out of the hints the other
    // still keeps, or the window manager places the window itself when it takes it.
    ignoreX11Errors();
    TestWindow window;
    window.addToDesktop();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    auto kept = std::make_unique<CX11Bridge::Watch> (window, [] (const CX11Bridge::Notice&) {}, nullptr);
    window.setBounds (240, 380, 420, 310);
    CX11Bridge::updateSizeHints (*peer);
    ASSERT_TRUE (asksX11ForAUserPlace (peer->getNativeHandle()));

    {
        auto gone = std::make_unique<CX11Bridge::Watch> (window, [] (const CX11Bridge::Notice&) {}, nullptr);
    }

    // JUCE writes the limits alone, as at every notice of the window's place.
    CX11Bridge::updateSizeHints (*peer);
    EXPECT_TRUE (asksX11ForAUserPlace (peer->getNativeHandle()));

    // The last watch gone, the window is JUCE's alone again.
    kept.reset();
    CX11Bridge::updateSizeHints (*peer);
    EXPECT_FALSE (asksX11ForAUserPlace (peer->getNativeHandle()));
}

TEST (X11Bridge, OnlyAWindowThatAsksForItIsNotActivatedWhenActiveOnTopAlready)
{
    // Bringing a window to the front asks the window manager to activate it. A window whose
    // menus a raise would close asks that such a request be left out while the window is
    // active on top already; a watch that only hears notices changes nothing of it.
    ignoreX11Errors();
    TestWindow window;
    auto watch = std::make_unique<CX11Bridge::Watch> (window, [] (const CX11Bridge::Notice&) {}, nullptr);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto handle = peer->getNativeHandle();

    ASSERT_TRUE (waitForX11WindowManager());
    window.toFront (true);
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return peer->isFocused() && isX11WindowViewable (getX11TopLevelWindow (handle)); }, 20000));

    X11WindowManagerRequests requests (handle);
    window.toFront (true);
    EXPECT_EQ (requests.count ("_NET_ACTIVE_WINDOW"), 1);

    {
        const CX11Bridge::QuietActivation quiet (window);
        window.toFront (true);
        EXPECT_EQ (requests.count ("_NET_ACTIVE_WINDOW"), 1);
    }

    window.toFront (true);
    EXPECT_EQ (requests.count ("_NET_ACTIVE_WINDOW"), 2);
}
