/*
 * Gives the program one palette and drawing style: the constructor fills the colour table, and
 * buttons, tick boxes and combo boxes all draw through drawButtonShape, with colours from
 * createBaseColour and a gradient from createButtonGradient. The menu bar reuses LookAndFeel_V2's
 * drawing while ScopedColours swaps palette entries for a single call, so the bar and its popups
 * look different. getDrawable loads images from zip archives held in memory and keeps them by
 * entry name. Before destruction the object detaches itself from JUCE's default and from every
 * desktop window tree through releaseUses.
 */
#include "framework/CLookAndFeel.h"

#include <algorithm>
#include <functional>

const char* const CLookAndFeel::sansSerifTypefaceName = "Liberation Sans";

namespace
{
// Outline of every button shape drawn without keyboard focus; a focused shape uses the palette's
// focused outline instead.
const juce::Colour frameColour (0xFF404040);
// Background of the menu bar alone; popup menus keep the palette's background.
const juce::Colour menuBarColour (0xFF202020);

/** True for a dialog's default button: the one that answers the Return key. */
bool isDefaultButton (const juce::Button& button)
{
    // Registration for the Return key is what marks a default button, which is then filled with
    // buttonOnColourId and labelled in the "on" text colour even when it is not toggled.
    return button.isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey));
}

/** Sets colours of a look-and-feel's own table for the duration of one drawing call. */
class ScopedColours
{
public:
    // Each id's current colour is saved before it is overwritten. The change sits in the
    // look-and-feel's own table, so every component using it sees the new colour until the
    // destructor restores the saved ones at the end of the drawing call.
    ScopedColours (juce::LookAndFeel& lf, std::initializer_list<int> ids, juce::Colour colour)
        : lookAndFeel (lf)
    {
        for (auto id : ids)
        {
            saved.push_back ({ id, lookAndFeel.findColour (id) });
            lookAndFeel.setColour (id, colour);
        }
    }

    ~ScopedColours()
    {
        for (auto& s : saved)
            lookAndFeel.setColour (s.first, s.second);
    }

private:
    juce::LookAndFeel& lookAndFeel;
    std::vector<std::pair<int, juce::Colour>> saved;
};
} // namespace

CLookAndFeel::CLookAndFeel()
{
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::white);
    setColour (juce::PopupMenu::textColourId, juce::Colours::black);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xFF4A79F4));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF404040));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xFF808080));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFFEAEAEA));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xFF99CCFF));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFF000000));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xFF000000));
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xFFEAEAEA));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xFF000000));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xFF000000));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xFF404040));
    setColour (juce::ToggleButton::textColourId, juce::Colour (0xFF000000));
    setColour (juce::TabbedButtonBar::tabTextColourId, juce::Colours::grey);
    setColour (juce::TabbedButtonBar::frontTextColourId, juce::Colour (0xFF000000));
    setColour (juce::GroupComponent::outlineColourId, juce::Colour (0x66FFFFFF));
    setColour (juce::GroupComponent::textColourId, juce::Colour (0xFF000000));

    // Alert windows then use the platform's own boxes where JUCE has them, instead of this
    // look-and-feel's drawing.
    setUsingNativeAlertWindows (true);
}

CLookAndFeel::~CLookAndFeel()
{
    // Done here as well, so that no window or JUCE default is left pointing at a deleted
    // look-and-feel.
    releaseUses();
}

void CLookAndFeel::releaseUses()
{
    // After JUCE has shut down there is nothing left to give up, and asking would start it again.
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr)
        return;

    // Setting null returns JUCE to its own built-in default.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

    // A parent is given up before its children, so a child that still draws with this
    // look-and-feel afterwards holds it itself.
    std::function<void (juce::Component&)> giveUp = [this, &giveUp] (juce::Component& c)
    {
        // Only components that use this very object are reset; a component with a different
        // look-and-feel keeps it, yet its children are still visited.
        if (&c.getLookAndFeel() == this)
            c.setLookAndFeel (nullptr);

        for (auto* child : c.getChildren())
            giveUp (*child);
    };

    auto& desktop = juce::Desktop::getInstance();

    // Every top-level window on the desktop is walked together with its whole tree of children.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            giveUp (*window);
}

//==============================================================================
bool CLookAndFeel::areScrollbarButtonsVisible()
{
    // Scroll bars show no arrow buttons, only the track and thumb.
    return false;
}

int CLookAndFeel::getDefaultScrollbarWidth()
{
    return 16;
}

juce::Typeface::Ptr CLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only fonts naming JUCE's default sans-serif placeholder are redirected; a font naming a face
    // explicitly goes to LookAndFeel_V2 unchanged.
    if (font.getTypefaceName() == juce::Font::getDefaultSansSerifFontName())
    {
        // The copy keeps the size and style, so only the face changes.
        juce::Font substitute (font);
        substitute.setTypefaceName (sansSerifTypefaceName);
        return juce::Typeface::createSystemTypefaceFor (substitute);
    }

    return juce::LookAndFeel_V2::getTypefaceForFont (font);
}

//==============================================================================
juce::Colour CLookAndFeel::createBaseColour (juce::Colour buttonColour, bool hasKeyboardFocus,
                                             bool isMouseOver, bool isButtonDown)
{
    // Focus raises the saturation by 1.3. A pressed button gets the larger contrast shift of 0.2
    // and a hovered one 0.1; pressed is checked first, so a button pressed under the mouse shows
    // the stronger shift.
    const auto base = buttonColour.withMultipliedSaturation (hasKeyboardFocus ? 1.3f : 1.0f);

    if (isButtonDown)
        return base.contrasting (0.2f);
    if (isMouseOver)
        return base.contrasting (0.1f);
    return base;
}

void CLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                         bool isMouseOver, bool isButtonDown)
{
    // A disabled button is inset by 0.2, a pressed or hovered one by 0.6, and an idle one by 0.35.
    // Sides joined to a neighbour use 0.1, so joined buttons nearly touch.
    const float indent = ! button.isEnabled() ? 0.2f : ((isButtonDown || isMouseOver) ? 0.6f : 0.35f);
    const float connectedIndent = 0.1f;

    const float left = button.isConnectedOnLeft() ? connectedIndent : indent;
    const float right = button.isConnectedOnRight() ? connectedIndent : indent;
    const float top = button.isConnectedOnTop() ? connectedIndent : indent;
    const float bottom = button.isConnectedOnBottom() ? connectedIndent : indent;

    const auto colour = isDefaultButton (button) ? findColour (juce::TextButton::buttonOnColourId) : backgroundColour;
    const bool focused = button.hasKeyboardFocus (true);
    // A disabled button is drawn at 15% opacity.
    const auto base = createBaseColour (colour, focused, isMouseOver, isButtonDown)
                          .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.15f);

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    // For an idle, unjoined 80 by 24 button: each inset is 0.35, so the shape is 79.3 by 23.3 with
    // a corner of min(24, 7.2) = 7.2.
    drawButtonShape (g, base,
                     button.isConnectedOnLeft(), button.isConnectedOnRight(),
                     button.isConnectedOnTop(), button.isConnectedOnBottom(),
                     focused, left, top, w - left - right, h - top - bottom,
                     std::min (0.3f * w, 0.3f * h));
}

juce::Font CLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 60% of the button's height, capped at 15: a 20-pixel button gets 12, and a
    // 30-pixel one gets 15.
    return juce::Font (std::min (0.6f * (float) buttonHeight, 15.0f), juce::Font::bold);
}

void CLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);

    const bool on = button.getToggleState() || isDefaultButton (button);
    g.setColour (button.findColour (on ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    const int width = button.getWidth();
    const int height = button.getHeight();
    // For an 80 by 24 button: yIndent = min(4, 7) = 4, cornerSize = 12, and the 14.4 font gives
    // fontHeight 9. Each side indent is min(9, 2 + 6) = 8, leaving a text area 64 wide and 16
    // high; a joined side uses cornerSize / 4 and gets an indent of 5.
    const int yIndent = std::min (4, juce::roundToInt (0.3f * (float) height));
    const int cornerSize = std::min (width, height) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    const int leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = width - leftIndent - rightIndent;

    // A button narrower than its two indents draws no text. Otherwise the text may wrap to two
    // lines and be squeezed horizontally down to 70%.
    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(), leftIndent, yIndent, textWidth, height - 2 * yIndent,
                          juce::Justification::centred, 2, 0.7f);
}

void CLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                bool ticked, bool isEnabled, bool isMouseOver, bool isButtonDown)
{
    // The box is a square 0.8 of the given width, centred vertically in the given height.
    const float boxSize = 0.8f * w;
    const auto base = createBaseColour (component.findColour (juce::TextButton::buttonColourId),
                                        component.hasKeyboardFocus (true), isMouseOver, isButtonDown)
                          .withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.15f);

    drawButtonShape (g, base, false, false, false, false, false,
                     x, y + (h - boxSize) * 0.5f, boxSize, boxSize, std::min (0.22f * w, 0.22f * h));

    if (ticked)
    {
        juce::Path tick;
        // The tick is laid out in an 8 by 8 unit space, then scaled by w/8 and h/8 and moved to
        // (x, y). Its last point, at -0.5, lies above that space, so the stroke's tail rises past
        // the top.
        tick.startNewSubPath (1.5f, 2.5f);
        tick.lineTo (3.0f, 5.0f);
        tick.lineTo (6.0f, -0.5f);

        g.setColour (isEnabled ? juce::Colours::black : juce::Colour (0xFF808080));
        g.strokePath (tick, juce::PathStrokeType (2.5f),
                      juce::AffineTransform::scale (w / 8.0f, h / 8.0f).translated (x, y));
    }
}

void CLookAndFeel::drawButtonShape (juce::Graphics& g, const juce::Colour& base,
                                    bool connectedLeft, bool connectedRight, bool connectedTop, bool connectedBottom,
                                    bool focused, float x, float y, float w, float h, float corner)
{
    // A negative corner means half the smaller side, which gives fully rounded ends.
    if (corner < 0.0f)
        corner = std::min (0.5f * w, 0.5f * h);

    // Larger corners would make the arcs of one side overlap.
    const float c = juce::jlimit (0.0f, std::max (0.0f, std::min (0.5f * w, 0.5f * h)), corner);
    // For example, a corner of 20 asked for in a 30 by 10 box is clamped to 5, so d = 10. A
    // negative width or height clamps the corner to 0, and then no corner rounds.
    const float d = 2.0f * c;
    const float halfPi = juce::MathConstants<float>::halfPi;
    const float pi = juce::MathConstants<float>::pi;

    // A corner is rounded only when neither of its two sides is joined to a neighbour, so joined
    // edges meet square.
    const bool roundTopLeft = c > 0.0f && ! (connectedLeft || connectedTop);
    const bool roundTopRight = c > 0.0f && ! (connectedRight || connectedTop);
    const bool roundBottomRight = c > 0.0f && ! (connectedRight || connectedBottom);
    const bool roundBottomLeft = c > 0.0f && ! (connectedLeft || connectedBottom);

    // Clockwise from the top-left; JUCE's arc angles run clockwise from twelve o'clock.
    juce::Path shape;
    // When the top-left corner is rounded, the path starts where its arc ends, so the closing arc
    // meets the start point exactly.
    shape.startNewSubPath (roundTopLeft ? x + c : x, y);

    // Each addArc is joined by a straight line from the current point, which draws the straight
    // part of each side.
    if (roundTopRight)
        shape.addArc (x + w - d, y, d, d, 0.0f, halfPi);
    else
        shape.lineTo (x + w, y);

    if (roundBottomRight)
        shape.addArc (x + w - d, y + h - d, d, d, halfPi, pi);
    else
        shape.lineTo (x + w, y + h);

    if (roundBottomLeft)
        shape.addArc (x, y + h - d, d, d, pi, pi + halfPi);
    else
        shape.lineTo (x, y + h);

    if (roundTopLeft)
        shape.addArc (x, y, d, d, pi + halfPi, 2.0f * pi);
    else
        shape.lineTo (x, y);

    shape.closeSubPath();

    // The gradient runs down the shape's own height, from its top edge to its bottom edge.
    g.setGradientFill (createButtonGradient (base, (int) x, (int) y, (int) (y + h)));
    g.fillPath (shape);

    // A focused shape gets a 3-pixel outline in focusedOutlineColourId; otherwise it gets a
    // 1-pixel outline in frameColour.
    if (focused)
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.strokePath (shape, juce::PathStrokeType (3.0f));
    }
    else
    {
        g.setColour (frameColour);
        g.strokePath (shape, juce::PathStrokeType (1.0f));
    }
}

//==============================================================================
void CLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    // A one-pixel frame of 60% black around the menu's edge.
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRect (0, 0, width, height);
}

juce::Font CLookAndFeel::getPopupMenuFont()
{
    return juce::Font (16.0f);
}

void CLookAndFeel::drawMenuBarBackground (juce::Graphics& g, int width, int height, bool isMouseOverBar,
                                          juce::MenuBarComponent& menuBar)
{
    // The menu bar is dark while the popup menus opened from it stay light.
    const ScopedColours dark (*this, { juce::PopupMenu::backgroundColourId }, menuBarColour);
    // The bar is drawn while the swapped colour is in place, and the palette's colour comes back
    // when dark goes out of scope at the end of this call.
    juce::LookAndFeel_V2::drawMenuBarBackground (g, width, height, isMouseOverBar, menuBar);
}

juce::Font CLookAndFeel::getMenuBarFont (juce::MenuBarComponent& menuBar, int, const juce::String&)
{
    // The bar font is 75% of the bar's height: 15 on a bar of the default height of 20.
    return juce::Font (0.75f * (float) menuBar.getHeight(), juce::Font::bold);
}

int CLookAndFeel::getDefaultMenuBarHeight()
{
    return 20;
}

void CLookAndFeel::drawMenuBarItem (juce::Graphics& g, int width, int height, int itemIndex, const juce::String& itemText,
                                    bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar,
                                    juce::MenuBarComponent& menuBar)
{
    // The text, plain and highlighted, is white only on the bar; popup items keep the palette's
    // text colours.
    const ScopedColours light (*this, { juce::PopupMenu::textColourId, juce::PopupMenu::highlightedTextColourId },
                               juce::Colours::white);
    juce::LookAndFeel_V2::drawMenuBarItem (g, width, height, itemIndex, itemText,
                                           isMouseOverItem, isMenuOpen, isMouseOverBar, menuBar);
}

//==============================================================================
void CLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                                 int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box)
{
    const bool focused = box.hasKeyboardFocus (true);
    // Mouse-over is passed as false, so hovering never changes a combo box's colour; only focus
    // and pressing do.
    const auto base = createBaseColour (box.findColour (juce::ComboBox::buttonColourId), focused, false, isButtonDown)
                          .withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.15f);

    // The box uses the same shape as the buttons, with corners 22% of its smaller side.
    drawButtonShape (g, base, false, false, false, false, focused,
                     0.0f, 0.0f, (float) width, (float) height,
                     std::min (0.22f * (float) width, 0.22f * (float) height));

    const auto bx = (float) buttonX;
    const auto by = (float) buttonY;
    const auto bw = (float) buttonW;
    const auto bh = (float) buttonH;

    juce::Path arrow;
    // A downward-pointing triangle inside the button area: its base runs from 30% to 70% of the
    // width at 42% of the height, and its point sits at 62%.
    arrow.addTriangle (bx + 0.5f * bw, by + 0.62f * bh,
                       bx + 0.7f * bw, by + 0.42f * bh,
                       bx + 0.3f * bw, by + 0.42f * bh);

    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withMultipliedAlpha (box.isEnabled() ? 1.0f : 0.5f));
    g.fillPath (arrow);
}

//==============================================================================
void CLookAndFeel::fillDialogBackground (juce::Graphics& g)
{
    // Dialogs get a fixed background that does not depend on the palette.
    g.fillAll (juce::Colour (0xFFEDEDED));
}

juce::ColourGradient CLookAndFeel::createButtonGradient (juce::Colour base, int x, int top, int bottom)
{
    // With a stop of base at a quarter of the height, the top quarter is flat and only the lower
    // part darkens, down to base.darker(0.4) at the bottom edge.
    juce::ColourGradient gradient (base, (float) x, (float) top, base.darker (0.4f), (float) x, (float) bottom, false);
    gradient.addColour (0.25, base);
    return gradient;
}

//==============================================================================
juce::Drawable* CLookAndFeel::getDrawable (const void* archiveData, size_t archiveSize, const juce::String& name)
{
    // Names already loaded are answered without opening any archive.
    auto index = drawableNames.indexOf (name);

    const std::pair<const void*, size_t> archive { archiveData, archiveSize };

    // An archive is identified by its address and size, and is read at most once, and only when
    // the requested name is not yet known. A later call naming a missing entry of the same archive
    // returns null without reading it again.
    if (index < 0 && archiveData != nullptr && archiveSize > 0
        && std::find (archivesRead.begin(), archivesRead.end(), archive) == archivesRead.end())
    {
        archivesRead.push_back (archive);

        // The stream reads the caller's memory directly (no internal copy), so the archive data
        // only has to stay valid during this call.
        juce::MemoryInputStream input (archiveData, archiveSize, false);
        juce::ZipFile zip (input);

        for (int i = 0; i < zip.getNumEntries(); ++i)
        {
            const auto path = zip.getEntry (i)->filename;

            // A name already loaded from an earlier archive is skipped, so the first archive read
            // wins for that name.
            if (drawableNames.contains (path))
                continue;

            std::unique_ptr<juce::InputStream> entry (zip.createStreamForEntry (i));

            // An entry that cannot be opened is left out, and its name stays unknown.
            if (entry == nullptr)
                continue;

            drawableNames.add (path);
            drawables.add (juce::Drawable::createFromImageDataStream (*entry).release());
        }

        // Looked up again, because the entry may have come from the archive just read.
        index = drawableNames.indexOf (name);
    }

    return index >= 0 ? drawables[index] : nullptr;
}
