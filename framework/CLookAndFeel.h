#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The framework's own light look-and-feel: rounded, gradient-filled buttons, tick boxes and
    combo boxes, and a cache of drawables read from an in-memory zip archive of SVG icons. */
class CLookAndFeel : public juce::LookAndFeel_V2
{
public:
    CLookAndFeel();
    ~CLookAndFeel() override;

    /** Fills the whole area behind a dialog's content. */
    virtual void fillDialogBackground (juce::Graphics& g);

    /** The vertical gradient that fills buttons, tick boxes and combo boxes. */
    virtual juce::ColourGradient createButtonGradient (juce::Colour base, int x, int top, int bottom);

    /** The drawable of an entry of an in-memory zip archive; the cache keeps ownership.
        Null when the archive holds no such entry or the entry is no image. */
    juce::Drawable* getDrawable (const void* archiveData, size_t archiveSize, const juce::String& name);

private:
    juce::StringArray drawableNames;
    juce::OwnedArray<juce::Drawable> drawables;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLookAndFeel)
};
