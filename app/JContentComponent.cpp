/*
 * Lays out the button, slider and patch-list panels side by side, paints the pedalboard behind
 * them in the current patch's colour, and draws a red frame around the control the editor has
 * selected. The background is drawn once into a cached image and then only copied until the size,
 * pixel scale or colour changes. The static instance is set when construction ends and cleared on
 * destruction only if it still points here.
 */
#include "app/JContentComponent.h"

#include "app/SwPatchesList.h"
#include "editor/SwEditor.h"
#include "engine/SwEngine.h"
#include "engine/SwPatch.h"
#include "ui/JButtonsPanel.h"
#include "ui/JSlidersPanel.h"
#include "ui/SwFCBLookAndFeel.h"

JContentComponent* JContentComponent::instance = nullptr;

namespace
{
constexpr float listMargin = 0.024f;
} // namespace

JContentComponent::JContentComponent()
{
    patchesList = std::make_unique<SwPatchesList>();
    addAndMakeVisible (*patchesList);
    buttonsPanel = std::make_unique<JButtonsPanel>();
    addAndMakeVisible (*buttonsPanel);
    slidersPanel = std::make_unique<JSlidersPanel>();
    addAndMakeVisible (*slidersPanel);

    // Set only after all three panels exist, so anything reaching them through the instance finds
    // them built.
    instance = this;
    setSize (830, 400);
}

JContentComponent::~JContentComponent()
{
    patchesList.reset();
    buttonsPanel.reset();
    slidersPanel.reset();

    if (instance == this)
        instance = nullptr;
}

void JContentComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // Worked layout at 830 by 400: buttons span x 0 to 450 (830 - 170 - 210), sliders 450 to 620,
    // and the list 620 to 830, inset vertically by round(0.024 * 400) = 10, so it is 380 high.
    const int m = proportionOfHeight (listMargin);

    buttonsPanel->setBounds (0, 0, w - slidersWidth - listWidth, h);
    slidersPanel->setBounds (w - slidersWidth - listWidth, 0, slidersWidth, h);
    patchesList->setBounds (w - listWidth, m, listWidth, h - 2 * m);
}

void JContentComponent::paint (juce::Graphics& g)
{
    auto* engine = SwEngine::getInstance (false);
    if (engine == nullptr)
        return;

    // In navigation mode the board takes the browsed patch's colour through the navigation
    // patch. With no patch to browse there is no colour: the board stays the empty one, as
    // outside navigation (entering the mode repaints only the buttons and pedals it changes).
    auto* patch = engine->getCurrentPatch();
    // Both the current patch and the patch at currentPatch must exist; otherwise no background is
    // drawn at all.
    if (patch != nullptr && engine->getPatch (engine->currentPatch) != nullptr)
    {
        // The physical scale makes the cached image match device pixels, so it is not blurred on
        // high-density displays.
        const auto& picture = getBackground (juce::Colour (patch->colour), g.getInternalContext().getPhysicalPixelScaleFactor());
        g.drawImage (picture, 0, 0, getWidth(), getHeight(), 0, 0, picture.getWidth(), picture.getHeight());
    }

    auto* editor = SwEditor::getInstance (false);
    if (engine->mode != SwEngine::editingMode || editor == nullptr)
        return;

    const int id = editor->selectedSwitch;
    const auto frame = getEditingFrame (id);
    if (frame.isEmpty())
        return;

    const auto area = frame.toFloat();
    // A footswitch frame's corner is 20% of its shorter side (an 80 by 60 frame gives 12); pedal
    // frames use the fixed corner.
    const float corner = SwPatch::isFootswitchId (id) ? juce::jmin (0.2f * area.getWidth(), 0.2f * area.getHeight())
                                                      : pedalFrameCorner;
    g.setColour (juce::Colours::red);
    g.drawRoundedRectangle (area, corner, editingFrameThickness);
}

const juce::Image& JContentComponent::getBackground (juce::Colour colour, float scale)
{
    // The cache is sized in physical pixels and never below 1; for example, 830 by 400 at scale 2
    // gives 1660 by 800.
    const int w = juce::jmax (1, juce::roundToInt ((float) getWidth() * scale));
    const int h = juce::jmax (1, juce::roundToInt ((float) getHeight() * scale));

    if (background.isNull() || background.getWidth() != w || background.getHeight() != h || backgroundColour != colour)
    {
        background = juce::Image (juce::Image::ARGB, w, h, true);
        backgroundColour = colour;

        juce::Graphics g (background);
        // This transform maps component units onto the image's pixels, so the pedalboard is drawn
        // in logical coordinates yet fills the whole image.
        g.addTransform (juce::AffineTransform::scale ((float) w / (float) juce::jmax (1, getWidth()),
                                                      (float) h / (float) juce::jmax (1, getHeight())));
        SwFCBLookAndFeel::drawPedalboardBackground (g, 0, 0, getWidth(), getHeight(), colour);
    }

    return background;
}

juce::Rectangle<int> JContentComponent::getEditingFrame (int id) const
{
    // Bounds come in the owning panel's coordinates; the panel pointer follows the chosen branch
    // so the conversion below uses the right origin.
    juce::Component* panel = buttonsPanel.get();
    juce::Rectangle<int> bounds;

    if (SwPatch::isFootswitchId (id))
    {
        bounds = buttonsPanel->getButtonBounds (id);
    }
    else
    {
        panel = slidersPanel.get();
        bounds = slidersPanel->getPedalBounds (id);
    }

    // A control with no visible area gives an empty frame, which paint treats as nothing to draw.
    if (bounds.getWidth() < 1 || bounds.getHeight() < 1)
        return {};

    // The frame grows by editingFrameMargin on every side, so a 100 by 60 button becomes a 114 by
    // 74 frame.
    return getLocalArea (panel, bounds).expanded (editingFrameMargin);
}
