#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <atomic>
#include <memory>

/** While it exists, the length of every text that painting lays out (measured or turned into
    glyphs) is recorded: the default look-and-feel hands out typefaces that note each text and
    then do what the real ones do. Fonts keep the typeface they first found, so make the
    components to watch after the recorder. */
class TextLayoutRecorder : public juce::LookAndFeel_V2
{
public:
    TextLayoutRecorder()
        : previous (juce::LookAndFeel::getDefaultLookAndFeel())
    {
        juce::Typeface::clearTypefaceCache();
        juce::LookAndFeel::setDefaultLookAndFeel (this);
    }

    ~TextLayoutRecorder() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&previous);
        juce::Typeface::clearTypefaceCache();
    }

    /** The longest text laid out since the start or the last reset, in characters. */
    int longest() const { return record->longest.load(); }

    void reset() { record->longest = 0; }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        return new Recording (previous.getTypefaceForFont (font), record);
    }

private:
    struct Record
    {
        std::atomic<int> longest { 0 };

        void note (const juce::String& text)
        {
            const int length = text.length();
            int seen = longest.load();
            while (length > seen && ! longest.compare_exchange_weak (seen, length)) {}
        }
    };

    /** A typeface that notes each text and hands everything to the real one. Typefaces
        outlive the recorder in JUCE's caches, so they share the record rather than point at
        the recorder. */
    class Recording : public juce::Typeface
    {
    public:
        Recording (juce::Typeface::Ptr realTypeface, std::shared_ptr<Record> sharedRecord)
            : juce::Typeface (realTypeface->getName(), realTypeface->getStyle()),
              real (realTypeface),
              record (std::move (sharedRecord))
        {
        }

        float getAscent() const override { return real->getAscent(); }
        float getDescent() const override { return real->getDescent(); }
        float getHeightToPointsFactor() const override { return real->getHeightToPointsFactor(); }
        bool isHinted() const override { return real->isHinted(); }

        float getStringWidth (const juce::String& text) override
        {
            record->note (text);
            return real->getStringWidth (text);
        }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
        {
            record->note (text);
            real->getGlyphPositions (text, glyphs, xOffsets);
        }

        bool getOutlineForGlyph (int glyph, juce::Path& path) override { return real->getOutlineForGlyph (glyph, path); }

        juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float height) override
        {
            return real->getEdgeTableForGlyph (glyph, transform, height);
        }

    private:
        juce::Typeface::Ptr real;
        std::shared_ptr<Record> record;
    };

    juce::LookAndFeel& previous;
    std::shared_ptr<Record> record = std::make_shared<Record>();
};
