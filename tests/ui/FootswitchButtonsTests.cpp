/*
 * Tests JButtonsPanel and its SwButtons against an EngineRig whose patch 0 maps footswitch 3 to
 * note 60. The tests cover where the buttons of the two rows lie, what updateButton shows for a
 * control with several states, with one or with none, what updateAllButtons takes from the engine,
 * and how footswitch events and real mouse clicks press the button and send note-on and note-off
 * bytes. Each test gets a fresh fixture.
 */
#include "app/WindowTestSupport.h"

#include "app/JContentComponent.h"
#include "ui/JButtonsPanel.h"
#include "ui/SwButton.h"

// The footswitch buttons: what a button shows of its control, footswitch events from the
// pedalboard, and clicks.

using namespace windowtest;
using namespace enginetest;

namespace
{
// Label and colour are set before the state joins the control.
SwControlState* addState (SwControlCfg& control, const juce::String& label, juce::uint32 colour)
{
    auto* state = new SwControlState();
    state->label = label;
    state->colour = colour;
    control.addState (state);
    return state;
}

// States are labelled S0, S1 and so on, with colour 0xFF00FF00 plus their index, so state 1 is
// 0xFF00FF01; currentState keeps its default.
SwControlCfg* makeControl (int numStates)
{
    auto* control = new SwControlCfg();
    control->label1 = "Lead Solo";
    control->label2 = "amp";
    control->colour = testColour;
    for (int i = 0; i < numStates; ++i)
        addState (*control, "S" + juce::String (i), 0xFF00FF00 + (juce::uint32) i);
    return control;
}

/** Footswitch 3 plays note 60 on the current patch; a buttons panel of 450 × 400, the size it has
    in the main window's content at its own size of 830 × 400. */
class ButtonsPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto target = rig.addTarget();
        // Note 60 is 0x3C, the byte seen in the sent messages.
        addNoteFootswitch (*rig.engine->getPatch (0), 3, target, 60);
        // The layout test's bounds hold only at this size.
        panel.setSize (450, 400);
    }

    // getButton's result is not checked, so only footswitch ids may be passed.
    SwButton& button (int id) { return *panel.getButton (id); }

    // Members are built in this order and destroyed in reverse, so the panel goes before the rig
    // and the look and feel scope last.
    FcbLookAndFeelScope lookAndFeel;
    EngineRig rig;
    JButtonsPanel panel;
};
} // namespace

TEST_F (ButtonsPanel, LaysOutTheTwoRowsOfThePedalboard)
{
    // Footswitches 1 to 5 form the bottom row at y 210, and 6 to 10 the top row at y 8, shifted 41
    // pixels to the right.
    EXPECT_EQ (panel.getButtonBounds (1), juce::Rectangle<int> (2, 210, 59, 180));
    EXPECT_EQ (panel.getButtonBounds (5), juce::Rectangle<int> (348, 210, 59, 180));
    EXPECT_EQ (panel.getButtonBounds (6), juce::Rectangle<int> (43, 8, 59, 180));
    EXPECT_EQ (panel.getButtonBounds (10), juce::Rectangle<int> (389, 8, 59, 180));

    for (int id : { 0, 11, -1 })
        EXPECT_TRUE (panel.getButtonBounds (id).isEmpty()) << id;
}

TEST_F (ButtonsPanel, AButtonShowsItsControlsStatesOnlyWithTwoOrMore)
{
    std::unique_ptr<SwControlCfg> twoStates (makeControl (2)), oneState (makeControl (1));
    twoStates->currentState = 1;

    auto& b = button (4);
    // currentState 1 picks the second state, S1 with 0xFF00FF01.
    JButtonsPanel::updateButton (b, twoStates.get());
    EXPECT_TRUE (b.isEnabled());
    EXPECT_EQ (b.getButtonText(), "Lead Solo");
    EXPECT_EQ (b.label2, "amp");
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (testColour));
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), juce::Colour (testColour));
    EXPECT_TRUE (b.hasStates);
    EXPECT_EQ (b.stateLabel, "S1");
    EXPECT_EQ (b.stateColour, 0xFF00FF01u);

    // The state fields set by the previous update are cleared, not left showing S1.
    JButtonsPanel::updateButton (b, oneState.get());
    EXPECT_TRUE (b.isEnabled());
    EXPECT_FALSE (b.hasStates);
    EXPECT_EQ (b.stateLabel, "");
    EXPECT_EQ (b.stateColour, 0x00000000u);

    // No control disables the button and greys both colours.
    JButtonsPanel::updateButton (b, nullptr);
    EXPECT_FALSE (b.isEnabled());
    EXPECT_EQ (b.getButtonText(), "");
    EXPECT_EQ (b.label2, "");
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colours::darkgrey);
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), juce::Colours::darkgrey);
    EXPECT_FALSE (b.hasStates);
    EXPECT_EQ (b.stateLabel, "");
    EXPECT_EQ (b.stateColour, 0x00000000u);
}

TEST_F (ButtonsPanel, AControlWithoutACurrentStateShowsNoOtherControlsState)
{
    std::unique_ptr<SwControlCfg> shown (makeControl (3)), broken (makeControl (2));
    shown->currentState = 2;
    broken->currentState = 5; // beyond its two states

    auto& b = button (2);
    JButtonsPanel::updateButton (b, shown.get());
    ASSERT_EQ (b.stateLabel, "S2");

    // An out-of-range state keeps hasStates but clears the label and colour instead of keeping
    // shown's S2.
    JButtonsPanel::updateButton (b, broken.get());
    EXPECT_TRUE (b.hasStates);
    EXPECT_EQ (b.stateLabel, "");
    EXPECT_EQ (b.stateColour, 0x00000000u);
}

TEST_F (ButtonsPanel, UpdateAllShowsWhatTheEngineDisplays)
{
    panel.updateAllButtons();

    // Footswitch 3 has a control, 10 the navigation activation; the others none.
    EXPECT_TRUE (button (3).isEnabled());
    EXPECT_TRUE (button (10).isEnabled());
    EXPECT_EQ (button (10).getButtonText(), "*");
    for (int id : { 1, 2, 4, 9 })
        EXPECT_FALSE (button (id).isEnabled()) << id;

    // A footswitch without a control shows its number and nothing else.
    const auto image = render (button (1));
    juce::Rectangle<int> number, label1, state, label2;
    SwFCBLookAndFeel::getButtonAreas (button (1), number, label1, state, label2);
    // An empty footswitch draws its number in dark grey, darkened by half and at half alpha.
    EXPECT_TRUE (areaContains (image, number, juce::Colours::darkgrey.darker (0.5f).withMultipliedAlpha (0.5f), 2));
    for (const auto& area : { label1, state, label2 })
        EXPECT_TRUE (isClear (image, area)) << area.toString();
}

TEST_F (ButtonsPanel, FootswitchEventsShowTheButtonAndReachTheEngine)
{
    const struct
    {
        int id;
        juce::uint8 value;
        juce::Button::ButtonState shown;
        const char* sent;
    } cases[] = {
        { 3, 1, juce::Button::buttonDown, "90 3C 64" },
        { 3, 0, juce::Button::buttonNormal, "80 3C 00" },
        { 3, 2, juce::Button::buttonDown, "" }, // any value but 0 shows the button down
        { 3, 0, juce::Button::buttonNormal, "80 3C 00" },
    };

    // The cases share the button, so each starts from the state the previous one left.
    for (const auto& c : cases)
    {
        // Cleared first, so sentBytes holds only this event's messages.
        rig.clearSent();
        panel.footswitchEvent (c.id, c.value);
        EXPECT_EQ (button (c.id).getState(), c.shown) << (int) c.value;
        EXPECT_EQ (rig.sentBytes(), c.sent) << (int) c.value;
    }

    // Ids that are no footswitch are ignored entirely.
    rig.clearSent();
    for (int id : { 0, 11, 12 })
        panel.footswitchEvent (id, 1);
    EXPECT_EQ (rig.sentBytes(), "");
    // Every footswitch, not only 3, must be released after the last case and the ignored ids.
    for (int id = 1; id <= JButtonsPanel::numFootswitches; ++id)
        EXPECT_EQ (button (id).getState(), juce::Button::buttonNormal) << id;
}

TEST_F (ButtonsPanel, AClickActsAsTheFootswitch)
{
    // A real click, through a window of its own.
    panel.setVisible (true);
    // The panel needs a peer of its own for mouse events to be handed to it.
    panel.addToDesktop (0);
    auto* peer = panel.getPeer();
    ASSERT_NE (peer, nullptr);

    const auto centre = panel.getButtonBounds (3).getCentre().toFloat();
    const auto time = juce::Time::getCurrentTime().toMilliseconds();
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    // Each call sends one mouse event at the button's centre, with these modifiers and timestamp.
    const auto send = [&] (juce::ModifierKeys mods, juce::int64 when)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, when);
    };

    // A move without buttons brings the mouse over the button before the press.
    send ({}, time);
    send (left, time + 1);
    EXPECT_EQ (rig.sentBytes(), "90 3C 64");
    EXPECT_TRUE (button (3).isDown());

    // Nothing was cleared, so the note-off follows the note-on in the same list.
    send ({}, time + 2);
    EXPECT_EQ (rig.sentBytes(), "90 3C 64, 80 3C 00");
    EXPECT_FALSE (button (3).isDown());

    // Taken off the desktop before the fixture destroys the panel.
    panel.removeFromDesktop();
}
