/*
 * Builds the two pedal sliders and their four labels, places them in two columns and keeps them in
 * step with the engine. A pedal value enters a slider through pedalEvent. The slider's
 * asynchronous notification then brings it to sliderValueChanged, which hands it to the engine
 * only while getPickupDirection is 0. In the other direction, updateAllPedals asks the engine for
 * each pedal's displayed control, and updatePedal shows it on the slider and its labels. The panel
 * listens to both sliders, so the destructor detaches it before the members go.
 */
#include "ui/JSlidersPanel.h"

#include "engine/SwControlCfg.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "framework/CPaintText.h"
#include "ui/SwFCBLookAndFeel.h"
#include "ui/SwSlider.h"

const char* const JSlidersPanel::nameLabelText = "Control name";
const char* const JSlidersPanel::targetLabelText = "Target";

namespace
{
// These are the only two ids the getters map to a slider and labels; every other id gives null or
// an empty rectangle.
constexpr int pedal11 = SwPatch::firstPedalId;
constexpr int pedal12 = SwPatch::lastPedalId;

// Columns of the two pedals, as fractions of the panel's width.
constexpr float leftColumn = 0.0779f;
// At the default width of 250, proportionOfWidth gives left 19, right 130 and width 101, so the
// columns span 19..120 and 130..231.
constexpr float rightColumn = 0.5203f;
constexpr float columnWidth = 0.4029f;

// Distances from the top and bottom edges: at height 400 the names take 3..27, the slider bars
// 33..367 and the targets 373..397.
constexpr int labelTop = 3;
constexpr int labelHeight = 24;
constexpr int sliderTop = 33;

const juce::Colour noControlColour = juce::Colours::darkgrey;

// The range is 0..127 in whole steps, the same range pedalEvent clamps to. The look-and-feel
// instance is created here if none exists yet.
std::unique_ptr<SwSlider> makeSlider (JSlidersPanel& panel)
{
    auto slider = std::make_unique<SwSlider> (juce::String());
    slider->setRange (0.0, 127.0, 1.0);
    slider->setSliderStyle (juce::Slider::LinearVertical);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    slider->addListener (&panel);
    slider->setLookAndFeel (SwFCBLookAndFeel::getInstance (true));
    slider->setWantsKeyboardFocus (false);
    return slider;
}

std::unique_ptr<juce::Label> makeLabel (const juce::String& text, bool bold)
{
    auto label = std::make_unique<juce::Label> (juce::String(), text);
    label->setFont (juce::Font (20.0f, bold ? juce::Font::bold : juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);
    label->setEditable (false, false, false);
    label->setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000u));
    label->setColour (juce::Label::textColourId, juce::Colours::white);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000u));
    return label;
}
} // namespace

JSlidersPanel::JSlidersPanel()
{
    slider11 = makeSlider (*this);
    name11 = makeLabel (nameLabelText, true);
    name12 = makeLabel (nameLabelText, true);
    target11 = makeLabel (targetLabelText, false);
    target12 = makeLabel (targetLabelText, false);
    slider12 = makeSlider (*this);

    for (juce::Component* child : { (juce::Component*) slider11.get(), (juce::Component*) name11.get(),
                                    (juce::Component*) name12.get(), (juce::Component*) target11.get(),
                                    (juce::Component*) target12.get(), (juce::Component*) slider12.get() })
        addAndMakeVisible (child);

    // This runs resized, which uses all six children, so they must exist before the call.
    setSize (250, 400);
}

// The sliders still exist here, because members are destroyed only after this body. Clearing their
// look-and-feel leaves them no pointer to the shared instance.
JSlidersPanel::~JSlidersPanel()
{
    for (auto* slider : { slider11.get(), slider12.get() })
    {
        slider->removeListener (this);
        slider->setLookAndFeel (nullptr);
    }
}

void JSlidersPanel::paint (juce::Graphics&) {}

void JSlidersPanel::resized()
{
    const int h = getHeight();
    const int left = proportionOfWidth (leftColumn);
    const int right = proportionOfWidth (rightColumn);
    const int width = proportionOfWidth (columnWidth);

    slider11->setBarBounds (left, sliderTop, width, h - 2 * sliderTop);
    slider12->setBarBounds (right, sliderTop, width, h - 2 * sliderTop);
    name11->setBounds (left, labelTop, width, labelHeight);
    name12->setBounds (right, labelTop, width, labelHeight);
    target11->setBounds (left, h - labelTop - labelHeight, width, labelHeight);
    target12->setBounds (right, h - labelTop - labelHeight, width, labelHeight);
}

SwSlider* JSlidersPanel::getSlider (int id) const
{
    return id == pedal11 ? slider11.get() : (id == pedal12 ? slider12.get() : nullptr);
}

juce::Label* JSlidersPanel::getNameLabel (int id) const
{
    return id == pedal11 ? name11.get() : (id == pedal12 ? name12.get() : nullptr);
}

juce::Label* JSlidersPanel::getTargetLabel (int id) const
{
    return id == pedal11 ? target11.get() : (id == pedal12 ? target12.get() : nullptr);
}

juce::Rectangle<int> JSlidersPanel::getPedalBounds (int id) const
{
    auto* slider = getSlider (id);
    return slider != nullptr ? slider->getBoundsInParent() : juce::Rectangle<int>();
}

// Values are clamped first: 200 becomes 127 and -5 becomes 0.
void JSlidersPanel::pedalEvent (int id, int value)
{
    // The slider takes the value at once and tells the engine later, through its own
    // asynchronous notification; a burst of moves reaches it as the last value.
    if (auto* slider = getSlider (id))
        slider->setValue ((double) juce::jlimit (0, 127, value), juce::sendNotificationAsync);
}

void JSlidersPanel::sliderValueChanged (juce::Slider* changed)
{
    // An unknown slider maps to id 0, for which getSlider is null, so the call returns. The engine
    // is only looked up, never created. Without one nothing is sent, and what the engine gets is
    // getShownValue, not the slider's own value.
    const int id = changed == slider11.get() ? pedal11 : (changed == slider12.get() ? pedal12 : 0);
    auto* slider = getSlider (id);
    if (slider == nullptr || slider->getPickupDirection() != 0)
        return;

    if (auto* engine = SwEngine::getInstance (false))
        engine->handlePedal (id, slider->getShownValue());
}

void JSlidersPanel::updateAllPedals()
{
    auto* engine = SwEngine::getInstance (false);

    // getSlider and both label getters are never null for these two ids, so the dereferences hold.
    // With no engine, both pedals show no control.
    for (int id : { pedal11, pedal12 })
        updatePedal (*getSlider (id), *getNameLabel (id), *getTargetLabel (id),
                     engine != nullptr ? engine->getDisplayedControl (id) : nullptr);
}

void JSlidersPanel::updatePedal (SwSlider& slider, juce::Label& nameLabel, juce::Label& targetLabel, SwControlCfg* control)
{
    // With no control the slider shows empty texts, a grey thumb and a black bar, is disabled with
    // pickup value 0 and is not dimmed. The labels keep their last text colour.
    if (control == nullptr)
    {
        nameLabel.setText ({}, juce::dontSendNotification);
        targetLabel.setText ({}, juce::dontSendNotification);
        slider.setColour (juce::Slider::thumbColourId, noControlColour);
        slider.setEnabled (false);
        slider.setPickupValue (0);
        slider.setBarColour (0xFF000000);
        slider.setDimmed (false);
        return;
    }

    // The control's colour tints both labels, the thumb and the bar. The slider takes the
    // control's current value as its pickup value and is dimmed while the control is muted.
    const juce::Colour colour (control->getColour());
    nameLabel.setText (CPaintText::cut (control->getLabel1()), juce::dontSendNotification);
    targetLabel.setText (CPaintText::cut (control->getLabel2()), juce::dontSendNotification);
    nameLabel.setColour (juce::Label::textColourId, colour);
    targetLabel.setColour (juce::Label::textColourId, colour);
    slider.setColour (juce::Slider::thumbColourId, colour);
    slider.setEnabled (true);
    slider.setPickupValue (control->getCurrentValue());
    slider.setBarColour (control->getColour());
    slider.setDimmed (control->isMuted());
}
