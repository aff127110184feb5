/*
 * Places each footswitch button at a fixed fraction of the panel's size, passes footswitch events
 * to the engine and repaints each button from the control the engine displays. The constructor
 * creates the buttons and gives them one shared look-and-feel, which the destructor detaches
 * again. An id maps to its button by subtracting the first footswitch id, and ids outside that
 * range have no button. A missing control greys out and disables its button.
 */
#include "ui/JButtonsPanel.h"

#include "engine/SwControlCfg.h"
#include "engine/SwControlState.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "framework/CPaintText.h"
#include "ui/SwButton.h"
#include "ui/SwFCBLookAndFeel.h"

const char* const JButtonsPanel::newButtonText = "new button";

namespace
{
/** Where each footswitch sits, as fractions of the panel: 1..5 the bottom row, 6..10 the top
    row shifted right, as on the pedalboard. */
struct ButtonPlace
{
    float x, y;
};

// Each entry is the top-left corner as fractions of the panel's width and height, indexed by id
// minus the first footswitch id.
constexpr ButtonPlace buttonPlaces[JButtonsPanel::numFootswitches] = {
    { 0.0034f, 0.5262f }, { 0.1966f, 0.5262f }, { 0.3888f, 0.5262f }, { 0.5832f, 0.5262f }, { 0.7742f, 0.5262f },
    { 0.0955f, 0.0196f }, { 0.2876f, 0.0196f }, { 0.4809f, 0.0196f }, { 0.673f, 0.0196f },  { 0.8652f, 0.0196f }
};

constexpr float buttonWidth = 0.1303f;
constexpr float buttonHeight = 0.4498f;

const juce::Colour noControlColour = juce::Colours::darkgrey;
} // namespace

JButtonsPanel::JButtonsPanel()
{
    for (int i = 0; i < numFootswitches; ++i)
    {
        auto& button = buttons[i];
        button = std::make_unique<SwButton> (juce::String (i + 1), juce::String());
        button->setButtonText (newButtonText);
        addAndMakeVisible (*button);
    }

    setSize (400, 200);

    for (auto& button : buttons)
    {
        button->setLookAndFeel (SwFCBLookAndFeel::getInstance (true));
        button->setWantsKeyboardFocus (false);
        button->setColour (juce::TextButton::textColourOffId, button->findColour (juce::TextButton::buttonColourId));
    }
}

JButtonsPanel::~JButtonsPanel()
{
    // The look-and-feel outlives the panel, so each button must let go of it before it is
    // destroyed.
    for (auto& button : buttons)
        button->setLookAndFeel (nullptr);
}

void JButtonsPanel::paint (juce::Graphics&) {}

void JButtonsPanel::resized()
{
    // At the default 400 by 200 size this gives 52 by 90 pixels, and footswitch 1 sits at about
    // (1, 105).
    const int w = proportionOfWidth (buttonWidth);
    const int h = proportionOfHeight (buttonHeight);

    for (int i = 0; i < numFootswitches; ++i)
        buttons[i]->setBounds (proportionOfWidth (buttonPlaces[i].x), proportionOfHeight (buttonPlaces[i].y), w, h);
}

SwButton* JButtonsPanel::getButton (int id) const
{
    // Any id for which isFootswitchId is false returns null, and callers must check for that.
    return SwPatch::isFootswitchId (id) ? buttons[id - SwPatch::firstFootswitchId].get() : nullptr;
}

juce::Rectangle<int> JButtonsPanel::getButtonBounds (int id) const
{
    auto* button = getButton (id);
    return button != nullptr ? button->getBoundsInParent() : juce::Rectangle<int>();
}

void JButtonsPanel::footswitchEvent (int id, juce::uint8 value)
{
    auto* button = getButton (id);
    if (button == nullptr)
        return;

    // Only a release shows the button up; whatever else arrives is a press.
    button->setState (value == 0 ? juce::Button::buttonNormal : juce::Button::buttonDown);

    // The button still shows the press when there is no engine; only the handling is skipped.
    if (auto* engine = SwEngine::getInstance (false))
        engine->handleFootswitch (id, value);
}

void JButtonsPanel::updateAllButtons()
{
    auto* engine = SwEngine::getInstance (false);

    // The result of getButton is dereferenced here, so every id in this range must have a button.
    // With no engine, every button is shown as empty.
    for (int id = SwPatch::firstFootswitchId; id <= SwPatch::lastFootswitchId; ++id)
        updateButton (*getButton (id), engine != nullptr ? engine->getDisplayedControl (id) : nullptr);
}

void JButtonsPanel::updateFootswitch (int id, SwControlCfg* control)
{
    if (auto* button = getButton (id))
        updateButton (*button, control);
}

void JButtonsPanel::updateButton (SwButton& button, SwControlCfg* control)
{
    if (control == nullptr)
    {
        button.setColour (juce::TextButton::buttonColourId, noControlColour);
        button.setColour (juce::TextButton::textColourOffId, noControlColour);
        button.setButtonText ({});
        button.setEnabled (false);
        // The fully transparent colour, together with false, hides the state field.
        button.setShownFields (false, {}, {}, 0x00000000);
        return;
    }

    const juce::Colour colour (control->getColour());
    button.setColour (juce::TextButton::buttonColourId, colour);
    button.setColour (juce::TextButton::textColourOffId, colour);
    button.setButtonText (CPaintText::cut (control->getLabel1()));
    button.setEnabled (true);

    if (control->getNumStates() >= 2)
    {
        // A state index beyond the list shows no state rather than another control's.
        const auto* state = control->getCurrentState();
        button.setShownFields (true, CPaintText::cut (control->getLabel2()),
                               state != nullptr ? CPaintText::cut (state->label) : juce::String(),
                               state != nullptr ? state->colour : 0x00000000);
    }
    else
    {
        // A control with one state shows its second label but no state name or colour.
        button.setShownFields (false, CPaintText::cut (control->getLabel2()), {}, 0x00000000);
    }
}
