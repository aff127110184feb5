#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>
#include <vector>

/** The framework's own light look-and-feel: rounded, gradient-filled buttons, tick boxes and
    combo boxes, a light popup menu under a dark menu bar, and a cache of drawables read from
    an in-memory zip archive of SVG icons. */
class CLookAndFeel : public juce::LookAndFeel_V2
{
public:
    CLookAndFeel();
    ~CLookAndFeel() override;

    /** The free font that stands in for "<Sans-Serif>". The font "Arial" that the design names
        is missing on Linux, and JUCE looks fonts up by family name without fontconfig's aliases,
        so the metric-compatible Liberation Sans (package fonts-liberation) is named directly. */
    static const char* const sansSerifTypefaceName;

    //==============================================================================
    bool areScrollbarButtonsVisible() override;
    int getDefaultScrollbarWidth() override;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool isMouseOver, bool isButtonDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isMouseOver, bool isButtonDown) override;
    void drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                      bool ticked, bool isEnabled, bool isMouseOver, bool isButtonDown) override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent& menuBar) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent& menuBar, int itemIndex, const juce::String& itemText) override;
    int getDefaultMenuBarHeight() override;
    void drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                          juce::MenuBarComponent& menuBar) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;

    //==============================================================================
    /** Fills the whole area behind a dialog's content. */
    virtual void fillDialogBackground (juce::Graphics& g);

    /** The vertical gradient that fills buttons, tick boxes and combo boxes. */
    virtual juce::ColourGradient createButtonGradient (juce::Colour base, int x, int top, int bottom);

    /** The shared body of buttons, tick boxes and combo boxes: a gradient-filled rectangle whose
        corners are rounded only where neither of their edges is connected to a neighbour.
        A negative corner size rounds by half the shorter side. */
    void drawButtonShape (juce::Graphics& g, const juce::Colour& base,
                          bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom,
                          bool focused, float x, float y, float w, float h, float corner);

    /** The colour a button body is drawn in, from its own colour and state. */
    static juce::Colour createBaseColour (juce::Colour buttonColour, bool hasKeyboardFocus,
                                          bool isMouseOver, bool isButtonDown);

    //==============================================================================
    /** The drawable of an entry of an in-memory zip archive; the cache keeps ownership, callers
        copy what they keep. Null when the archive holds no such entry or the entry is no image.
        Names are entry paths, compared case-sensitively. The first look-up in an archive caches
        all its entries; an archive is read once, so looking up a name it lacks costs nothing. */
    juce::Drawable* getDrawable (const void* archiveData, size_t archiveSize, const juce::String& name);

    /** Number of names in the drawable cache. */
    int getNumCachedDrawables() const { return drawableNames.size(); }

    //==============================================================================
    /** Gives up what JUCE holds of this look-and-feel globally, so that it can be deleted:
        the default look-and-feel is reset when it is this one, and windows on the desktop
        (open popup menus among them) that draw with it fall back to the default. Components
        off the desktop and popup menus not yet shown must be given up by their owners.
        Called by the destructor; a subclass calls it first thing in its own destructor. */
    void releaseUses();

private:
    juce::StringArray drawableNames;
    juce::OwnedArray<juce::Drawable> drawables;

    /** The archives already read into the cache (data and size). */
    std::vector<std::pair<const void*, size_t>> archivesRead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CLookAndFeel)
};
