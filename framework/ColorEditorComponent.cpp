/*
 * Draws a colour swatch that shows its colour as hexadecimal text, and when clicked opens a menu
 * listing the colours of its colour set, followed by a library submenu. A chosen colour is stored
 * here and written to the row's property. Library actions go to the set's owner, after a colour
 * selector or a confirmation has run. Both the menu and the selector are shown through
 * CUserQuestions and return only once closed, so the component may be deleted meanwhile. For that
 * reason, each path that waits on them checks a SafePointer before it touches members.
 */
#include "framework/ColorEditorComponent.h"

#include "framework/CColorPropertyComponent.h"
#include "framework/CUserQuestions.h"

#include <juce_gui_extra/juce_gui_extra.h>

const char* const ColorEditorComponent::libraryMenuText = "Color library";
const char* const ColorEditorComponent::addText = "Add...";
const char* const ColorEditorComponent::editText = "Edit current...";
const char* const ColorEditorComponent::deleteText = "Delete current...";
const char* const ColorEditorComponent::deleteAllText = "Delete all...";
const char* const ColorEditorComponent::resetText = "Reset...";
const char* const ColorEditorComponent::deleteTitle = "Deleting colors...";
const char* const ColorEditorComponent::deleteQuestion = "Do you really want to delete this color?";
const char* const ColorEditorComponent::deleteAllTitle = "Deleting all colors...";
const char* const ColorEditorComponent::deleteAllQuestion = "Do you really want to delete all colors?";
const char* const ColorEditorComponent::resetTitle = "Resetting colors...";
const char* const ColorEditorComponent::resetQuestion = "Do you really want to reset colors?";

namespace
{
// The checkerboard is inset by this much on every side, so the grey fill shows as a border of this
// width around it.
constexpr int frameWidth = 2;
constexpr int checkSize = 10;
const juce::Colour frameColour (0xFF808080);
const juce::Colour lightCheckColour (0xFFDDDDDD);
constexpr float disabledTextOpacity = 0.3f;

// Used by getIdealSize to widen the item and by paint as the swatch's width, so the two always
// agree.
constexpr int menuSwatchWidth = 40;
// Used both for the selector's own size and for the size of the menu item that holds it, so the
// selector fills its item exactly.
constexpr int selectorWidth = 300;
constexpr int selectorHeight = 400;
constexpr int selectorEdgeGap = 4;
constexpr int selectorColourSpaceGap = 7;
} // namespace

//==============================================================================
ColorEditorComponent::ColorMenuCustomItem::ColorMenuCustomItem (juce::uint32 itemColour, bool isTicked)
    : juce::PopupMenu::CustomComponent (true),
      colour (itemColour),
      text (toHexText (itemColour)),
      ticked (isTicked)
{
}

void ColorEditorComponent::ColorMenuCustomItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // The size is first measured as for a plain text item without a tick, then widened to make
    // room for the swatch.
    getLookAndFeel().getIdealPopupMenuItemSize (text, false, 0, idealWidth, idealHeight);
    idealWidth += menuSwatchWidth;
}

void ColorEditorComponent::ColorMenuCustomItem::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // The left column is kept for the tick. For example, with h = 20 it gives x = 25, so the
    // swatch starts at 25 and the tick area is 21 wide.
    const int x = 5 * h / 4;
    const bool highlighted = isItemHighlighted();

    if (highlighted)
    {
        g.setColour (findColour (juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect (0, 1, w, h - 2);
    }

    g.setColour (juce::Colour (colour));
    g.fillRect (x, 4, menuSwatchWidth, h - 8);

    // A frame around it, so that white and near-white swatches show on the white menu.
    g.setColour (frameColour);
    g.drawRect (x - 1, 3, menuSwatchWidth + 2, h - 6, 1);

    g.setColour (findColour (highlighted ? juce::PopupMenu::highlightedTextColourId : juce::PopupMenu::textColourId));

    auto& defaultLookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    auto font = defaultLookAndFeel.getPopupMenuFont();

    // The font is capped at the item height divided by 1.3. For example, with h = 20 the font is
    // at most about 15.4 high.
    if (font.getHeight() > (float) h / 1.3f)
        font.setHeight ((float) h / 1.3f);

    g.setFont (font);
    // The text starts 4 pixels right of the swatch, at x + 44, and is w - 48 - x wide, so its
    // right edge lands at w - 4.
    g.drawFittedText (text, x + menuSwatchWidth + 4, 0, w - 48 - x, h, juce::Justification::centredLeft, 1, 0.7f);

    if (ticked)
    {
        const auto tick = defaultLookAndFeel.getTickShape (1.0f);
        // This is a box as tall as the font's ascent, centred vertically in the left column.
        const juce::Rectangle<float> area (2.0f, (float) h / 2.0f - 0.5f * font.getAscent(),
                                           (float) (x - 4), font.getAscent());
        g.fillPath (tick, tick.getTransformToScaleToFit (area, true));
    }
}

//==============================================================================
ColorEditorComponent::ColorEditorComponent (CColorPropertyComponent& rowProperty, CColorsSetOwner* setOwner,
                                            CColourSet* set)
    : property (rowProperty), owner (setOwner), colourSet (set)
{
}

ColorEditorComponent::~ColorEditorComponent() = default;

juce::String ColorEditorComponent::toHexText (juce::uint32 colour)
{
    const juce::Colour c (colour);
    // Alpha is dropped. For example, 0x80FF8000 becomes "FF8000".
    return juce::String::formatted ("%02X%02X%02X", c.getRed(), c.getGreen(), c.getBlue());
}

void ColorEditorComponent::setColour (juce::uint32 newColour)
{
    // This is called on every refresh of the row, so it repaints only when the colour actually
    // changed.
    if (newColour != colour)
    {
        colour = newColour;
        repaint();
    }
}

void ColorEditorComponent::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    const juce::Colour shown (colour);

    g.fillAll (frameColour);

    // A translucent colour shows the checks through it.
    g.fillCheckerBoard (juce::Rectangle<int> (frameWidth, frameWidth, w - 2 * frameWidth, h - 2 * frameWidth).toFloat(),
                        (float) checkSize, (float) checkSize,
                        lightCheckColour.overlaidWith (shown), juce::Colours::white.overlaidWith (shown));

    // The text contrasts with the colour as seen over white, so the hex text stays readable on any
    // swatch.
    g.setColour (juce::Colours::white.overlaidWith (shown).contrasting (1.0f));
    g.setFont (juce::Font (0.6f * (float) h, juce::Font::bold));

    if (! isEnabled())
        g.setOpacity (disabledTextOpacity);

    g.drawFittedText (toHexText (colour), frameWidth, 1, w - 2 * frameWidth, h - 1, juce::Justification::centred, 1, 0.7f);
}

void ColorEditorComponent::mouseDown (const juce::MouseEvent&)
{
    if (isEnabled())
        showMenu();
}

void ColorEditorComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    auto* selector = dynamic_cast<juce::ColourSelector*> (source);

    if (selector == nullptr)
        return;

    // Alpha is forced to opaque, so both the row's colour and the comparison below ignore any
    // alpha the selector holds.
    const auto newColour = selector->getCurrentColour().withAlpha ((juce::uint8) 0xFF).getARGB();

    // Repeated notifications for the same colour do not write the property again.
    if (newColour == colour)
        return;

    colour = newColour;
    property.setColor (newColour);
    repaint();
}

//==============================================================================
juce::PopupMenu ColorEditorComponent::createMenu (std::vector<juce::uint32>& listedColours) const
{
    // Delete and Delete all are offered only when the set holds two or more colours. Delete is
    // also refused when the current colour is the owner's default one.
    const bool severalColours = colourSet->size() >= 2;

    juce::PopupMenu library;
    library.addItem (addItemId, addText);
    library.addItem (editItemId, editText);
    library.addItem (deleteItemId, deleteText, severalColours && colour != owner->getDefaultColour (colourSet));
    library.addItem (deleteAllItemId, deleteAllText, severalColours);
    library.addItem (resetItemId, resetText);

    juce::PopupMenu menu;
    menu.addSubMenu (libraryMenuText, library, true);
    menu.addSeparator();

    // Colour items get ids 1, 2, 3 and so on, matching index id - 1 of listedColours. The library
    // ids start at 32001, so they stay clear of these.
    int itemId = 1;

    for (auto setColour : *colourSet)
    {
        // This records the colours in menu order at build time, so a result maps back to the
        // colour that was shown, whatever the set holds later.
        listedColours.push_back (setColour);
        menu.addCustomItem (itemId++, std::make_unique<ColorMenuCustomItem> (setColour, setColour == colour),
                            nullptr, toHexText (setColour));
    }

    return menu;
}

void ColorEditorComponent::showMenu()
{
    // A menu cannot be built without an owner and a set. Debug builds stop here, and release
    // builds do nothing.
    if (owner == nullptr || colourSet == nullptr)
    {
        jassertfalse;
        return;
    }

    std::vector<juce::uint32> listedColours;
    const auto menu = createMenu (listedColours);

    juce::Component::SafePointer<ColorEditorComponent> safeThis (this);
    // This returns the chosen item id, or 0 when the menu is dismissed without a choice.
    const int result = CUserQuestions::get().showPopupMenu (menu, juce::PopupMenu::Options()
                                                                      .withTargetComponent (this)
                                                                      .withMinimumWidth (getWidth()));

    // The row may have been rebuilt while the menu was showing.
    if (safeThis != nullptr)
        handleMenuResult (result, listedColours);
}

void ColorEditorComponent::handleMenuResult (int result, const std::vector<juce::uint32>& listedColours)
{
    switch (result)
    {
        // The menu was dismissed.
        case 0:
            return;

        case addItemId:
            // The selector's movements have already set colour, so the colour present when it
            // closes is the one added.
            if (runColourSelector())
                owner->addColour (colourSet, colour);
            return;

        case editItemId:
        {
            // This is captured before the selector runs, because changeListenerCallback overwrites
            // colour with each movement.
            const auto oldColour = colour;

            if (! runColourSelector() || colour == oldColour)
                return;

            // Only the elements that had the edited colour when the edit began take the new
            // one (the row's own element followed the selector already); elements whose
            // colour the selector passed through on the way keep theirs.
            owner->replaceColour (colourSet, oldColour, colour);
            // Elements are moved first and only then is the old entry replaced, so no element is
            // left on a colour the set no longer lists.
            owner->removeColour (colourSet, oldColour);
            owner->addColour (colourSet, colour);
            return;
        }

        case deleteItemId:
            if (confirm (deleteTitle, deleteQuestion))
            {
                owner->removeColour (colourSet, colour);
                // The row may have been repainted by the removal, so it is re-read and written
                // back.
                takeColourFromRow();
            }
            return;

        case deleteAllItemId:
            if (confirm (deleteAllTitle, deleteAllQuestion))
            {
                owner->removeAllColours (colourSet);
                takeColourFromRow();
            }
            return;

        case resetItemId:
            if (confirm (resetTitle, resetQuestion))
            {
                owner->resetColourSet (colourSet);
                takeColourFromRow();
            }
            return;

        default:
            break;
    }

    // Any other id outside 1..size is ignored.
    if (result < 1 || result > (int) listedColours.size())
        return;

    const auto chosen = listedColours[(size_t) (result - 1)];

    if (chosen != colour)
    {
        colour = chosen;
        property.setColor (chosen);
        repaint();
    }
}

bool ColorEditorComponent::runColourSelector()
{
    juce::ColourSelector selector (juce::ColourSelector::showSliders | juce::ColourSelector::showColourspace,
                                   selectorEdgeGap, selectorColourSpaceGap);
    // Setting the colour without a notification keeps the initial colour from calling back and
    // rewriting the row.
    selector.setCurrentColour (juce::Colour (colour), juce::dontSendNotification);
    selector.setSize (selectorWidth, selectorHeight);
    selector.addChangeListener (this);

    juce::Component::SafePointer<ColorEditorComponent> safeThis (this);

    {
        juce::PopupMenu menu;
        menu.addCustomItem (selectorItemId, selector, selectorWidth, selectorHeight, false);
        // The menu's result is ignored. However the selector is closed, its last colour stands.
        CUserQuestions::get().showPopupMenu (menu, juce::PopupMenu::Options().withTargetComponent (this));
    }

    // Gone meanwhile: the selector's pending messages die with it, unread.
    if (safeThis == nullptr)
        return false;

    // A last movement whose message is still on its way counts as well.
    selector.dispatchPendingMessages();
    // The listener is removed before the selector, a local, is destroyed on return.
    selector.removeChangeListener (this);
    return true;
}

bool ColorEditorComponent::confirm (const char* title, const char* question)
{
    juce::Component::SafePointer<ColorEditorComponent> safeThis (this);
    const bool ok = CUserQuestions::get().askOkCancel (CUserQuestions::Icon::question, title, question);
    // The answer counts only if it is Ok and this component still exists.
    return ok && safeThis != nullptr;
}

void ColorEditorComponent::takeColourFromRow()
{
    // The colour is read from the property and written straight back, so the change is reported
    // even when the value is unchanged.
    colour = property.getColor();
    property.setColor (colour);
    repaint();
}
