#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

/** A picture that records every glyph painted on it, where text drawing ends: what a cut
    text, a text in the wrong font or a message never set shows on the screen is exactly
    the glyphs drawn. Paint through graphics(), then read glyphs or textIn(). */
class DrawnGlyphs
{
public:
    struct Glyph
    {
        juce::juce_wchar character; // 0xFFFD when no character of the font draws the glyph
        juce::Font font;            // as drawn: squeezing shows in its horizontal scale
        juce::Point<float> anchor;  // start of the glyph on the baseline, in the picture
        juce::Rectangle<float> ink; // bounds of its outline, in the picture
    };

    DrawnGlyphs (int width, int height)
        : image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true),
          context (image, glyphs),
          g (context)
    {
    }

    juce::Graphics& graphics() { return g; }

    /** The characters drawn whose anchor lies in the area, in drawing order. Spaces are not
        drawn, so they are not there. */
    juce::String textIn (juce::Rectangle<int> area) const
    {
        juce::String text;
        for (const auto& glyph : glyphs)
            if (area.toFloat().contains (glyph.anchor))
                text << juce::String::charToString (glyph.character);
        return text;
    }

    /** The bounds of the ink of every glyph anchored in the area; empty when none. */
    juce::Rectangle<float> inkIn (juce::Rectangle<int> area) const
    {
        juce::Rectangle<float> bounds;
        for (const auto& glyph : glyphs)
            if (area.toFloat().contains (glyph.anchor))
                bounds = bounds.isEmpty() ? glyph.ink : bounds.getUnion (glyph.ink);
        return bounds;
    }

    /** The first glyph anchored in the area, or null. */
    const Glyph* firstIn (juce::Rectangle<int> area) const
    {
        for (const auto& glyph : glyphs)
            if (area.toFloat().contains (glyph.anchor))
                return &glyph;
        return nullptr;
    }

    juce::Image image;
    std::vector<Glyph> glyphs;

private:
    class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
    {
    public:
        RecordingContext (const juce::Image& target, std::vector<Glyph>& recorded)
            : juce::LowLevelGraphicsSoftwareRenderer (target), glyphs (recorded)
        {
        }

        void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
        {
            const auto& font = getFont();
            const auto toPicture = stack->transform.getTransformWith (transform);

            juce::Path outline;
            if (auto typeface = font.getTypefacePtr())
                typeface->getOutlineForGlyph (glyphNumber, outline);
            outline.applyTransform (juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(),
                                                                  font.getHeight())
                                        .followedBy (toPicture));

            float x = 0.0f, y = 0.0f;
            toPicture.transformPoint (x, y);
            glyphs.push_back ({ characterOf (font, glyphNumber), font, { x, y }, outline.getBounds() });

            juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
        }

    private:
        /** The character whose glyph it is, among the printable ones of Latin-1. */
        juce::juce_wchar characterOf (const juce::Font& font, int glyphNumber)
        {
            auto typeface = font.getTypefacePtr();
            if (typeface == nullptr)
                return 0xFFFD;

            auto& characters = charactersOf[typeface.get()];
            if (characters.empty())
            {
                juce::String candidates;
                for (juce::juce_wchar c = 0x21; c <= 0xFF; ++c)
                    if (c < 0x7F || c > 0xA0)
                        candidates << juce::String::charToString (c);

                juce::Array<int> numbers;
                juce::Array<float> offsets;
                typeface->getGlyphPositions (candidates, numbers, offsets);
                for (int i = 0; i < juce::jmin (numbers.size(), candidates.length()); ++i)
                    characters.emplace (numbers[i], candidates[i]);
            }

            const auto found = characters.find (glyphNumber);
            return found != characters.end() ? found->second : (juce::juce_wchar) 0xFFFD;
        }

        std::vector<Glyph>& glyphs;
        // The recorded fonts hold their typefaces: an address stays one typeface's.
        std::map<const juce::Typeface*, std::map<int, juce::juce_wchar>> charactersOf;
    };

    RecordingContext context;
    juce::Graphics g;
};
