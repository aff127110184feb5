#include "framework/CLookAndFeel.h"

CLookAndFeel::CLookAndFeel() = default;
CLookAndFeel::~CLookAndFeel() = default;

void CLookAndFeel::fillDialogBackground (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFFEDEDED));
}

juce::ColourGradient CLookAndFeel::createButtonGradient (juce::Colour base, int x, int top, int bottom)
{
    juce::ColourGradient gradient (base, (float) x, (float) top, base.darker (0.4f), (float) x, (float) bottom, false);
    gradient.addColour (0.25, base);
    return gradient;
}

juce::Drawable* CLookAndFeel::getDrawable (const void*, size_t, const juce::String&)
{
    return nullptr;
}
