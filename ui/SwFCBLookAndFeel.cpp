/*
 * A single shared look-and-feel that paints pedalboard-style backgrounds, footswitch buttons and
 * linear sliders. The constructor registers the instance and the destructor unregisters it, so
 * getInstance and deleteInstance work on one pointer. For an SwButton, drawButtonText reuses the
 * glyphs cached in the button's textLayout and rebuilds them only when isFor reports a change. To
 * rebuild, getButtonAreas divides the button into four areas, and layOutWholeLine and layOutWords
 * fill them, shrinking the font through wholeLineFont until fitsWhole holds. Colours come from the
 * button, the slider or the caller.
 */
#include "ui/SwFCBLookAndFeel.h"

#include "ui/SwButton.h"
#include "ui/SwButtonTextLayout.h"

#include <cmath>

const char* const SwFCBLookAndFeel::sliderTextBoxName = "n";

SwFCBLookAndFeel* SwFCBLookAndFeel::instance = nullptr;

namespace
{
// These are ARGB colours: fully transparent white, white at alpha 0x20 and black at alpha 0x80.
// fillBand ramps between them.
const juce::Colour transparentWhite (0x00FFFFFFu);
const juce::Colour faintWhite (0x20FFFFFFu);
const juce::Colour halfBlack (0x80000000u);

// How far each label may be squeezed before its font gets smaller: the number not at all, the
// first label's words to a tenth, as they always were, the state and second labels to 0.4.
constexpr float numberMinimumHorizontalScale = 1.0f;
constexpr float label1MinimumHorizontalScale = 0.1f;
constexpr float labelMinimumHorizontalScale = 0.4f;

/** The vertical colour ramp of one band: first colour at its top, second at its bottom. */
void fillBand (juce::Graphics& g, int x, int top, int w, int h, juce::Colour first, juce::Colour second)
{
    // Nothing is drawn for a zero or negative size.
    if (w <= 0 || h <= 0)
        return;

    // Both gradient points share x, so the ramp runs only downwards, from top to top + h.
    g.setGradientFill (juce::ColourGradient (first, 0.0f, (float) top, second, 0.0f, (float) (top + h), false));
    g.fillRect (x, top, w, h);
}

/** Only the rectangle: what the caller painted beside it stays. */
void fillDiagonalGradient (juce::Graphics& g, int x, int y, int w, int h, const juce::Colour& base)
{
    // The gradient runs from base at the top-left corner to its contrasting colour at the
    // bottom-right.
    g.setGradientFill (juce::ColourGradient (base, (float) x, (float) y,
                                             base.contrasting (0.3f), (float) (x + w), (float) (y + h), false));
    g.fillRect (x, y, w, h);
}

/** Adds one line of text fitted into the area as drawFittedText fits it. */
void addFittedLine (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                    juce::Rectangle<float> area, float minimumHorizontalScale)
{
    // The text is laid out as at most one line, centred in the area.
    glyphs.addFittedText (font, text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          juce::Justification::centred, 1, minimumHorizontalScale);
}

/** True when the line, fitted into the area, shows every character of the text: a line too
    wide even at the minimum horizontal scale loses its end to "..." (two dots in a large font). */
bool fitsWhole (const juce::Font& font, const juce::String& text, juce::Rectangle<float> area,
                float minimumHorizontalScale)
{
    juce::GlyphArrangement fitted, whole;
    addFittedLine (fitted, font, text, area, minimumHorizontalScale);
    whole.addLineOfText (font, text.trim(), 0.0f, 0.0f);

    // A cut line can keep the same glyph count when dots replace its last characters, so the
    // characters are compared as well.
    if (fitted.getNumGlyphs() != whole.getNumGlyphs())
        return false;

    for (int i = 0; i < whole.getNumGlyphs(); ++i)
        if (fitted.getGlyph (i).getCharacter() != whole.getGlyph (i).getCharacter())
            return false;
    return true;
}

/** The font in which the line, fitted into the area, shows whole: the font itself where it
    does, so that a label that fits is drawn as it always was, else a smaller one. */
juce::Font wholeLineFont (juce::Font font, const juce::String& text, juce::Rectangle<float> area,
                          float minimumHorizontalScale)
{
    // A zero-width area cannot be fitted, so the font is returned as it is.
    if (area.getWidth() <= 0.0f || fitsWhole (font, text, area, minimumHorizontalScale))
        return font;

    // Widths grow in proportion to the height, so the first guess is all but there; the small
    // steps only absorb rounding.
    juce::GlyphArrangement line;
    line.addLineOfText (font, text.trim(), 0.0f, 0.0f);
    const int n = line.getNumGlyphs();
    // The width runs from the first glyph's left to the last glyph's right. An empty trimmed text
    // gives 0 and skips the first guess.
    const float width = n > 0 ? line.getGlyph (n - 1).getRight() - line.getGlyph (0).getLeft() : 0.0f;
    // The first guess is the height at which the line exactly fills the area at the minimum
    // squeeze, never above the starting height. Height 20, width 200, area 50 and scale 0.4 give
    // 20 * 50 / 80 = 12.5.
    if (width > 0.0f)
        font.setHeight (juce::jmin (font.getHeight(), font.getHeight() * area.getWidth() / (width * minimumHorizontalScale)));

    // There are at most 20 steps of 1%, about 18% smaller in all. The font is returned after the
    // last step whether or not it fits.
    for (int step = 0; step < 20 && ! fitsWhole (font, text, area, minimumHorizontalScale); ++step)
        font.setHeight (font.getHeight() * 0.99f);
    return font;
}

/** One line of a label, always whole: in a smaller font where even the narrowest squeeze
    would have cut it. */
void layOutWholeLine (juce::GlyphArrangement& glyphs, const juce::Font& font, const juce::String& text,
                      juce::Rectangle<int> area, float minimumHorizontalScale)
{
    // Clearing first means an empty text or area leaves no old glyphs behind.
    glyphs.clear();
    if (text.isEmpty() || area.isEmpty())
        return;

    const auto bounds = area.toFloat();
    addFittedLine (glyphs, wholeLineFont (font, text, bounds, minimumHorizontalScale), text, bounds,
                   minimumHorizontalScale);
}

/** The first label, one word per line, the block centred in its area; one font for every
    word, smaller where a word would not show whole. */
void layOutWords (juce::GlyphArrangement& block, const juce::StringArray& words, juce::Rectangle<int> area)
{
    block.clear();
    if (words.isEmpty() || area.getHeight() <= 0)
        return;

    // Each word gets an equal share of the height: 90 pixels and 4 words give lines of 22.5, boxes
    // of 22 and a font of 15.75.
    const float lineHeight = (float) area.getHeight() / (float) words.size();
    const int lineBoxHeight = (int) lineHeight;
    const juce::Rectangle<float> lineBox ((float) area.getX(), (float) area.getY(), (float) area.getWidth(),
                                          (float) lineBoxHeight);

    // Each word starts from the font the earlier words left, so the font only shrinks, down to
    // what the hardest word needs.
    juce::Font font (0.7f * lineHeight, juce::Font::bold);
    for (const auto& word : words)
        font = wholeLineFont (font, word, lineBox, label1MinimumHorizontalScale);

    float top = (float) area.getY();
    for (const auto& word : words)
    {
        // Each line is added at top. top then advances by the new glyphs' actual height, cut to
        // whole pixels, rather than by the box height.
        const int first = block.getNumGlyphs();
        addFittedLine (block, font, word, lineBox.withY (top), label1MinimumHorizontalScale);

        // An empty word has no glyphs to measure: its line keeps the height of one line.
        if (block.getNumGlyphs() > first)
            top += (float) (int) block.getBoundingBox (first, -1, true).getHeight();
        else
            top += (float) lineBoxHeight;
    }

    if (block.getNumGlyphs() > 0)
    {
        // The whole block is moved so its centre lies on the area's middle line: area top 20 and
        // height 90 put it at 65.
        const auto bounds = block.getBoundingBox (0, -1, true);
        const float centre = (float) (area.getY() + area.getHeight() / 2);
        block.moveRangeOfGlyphs (0, -1, 0.0f, centre - bounds.getCentreY());
    }
}

/** Brighter or darker by 0.1, whichever stands out from the colour: the hover look. */
juce::Colour hoverShade (juce::Colour c)
{
    // For example, brightness 0.8 darkens and brightness 0.3 brightens.
    return c.getBrightness() > 0.5f ? c.darker (0.1f) : c.brighter (0.1f);
}
} // namespace

SwFCBLookAndFeel::SwFCBLookAndFeel()
{
    // The newest instance becomes the shared one.
    instance = this;
}

SwFCBLookAndFeel::~SwFCBLookAndFeel()
{
    // Only the registered instance unregisters itself.
    if (instance == this)
        instance = nullptr;
}

SwFCBLookAndFeel* SwFCBLookAndFeel::getInstance (bool create)
{
    // The new object is not kept here; its constructor registers it in instance.
    if (instance == nullptr && create)
        new SwFCBLookAndFeel();
    return instance;
}

void SwFCBLookAndFeel::deleteInstance()
{
    // Deleting null does nothing, and the destructor clears instance, so a second call deletes
    // nothing.
    delete instance;
}

//==============================================================================
void SwFCBLookAndFeel::drawPedalboardBackground (juce::Graphics& g, int x, int y, int w, int h, const juce::Colour& base)
{
    // At h 400, e is 5, s is 3 and the groove's line m lies 196 below y, so the groove runs from m
    // - 10 to m + 13.
    const int e = juce::roundToInt (0.012 * h);
    const int s = juce::roundToInt (0.008 * h);
    const int m = y + juce::roundToInt (0.49 * h);

    fillDiagonalGradient (g, x, y, w, h, base);

    // The groove between the two rows of footswitches...
    fillBand (g, x, m - 2 * e, w, e, transparentWhite, faintWhite);
    fillBand (g, x, m - e, w, e, faintWhite, halfBlack);
    // s is 0 for any height under 63, and then the solid dark line is left out.
    if (s > 0)
    {
        g.setColour (halfBlack);
        g.fillRect (x, m, w, s);
    }
    fillBand (g, x, m + s, w, e, halfBlack, faintWhite);
    fillBand (g, x, m + s + e, w, e, faintWhite, transparentWhite);

    // ...and the shading of the bottom edge.
    fillBand (g, x, y + h - 2 * e, w, e, transparentWhite, faintWhite);
    fillBand (g, x, y + h - e, w, e, faintWhite, halfBlack);
}

void SwFCBLookAndFeel::drawPanelBackground (juce::Graphics& g, int x, int y, int w, int h, const juce::Colour& base)
{
    // At h 100, e is 6, so the shading covers y + 88 to y + 100.
    const int e = juce::roundToInt (0.06 * h);

    fillDiagonalGradient (g, x, y, w, h, base);
    fillBand (g, x, y + h - 2 * e, w, e, transparentWhite, faintWhite);
    fillBand (g, x, y + h - e, w, e, faintWhite, halfBlack);
}

//==============================================================================
void SwFCBLookAndFeel::getButtonAreas (const SwButton& button, juce::Rectangle<int>& numberArea,
                                       juce::Rectangle<int>& label1Area, juce::Rectangle<int>& stateArea,
                                       juce::Rectangle<int>& label2Area)
{
    const int w = button.getWidth();
    const int h = button.getHeight();

    // Example w 100, h 122: vGap 2, hGap 7, inner 116, number 17, second label 13, middle 80. With
    // states, the state label gets 24 and the first label 56. The areas start at x 8 with width
    // 84, at y 3, 22, 80 and 106, leaving vGap above, between and below them inside the 1-pixel
    // border.
    const int vGap = (h - 2) / 60;
    const int hGap = (w - 2) / 14;
    const int inner = (h - 2) - 2 * vGap;

    const int numberH = (int) (0.15f * (float) inner);
    const int label2H = (int) (0.12f * (float) inner);
    const int middle = inner - 3 * vGap - numberH - label2H;

    // Without states, the first label takes the whole middle and the state area has height 0.
    const int stateH = button.hasStates ? (int) (0.3f * (float) middle) : 0;
    const int label1H = button.hasStates ? (int) (0.7f * (float) middle) : middle;

    const int x = hGap + 1;
    const int width = (w - 2) - 2 * hGap;

    numberArea = { x, vGap + 1, width, numberH };
    label1Area = { x, 2 * vGap + numberH + 1, width, label1H };
    stateArea = { x, 3 * vGap + numberH + label1H + 1, width, stateH };
    label2Area = { x, 4 * vGap + numberH + label1H + stateH + 1, width, label2H };
}

juce::StringArray SwFCBLookAndFeel::splitLabelWords (const juce::String& text)
{
    juce::StringArray words;
    if (text.isNotEmpty())
        words.addTokens (text, " \t\r\n", "\"");
    return words;
}

//==============================================================================
void SwFCBLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                             bool isMouseOverButton, bool isButtonDown)
{
    auto c = backgroundColour;
    // A hovered button gets a 3-pixel outline, brightened by 0.4 while also pressed and shaded by
    // hoverShade otherwise. A press without hover keeps the plain colour.
    const float thickness = isMouseOverButton ? 3.0f : 1.0f;

    if (isMouseOverButton)
        c = isButtonDown ? c.brighter (0.4f) : hoverShade (c);

    const float w = (float) button.getWidth();
    const float h = (float) button.getHeight();
    // The corner radius is 15% of the smaller side.
    const float corner = juce::jmin (0.15f * w, 0.15f * h);
    const juce::Rectangle<float> body (1.0f, 1.0f, w - 2.0f, h - 2.0f);

    // Disabled buttons get no black fill, only the outline.
    if (button.isEnabled())
    {
        g.setColour (juce::Colours::black);
        g.fillRoundedRectangle (body, corner);
    }

    g.setColour (c);
    g.drawRoundedRectangle (body, corner, thickness);
}

void SwFCBLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& textButton, bool, bool)
{
    auto* button = dynamic_cast<SwButton*> (&textButton);
    // Other text buttons get no text from this look-and-feel.
    if (button == nullptr)
        return;

    auto& layout = button->textLayout;
    // Layout runs only when the cache no longer matches the button's size, texts, states or this
    // look-and-feel.
    if (! layout.isFor (*button, *this))
    {
        layOutButtonText (*button, layout);
        layout.setLaidOutFor (*button, *this);
    }

    // Disabled buttons draw their text at half alpha. The number and second label use a darker
    // shade, and the state label uses the button's stateColour as ARGB.
    const auto t = button->findColour (juce::TextButton::textColourOffId)
                       .withMultipliedAlpha (button->isEnabled() ? 1.0f : 0.5f);

    g.setColour (t.darker (0.5f));
    layout.number.draw (g);

    g.setColour (t);
    layout.label1.draw (g);

    g.setColour (juce::Colour (button->stateColour));
    layout.stateLabel.draw (g);

    g.setColour (t.darker (0.5f));
    layout.label2.draw (g);
}

void SwFCBLookAndFeel::layOutButtonText (const SwButton& button, SwButtonTextLayout& layout)
{
    juce::Rectangle<int> numberArea, label1Area, stateArea, label2Area;
    // Each label's font starts at its area's full height. The number's minimum scale of 1.0 means
    // it is only made smaller, never squeezed.
    getButtonAreas (button, numberArea, label1Area, stateArea, label2Area);

    // Every label is read from across a stage: always whole.
    layOutWholeLine (layout.number, juce::Font ((float) numberArea.getHeight(), juce::Font::bold), button.getName(),
                     numberArea, numberMinimumHorizontalScale);
    layOutWords (layout.label1, splitLabelWords (button.getButtonText()), label1Area);
    layOutWholeLine (layout.stateLabel, juce::Font ((float) stateArea.getHeight(), juce::Font::bold), button.stateLabel,
                     stateArea, labelMinimumHorizontalScale);
    layOutWholeLine (layout.label2, juce::Font ((float) label2Area.getHeight(), juce::Font::plain), button.label2,
                     label2Area, labelMinimumHorizontalScale);
}

//==============================================================================
int SwFCBLookAndFeel::getSliderThumbRadius (juce::Slider& slider)
{
    // The radius is half the slider's narrow side less one, capped at maxThumbRadius: a vertical
    // slider 101 wide gives min (49, 16) = 16. Other styles use 10.
    if (slider.isHorizontal())
        return juce::jmin (slider.getHeight() / 2 - 1, maxThumbRadius);
    if (slider.isVertical())
        return juce::jmin (slider.getWidth() / 2 - 1, maxThumbRadius);
    return 10;
}

void SwFCBLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider)
{
    const bool vertical = style == juce::Slider::LinearVertical;
    // Every style other than plain linear vertical or horizontal is drawn by LookAndFeel_V2.
    if (! vertical && style != juce::Slider::LinearHorizontal)
    {
        juce::LookAndFeel_V2::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The whole component is drawn, whatever rectangle the slider hands in.
    const int w = slider.getWidth();
    const int h = slider.getHeight();

    // For a vertical slider the thumb spans the width less 6 and is 26 high. Width 101 gives
    // half-width 47, a thumb 94 wide starting at x 3.5, centred on sliderPos.
    const int halfWidth = vertical ? w / 2 - 3 : 13;
    const int halfHeight = vertical ? 13 : h / 2 - 3;

    const bool enabled = slider.isEnabled();
    const bool over = enabled && slider.isMouseOverOrDragging();
    const bool down = enabled && slider.isMouseButtonDown();

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    const auto c = over ? hoverShade (thumbColour) : thumbColour;

    const float corner = juce::jmin (0.15f * (float) w, 0.15f * (float) h);
    g.setColour (c);
    // The outline's corner radius is 1.25 times the thumb's.
    g.drawRoundedRectangle (1.0f, 1.0f, (float) w - 2.0f, (float) h - 2.0f, 1.25f * corner, 1.0f);

    // A disabled slider shows only its outline.
    if (! enabled)
        return;

    auto thumb = thumbColour;
    // Pressed brightens by 0.4; otherwise the shade follows the brightness of c, the already
    // shaded colour.
    if (over)
        thumb = down ? thumbColour.brighter (0.4f) : (c.getBrightness() > 0.5f ? thumbColour.darker (0.1f)
                                                                             : thumbColour.brighter (0.1f));

    const float thumbW = (float) (2 * halfWidth);
    const float thumbH = (float) (2 * halfHeight);
    const float thumbX = vertical ? (float) (w - 2 * halfWidth) / 2.0f : sliderPos - (float) halfWidth;
    const float thumbY = vertical ? sliderPos - (float) halfHeight : (float) (h - 2 * halfHeight) / 2.0f;

    g.setColour (thumb);
    // The line is 6 pixels while hovered and 3 otherwise.
    g.drawRoundedRectangle (thumbX, thumbY, thumbW, thumbH, corner, over ? 6.0f : 3.0f);
}

juce::Label* SwFCBLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = new juce::Label (sliderTextBoxName, {});

    // The font is 70% of the slider's height, and the label takes the slider's text-box colours.
    label->setFont (juce::Font (0.7f * (float) slider.getHeight(), juce::Font::plain));
    label->setJustificationType (juce::Justification::centred);

    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto backgroundColour = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outlineColour = slider.findColour (juce::Slider::textBoxOutlineColourId);
    // For LinearBar the label itself is transparent and the editor's background is 70% opaque.
    const bool bar = slider.getSliderStyle() == juce::Slider::LinearBar;

    label->setColour (juce::Label::textColourId, textColour);
    label->setColour (juce::Label::backgroundColourId, bar ? juce::Colours::transparentBlack : backgroundColour);
    label->setColour (juce::Label::outlineColourId, outlineColour);
    label->setColour (juce::TextEditor::textColourId, textColour);
    label->setColour (juce::TextEditor::backgroundColourId, bar ? backgroundColour.withAlpha (0.7f) : backgroundColour);
    label->setColour (juce::TextEditor::outlineColourId, outlineColour);

    return label;
}
