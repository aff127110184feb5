/*
 * Implements a 0..127 pedal slider whose painted bar shows shownValue rather than the thumb
 * position, with a soft takeover driven by pickupDirection. setPickupValue records the stored
 * value and the side the slider must move toward. valueChanged clears the pending takeover once
 * the slider meets or passes that value, and from then on the bar follows the slider. The striped
 * bar picture and its dimmed copy are rebuilt whenever the size or colour changes, and paint shows
 * the lower part of one of them in proportion to shownValue.
 */
#include "ui/SwSlider.h"

SwSlider::SwSlider (const juce::String& name)
    : juce::Slider (name)
{
    // A step of 1 keeps values whole, so the casts to uint8 below lose nothing.
    setRange (0.0, 127.0, 1.0);
}

SwSlider::~SwSlider() = default;

void SwSlider::setPickupValue (juce::uint8 value)
{
    const auto position = (juce::uint8) (int) getValue();
    // The direction is the way the slider must move to meet the value: at 40 with stored value 90
    // it is +1, and 0 when they already match.
    const int direction = position > value ? -1 : (position < value ? 1 : 0);

    // An unchanged value and direction skip the repaint.
    if (shownValue == value && pickupDirection == direction)
        return;

    shownValue = value;
    pickupDirection = direction;
    repaint();
}

void SwSlider::valueChanged()
{
    const auto v = (juce::uint8) (int) getValue();

    // Continuing the example, a move to 60 leaves the takeover pending and the bar at 90; a move
    // to 95 completes it and the bar shows 95.
    const bool reached = pickupDirection == 0
                      || (pickupDirection > 0 && v >= shownValue)
                      || (pickupDirection < 0 && v <= shownValue);
    if (! reached)
        return;

    // With no takeover pending the bar simply follows the slider, repainting only when the shown
    // value differs.
    if (pickupDirection != 0 || shownValue != v)
    {
        pickupDirection = 0;
        shownValue = v;
        repaint();
    }
}

void SwSlider::setBarColour (juce::uint32 colour)
{
    // The first call always builds the pictures, because no valid picture exists yet.
    if (colour == barColour && barImage.isValid())
        return;

    barColour = colour;
    rebuildBarImages();
    repaint();
}

void SwSlider::setBarBounds (int x, int y, int width, int height)
{
    // A change of size rebuilds the pictures (resized).
    setBounds (x, y, width, height);
}

void SwSlider::setDimmed (bool shouldBeDimmed)
{
    if (dimmed == shouldBeDimmed)
        return;

    dimmed = shouldBeDimmed;
    repaint();
}

void SwSlider::resized()
{
    juce::Slider::resized();
    rebuildBarImages();
}

void SwSlider::rebuildBarImages()
{
    barImage = {};
    dimmedBarImage = {};

    // Each side is at least 8 pixels, one segment plus one stripe.
    const int width = juce::jmax (getWidth() - 2 * barMargin, segmentHeight + stripeHeight);
    const int height = juce::jmax (getHeight() - 2 * barMargin, segmentHeight + stripeHeight);

    barImage = juce::Image (juce::Image::ARGB, width, height, false);
    {
        juce::Graphics g (barImage);
        g.setColour (juce::Colour (barColour));
        g.fillAll();

        // A 100-row picture gives (100 + 3) / 8 = 12 stripes, the last at row 93 with 3 rows. An
        // 8-row picture gives 1, which draws no stripe.
        stripeCount = (height + stripeHeight) / (segmentHeight + stripeHeight);

        // From the top: a coloured segment, then black stripes and segments in turn. The last
        // stripe may reach past the bottom of the picture: only its rows inside are filled.
        if (stripeCount >= 2)
        {
            g.setColour (juce::Colours::black);
            for (int k = 0; k < stripeCount; ++k)
            {
                const int top = segmentHeight + k * (segmentHeight + stripeHeight);
                const int rows = juce::jmin (stripeHeight, height - top);
                if (rows > 0)
                    g.fillRect (0, top, width, rows);
            }
        }
    }

    dimmedBarImage = barImage.createCopy();
    // The dimmed copy shares the stripes and takes 60% of the alpha.
    dimmedBarImage.multiplyAllAlphas (dimmedAlpha);
}

void SwSlider::paint (juce::Graphics& g)
{
    if (isEnabled())
    {
        const float w = (float) getWidth();
        const float h = (float) getHeight();

        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 1.25f * juce::jmin (0.15f * w, 0.15f * h));
        g.setOpacity (1.0f);

        // A pending takeover also shows the dimmed bar, marking that the slider has no effect yet.
        const auto& picture = (dimmed || pickupDirection != 0) ? dimmedBarImage : barImage;
        if (picture.isValid())
        {
            const int pictureHeight = picture.getHeight();
            // A stored value above the slider's range fills the picture and no more.
            const int bar = juce::jmin (pictureHeight, (int) ((double) shownValue / getMaximum() * (double) pictureHeight));

            // The bottom bar rows of the picture are copied to the same rows of the component. For
            // example, shownValue 64 on a 100-row picture gives 50 rows: source rows 50..99 are
            // drawn starting at y = 66.
            if (bar > 0)
                g.drawImage (picture, barMargin, barMargin + pictureHeight - bar, picture.getWidth(), bar,
                             0, pictureHeight - bar, picture.getWidth(), bar);
        }
    }

    // The base slider is painted last, over the bar, and also when the slider is disabled.
    juce::Slider::paint (g);
}
