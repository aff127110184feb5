/*
 * Checks window placement in four ways. A stored state's text is read and written back, or
 * refused. A client rectangle and its frame are fitted onto one of several display areas. A dialog
 * built from an off-screen state opens on the primary display's user area. A keeper's move by
 * exactly the frame's size reaches the X server. The last two tests open real windows and pump the
 * message loop until the window manager's answer shows or the wait's limit passes.
 */
#include "framework/CTempDialogWindow.h"
#include "framework/windows/CWindowPlaceKeeper.h"
#include "framework/windows/CWindowPlacement.h"
#include "support/MessageLoop.h"
#include "support/X11Errors.h"
#include "support/X11WindowState.h"

#include <gtest/gtest.h>

// Window places from a file: read through the checked conversion, and brought into a display.

TEST (WindowPlacement, ReadsOnlyStatesAsJuceWritesThem)
{
    // Each case pairs a stored text with what is written after reading it; the third shows that
    // extra spaces go and a frame's four sides come back in order.
    const struct
    {
        const char* state;
        const char* readBack; // nullptr: not a state
    } cases[] = {
        { "140 150 940 320", "140 150 940 320" },
        { "fs 10 20 300 200", "fs 10 20 300 200" },
        { " -5  -6 300 200 frame 28 1 2 3", "-5 -6 300 200 frame 28 1 2 3" },
        { "", nullptr },
        { "1 2 3", nullptr },
        { "1 2 0 100", nullptr },                       // empty
        { "1 2 -300 100", nullptr },
        { "1 2 99999999999 100", nullptr },             // would wrap through an int
        { "4294967297 2 300 100", nullptr },
        { "1 2 300 100x", nullptr },
        { "1 2 300 100 frame 1 2 3", nullptr },
        { "1 2 300 100 frame 1 2 3 4 5", nullptr },
        { "1 2 300 100 border 1 2 3 4", nullptr },
        { "1 2 300 100 frame 1 2 3 -4", nullptr },
        { "1 2 300 100 frame 201 0 0 0", nullptr },     // no window manager's frame
    };

    for (const auto& c : cases)
    {
        // read gives an empty optional for every refused text, so has_value alone tells the
        // accepted cases from the refused ones.
        const auto placement = CWindowPlacement::read (c.state);
        EXPECT_EQ (placement.has_value(), c.readBack != nullptr) << c.state;

        // The round trip is checked only where a text was accepted; a refused case has nothing to
        // write.
        if (placement && c.readBack != nullptr)
        {
            EXPECT_EQ (CWindowPlacement::write (*placement), c.readBack) << c.state;
        }
    }
}

TEST (WindowPlacement, AWindowIsBroughtWhollyOntoOneDisplayFrameIncluded)
{
    // Two displays side by side, the second one higher; a panel at the top of the first.
    const juce::Array<juce::Rectangle<int>> displays { juce::Rectangle<int> (0, 30, 1280, 994),
                                                       juce::Rectangle<int> (1280, 0, 1920, 1200) };
    // A 28-pixel top with one pixel on each other side; the expected rectangles are client bounds,
    // placed so that this frame also lies on the display.
    const juce::BorderSize<int> titleBar (28, 1, 1, 1);
    const juce::BorderSize<int> none;

    const struct
    {
        juce::Rectangle<int> bounds;
        juce::BorderSize<int> frame;
        // Worked cases: the title bar case needs y 30 + 28 = 58 on the first display; the right
        // edge case needs x 1280 + 1920 - 400 = 2800.
        juce::Rectangle<int> fitted;
        const char* why;
    } cases[] = {
        { { 140, 150, 940, 320 }, titleBar, { 140, 150, 940, 320 }, "already on the first display" },
        { { 0, 0, 2000, 99999 }, none, { 0, 30, 1280, 994 }, "larger than the display" },
        { { 0, 0, 99999, 99999 }, none, { 1280, 0, 1920, 1200 }, "larger than both: the one it covers most" },
        { { 100, -200, 400, 300 }, titleBar, { 100, 58, 400, 300 }, "title bar above the screen" },
        { { 100, 10, 400, 300 }, titleBar, { 100, 58, 400, 300 }, "title bar under the panel" },
        { { 3000, 100, 400, 300 }, none, { 2800, 100, 400, 300 }, "partly beyond the right edge" },
        { { 1200, 0, 400, 300 }, titleBar, { 1281, 28, 400, 300 }, "mostly on the second display" },
        { { -5000, 5000, 400, 300 }, none, { 0, 724, 400, 300 }, "far away: the nearest display" },
    };

    // The second display case goes to x 1280 + 1 = 1281, y 0 + 28 = 28, past the frame's left and
    // top. The far away case goes to the nearest corner of the first display: y 30 + 994 - 300 =
    // 724, x 0.
    for (const auto& c : cases)
        EXPECT_EQ (CWindowPlacement::fitIntoAreas (c.bounds, c.frame, displays), c.fitted) << c.why;
}

TEST (WindowPlacement, ADialogFromAStateOffTheScreenOpensOnIt)
{
    juce::Component content;
    content.setSize (240, 160);
    // Expectations are relative to the primary display's user area, so they hold on any screen
    // size and layout.
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;

    // Its title bar above the screen, and then larger than the screen.
    {
        // The state puts the client 100 above the area's top with a 30-pixel title bar; the dialog
        // is pulled down until the bar is on the area, so y becomes the top plus 30 and x stays at
        // the left plus 100.
        CTempDialogWindow window ("Test", &content, true, false, false, 0, 0,
                                  juce::String (area.getX() + 100) + " " + juce::String (area.getY() - 100) + " 240 160 frame 30 2 2 2",
                                  nullptr);
        EXPECT_EQ (window.getY(), area.getY() + 30);
        EXPECT_EQ (window.getX(), area.getX() + 100);
    }

    {
        // A state far larger than any display: the dialog ends up wholly inside the user area only
        // if it is shrunk as well as moved.
        CTempDialogWindow window ("Test", &content, true, true, false, 0, 0, "0 0 99999 99999", nullptr);
        EXPECT_TRUE (area.contains (window.getBounds())) << window.getBounds().toString();
    }
}

TEST (WindowPlacement, AWindowMovedByExactlyItsFrameGetsThere)
{
    // JUCE asks for the frame's new place, here the place the client area has now: openbox
    // takes that for a client that gets the frame wrong and leaves the window alone.
    ignoreX11Errors();
    juce::DocumentWindow window ("Test", juce::Colours::black, juce::DocumentWindow::closeButton, true);
    window.setUsingNativeTitleBar (true);
    window.setBounds (200, 200, 300, 200);
    // The keeper learns the frame from the window manager; the test waits below until getFrame
    // holds one before using it.
    CWindowPlaceKeeper keeper (window);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (waitForX11WindowManager());
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return (bool) keeper.getFrame(); }, 20000));
    const auto frame = *keeper.getFrame();

    // The point starts at (-1, -1), which is what is returned if getX11WindowPosition leaves it
    // untouched.
    const auto serverPosition = [&] {
        juce::Point<int> p (-1, -1);
        getX11WindowPosition (peer->getNativeHandle(), p.x, p.y);
        return p;
    };
    // The move starts only after the server and JUCE agree on the position, so a late earlier
    // placement cannot pass for the move's result.
    ASSERT_TRUE (testsupport::pumpUntil ([&] { return serverPosition() == window.getPosition(); }, 20000));

    // The target is moved right and down by exactly the frame's left and top. With a frame of 28
    // top and 1 left, for example, (200, 200) becomes (201, 228), so the frame's new place is the
    // client's current one.
    const auto target = window.getBounds().translated (frame.getLeft(), frame.getTop());
    keeper.moveTo (target);
    EXPECT_TRUE (testsupport::pumpUntil ([&] { return serverPosition() == target.getPosition(); }, 20000))
        << "the window is at " << serverPosition().toString() << ", asked for " << target.getPosition().toString();
}
