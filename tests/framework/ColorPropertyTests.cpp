/*
 * These tests check the colour row: a CColorPropertyComponent subclass bound to a fake owner of
 * one colour set, driven through ScriptedQuestions, which records each menu and question shown and
 * answers them from a script. FakeOwner applies the set's rules and logs every call it receives as
 * text, so tests can check both the effect and the order of calls. Row keeps its colour in element
 * 0 of the owner and records each write. Helpers read a shown menu's lines, find and move the
 * colour selector inside a menu, and render components to images for pixel checks. Each test
 * builds its questions, owner and row afresh, so calls and writes start empty.
 */
#include "framework/CColorPropertyComponent.h"
#include "support/ScriptedQuestions.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <gtest/gtest.h>

namespace
{
// All four are opaque; white is also the owner's default colour. The tests assume the set iterates
// in ascending value order, which gives blue, green, red, white.
constexpr juce::uint32 white = 0xFFFFFFFF, green = 0xFF00FF00, red = 0xFFFF0000, blue = 0xFF0000FF;

/** An owner of one colour set and of the elements painted from it, with the engine's rules:
    the default colour is never removed, and elements of a removed colour take the default. */
class FakeOwner : public CColorsSetOwner
{
public:
    // Restores the defaults, then sends every element whose colour the restored set no longer
    // holds to the default. For example, with defaults {blue, red, white}, an element painted
    // green becomes white.
    void resetColourSet (CColourSet* s) override
    {
        calls.add ("reset");
        *s = defaults;
        for (auto& e : elements)
            if (s->count (e) == 0)
                e = defaultColour;
    }

    // Ignores which set is asked about, because this owner has only one.
    juce::uint32 getDefaultColour (CColourSet*) override { return defaultColour; }

    // Logs the colour as six hex digits without alpha. Inserting a colour already present leaves
    // the set's size unchanged, as the adding test relies on.
    void addColour (CColourSet* s, juce::uint32 colour) override
    {
        calls.add ("add " + ColorEditorComponent::toHexText (colour));
        s->insert (colour);
    }

    // Only recolours elements and leaves the set alone. The tests expect the component to follow
    // it with a remove and an add.
    void replaceColour (CColourSet*, juce::uint32 oldColour, juce::uint32 newColour) override
    {
        calls.add ("replace " + ColorEditorComponent::toHexText (oldColour) + " " + ColorEditorComponent::toHexText (newColour));
        for (auto& e : elements)
            if (e == oldColour)
                e = newColour;
    }

    // The call is logged even when it is refused. The default colour stays in the set, and no
    // element changes in that case.
    void removeColour (CColourSet* s, juce::uint32 colour) override
    {
        calls.add ("remove " + ColorEditorComponent::toHexText (colour));
        if (colour == defaultColour)
            return;
        s->erase (colour);
        for (auto& e : elements)
            if (e == colour)
                e = defaultColour;
    }

    // Leaves only the default in the set and paints every element with it, whatever its colour
    // was.
    void removeAllColours (CColourSet* s) override
    {
        calls.add ("remove all");
        *s = { defaultColour };
        for (auto& e : elements)
            e = defaultColour;
    }

    juce::uint32 defaultColour = white;
    // The set that a reset restores, kept apart from the set being edited.
    CColourSet defaults { blue, green, red, white };
    // The set the row edits; its address is handed to the component in Row's constructor.
    CColourSet set { blue, green, red, white };

    /** Element 0 is the one the row edits. */
    std::vector<juce::uint32> elements { white, white, green, red };
    // One entry per owner call, in the order the component made them.
    juce::StringArray calls;
};

/** A row that edits element 0 of the owner, as the editor's rows edit the selected state. */
class Row : public CColorPropertyComponent
{
public:
    // The owner is passed both as the set's owner and, through its set, as the set edited.
    explicit Row (FakeOwner& o) : CColorPropertyComponent ("Color", &o, &o.set), owner (o)
    {
        setSize (300, 25);
        // Loads element 0's colour into the swatch, so the first menu ticks the right colour.
        refresh();
    }

    void setColor (juce::uint32 colour) override
    {
        owner.elements[0] = colour;
        // Every write is recorded, so a test can tell a single write from none or several.
        writes.push_back (colour);
    }

    juce::uint32 getColor() override { return owner.elements[0]; }

    // Exposes the editor so tests can open its menu, read its colour and render it.
    ColorEditorComponent& swatch() { return getEditor(); }

    FakeOwner& owner;
    std::vector<juce::uint32> writes;
};

struct MenuLine
{
    int id;
    bool enabled;
    bool ticked;
    // Zero for library items, which carry no swatch.
    juce::uint32 colour;
};

/** The library submenu's items, then the colour items, as the menu holds them. */
std::vector<MenuLine> linesOf (const juce::PopupMenu& menu)
{
    // Submenu items are appended where the submenu stands, custom colour items where they stand,
    // and any other item is skipped. The library lines come first only because the menu holds the
    // submenu first.
    std::vector<MenuLine> lines;

    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        auto& item = it.getItem();

        if (item.subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*item.subMenu, false); sub.next();)
                lines.push_back ({ sub.getItem().itemID, sub.getItem().isEnabled, sub.getItem().isTicked, 0 });

        if (auto* custom = dynamic_cast<ColorEditorComponent::ColorMenuCustomItem*> (item.customComponent.get()))
            lines.push_back ({ item.itemID, item.isEnabled, custom->ticked, custom->colour });
    }

    return lines;
}

/** The colour selector shown as the only item of the selector's menu. */
juce::ColourSelector* selectorIn (const juce::PopupMenu& menu)
{
    // Returns null when no item with that id has a component, or when its first child is not a
    // selector.
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().itemID == ColorEditorComponent::selectorItemId && it.getItem().customComponent != nullptr)
            return dynamic_cast<juce::ColourSelector*> (it.getItem().customComponent->getChildComponent (0));

    return nullptr;
}

/** Moves the open selector through the colours, one change message each, then closes it. */
ScriptedQuestions::MenuAnswer moveSelectorThrough (std::vector<juce::uint32> colours, std::function<void()> meanwhile = {})
{
    // Each colour is set silently, then broadcast synchronously. This way the row reacts to each
    // colour before the next one is set and before meanwhile runs. Returning 0 closes the menu
    // without picking an item.
    return [colours, meanwhile] (const juce::PopupMenu& menu) {
        auto* selector = selectorIn (menu);
        EXPECT_NE (nullptr, selector);

        if (selector != nullptr)
        {
            for (auto colour : colours)
            {
                // As a movement of the user: the selector takes the colour and broadcasts it.
                selector->setCurrentColour (juce::Colour (colour), juce::dontSendNotification);
                selector->sendSynchronousChangeMessage();

                if (meanwhile)
                    meanwhile();
            }
        }

        return 0;
    };
}

juce::Image render (juce::Component& component)
{
    // A transparent image of the component's size, so anything left unpainted stays clear.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

int countPixels (const juce::Image& image, juce::Colour colour)
{
    // Exact comparison, so antialiased edges of text are not counted.
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;
    return count;
}
} // namespace

TEST (ColorPropertyTest, TheMenuListsTheSetInOrderWithTheRowsColourTickedAndTheLibraryEnabledByTheRules)
{
    // deleteEnabled and deleteAllEnabled are the expected states of the third and fourth library
    // items.
    struct Case
    {
        const char* what;
        CColourSet set;
        juce::uint32 shown;
        bool deleteEnabled;
        bool deleteAllEnabled;
    };

    // A delete needs more than one colour and a colour other than the default. Delete-all needs
    // more than one colour. So {green} disables both, and white in the full set disables only
    // delete.
    const Case cases[] = {
        { "a colour of a full set", { blue, green, red, white }, green, true, true },
        { "the default colour", { blue, green, red, white }, white, false, true },
        { "a set of one colour", { green }, green, false, false },
        { "a set of two colours", { green, white }, green, true, true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScriptedQuestions questions;
        FakeOwner owner;
        owner.set = c.set;
        owner.elements[0] = c.shown;
        Row row (owner);

        row.swatch().showMenu();
        ASSERT_EQ (1u, questions.menus.size());
        const auto lines = linesOf (questions.menus[0]);
        // Five library items, plus one line per colour in the set.
        ASSERT_EQ (5 + c.set.size(), lines.size());

        const int libraryIds[] = { 32001, 32002, 32003, 32004, 32005 };
        const bool libraryEnabled[] = { true, true, c.deleteEnabled, c.deleteAllEnabled, true };

        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_EQ (libraryIds[i], lines[i].id);
            EXPECT_EQ (libraryEnabled[i], lines[i].enabled) << lines[i].id;
            EXPECT_FALSE (lines[i].ticked);
        }

        size_t i = 5;
        for (auto colour : c.set)
        {
            EXPECT_EQ ((int) i - 4, lines[i].id);
            EXPECT_EQ (colour, lines[i].colour);
            EXPECT_EQ (colour == c.shown, lines[i].ticked);
            ++i;
        }

        // No answer was scripted, so the menu was dismissed.
        EXPECT_TRUE (owner.calls.isEmpty()) << "dismissing the menu changes nothing";
        EXPECT_TRUE (row.writes.empty());
    }
}

TEST (ColorPropertyTest, ChoosingAColourWritesItOnceAndChoosingTheTickedOneNothing)
{
    ScriptedQuestions questions;
    FakeOwner owner;
    Row row (owner);

    questions.answerMenu (3); // blue, green, red, white: the third is red
    row.swatch().showMenu();
    EXPECT_EQ (std::vector<juce::uint32> { red }, row.writes);
    EXPECT_EQ (red, row.swatch().getColour());

    // Red is now ticked. Choosing it again must neither write nor call the owner.
    questions.answerMenu (3);
    row.swatch().showMenu();
    EXPECT_EQ (1u, row.writes.size()) << "the ticked colour again reports no change";
    EXPECT_TRUE (owner.calls.isEmpty());
}

TEST (ColorPropertyTest, EditingRecoloursOnlyTheElementsThatHadTheEditedColour)
{
    ScriptedQuestions questions;
    FakeOwner owner;
    // Elements 0 and 1 share white. Element 2 holds green, a colour the selector will pass through
    // on its way to blue.
    owner.elements = { white, white, green, red };
    Row row (owner);

    std::vector<juce::uint32> rowDuringTheEdit;
    questions.answerMenu (ColorEditorComponent::editItemId);
    // Opens the editor, then moves its selector to green and then blue, recording element 0 after
    // each step.
    questions.answerMenu (moveSelectorThrough ({ green, blue }, [&] { rowDuringTheEdit.push_back (owner.elements[0]); }));
    row.swatch().showMenu();

    EXPECT_EQ ((std::vector<juce::uint32> { green, blue }), rowDuringTheEdit) << "the row's element follows the selector live";
    EXPECT_EQ (blue, owner.elements[0]);
    EXPECT_EQ (blue, owner.elements[1]) << "an element of the edited colour takes the new one";
    // The replace goes straight from the start colour to the final one, so intermediate colours
    // recolour nothing.
    EXPECT_EQ (green, owner.elements[2]) << "an element whose colour the selector passed through keeps it";
    EXPECT_EQ (red, owner.elements[3]);
    // White is the default, so the owner refuses to remove it even though it was edited away.
    EXPECT_TRUE (owner.set.count (white) == 1) << "the default colour stays in the set";
    EXPECT_TRUE (owner.set.count (blue) == 1);
}

TEST (ColorPropertyTest, EditingANonDefaultColourMovesItInTheSet)
{
    ScriptedQuestions questions;
    FakeOwner owner;
    // Elements 0 and 3 are red; editing element 0's red must carry element 3 along.
    owner.elements = { red, white, green, red };
    Row row (owner);

    constexpr juce::uint32 plum = 0xFF8E4585;
    questions.answerMenu (ColorEditorComponent::editItemId);
    questions.answerMenu (moveSelectorThrough ({ green, plum }));
    row.swatch().showMenu();

    EXPECT_EQ ((std::vector<juce::uint32> { plum, white, green, plum }), owner.elements);
    EXPECT_EQ ((CColourSet { blue, green, white, plum }), owner.set);
    // Only the first and last colours appear in the calls; the green the selector passed through
    // leaves no trace.
    EXPECT_EQ (juce::StringArray ({ "replace FF0000 8E4585", "remove FF0000", "add 8E4585" }), owner.calls);
}

TEST (ColorPropertyTest, AddingPutsTheSelectorsLastColourIntoTheSet)
{
    ScriptedQuestions questions;
    FakeOwner owner;
    Row row (owner);

    questions.answerMenu (ColorEditorComponent::addItemId);
    // Closing the selector unmoved adds the row's current white, which is already present, so the
    // size stays 4.
    questions.answerMenu (0); // closed without moving
    row.swatch().showMenu();
    EXPECT_EQ (juce::StringArray ({ "add FFFFFF" }), owner.calls);
    EXPECT_EQ (4u, owner.set.size());

    constexpr juce::uint32 teal = 0xFF008080;
    questions.answerMenu (ColorEditorComponent::addItemId);
    // Only the selector's final colour, teal, is added, and the row takes it.
    questions.answerMenu (moveSelectorThrough ({ red, teal }));
    row.swatch().showMenu();
    EXPECT_EQ (juce::String ("add 008080"), owner.calls[1]);
    EXPECT_EQ (1u, owner.set.count (teal));
    EXPECT_EQ (teal, owner.elements[0]);
    EXPECT_EQ (white, owner.elements[1]) << "adding recolours nothing but the row's element";
}

TEST (ColorPropertyTest, TheLibraryChangesAskFirstAndTheRowTakesItsColourAgainAfterOk)
{
    struct Case
    {
        int itemId;
        const char* title;
        const char* question;
        const char* call;
    };

    const Case cases[] = {
        { ColorEditorComponent::deleteItemId, "Deleting colors...", "Do you really want to delete this color?", "remove 00FF00" },
        { ColorEditorComponent::deleteAllItemId, "Deleting all colors...", "Do you really want to delete all colors?", "remove all" },
        { ColorEditorComponent::resetItemId, "Resetting colors...", "Do you really want to reset colors?", "reset" },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.title);

        for (bool ok : { false, true })
        {
            ScriptedQuestions questions;
            FakeOwner owner;
            // With defaults {blue, red, white}, each of the three actions leaves green out of the
            // set. In every case element 0 ends up white.
            owner.elements = { green, green, red, blue };
            owner.defaults = { blue, red, white };
            Row row (owner);

            questions.answerMenu (c.itemId);
            questions.answer (ok);
            row.swatch().showMenu();

            // The menu is the first entry asked; the confirmation is the second.
            ASSERT_EQ (2u, questions.asked.size());
            EXPECT_EQ (juce::String ("okCancel"), questions.asked[1].kind);
            EXPECT_EQ (CUserQuestions::Icon::question, questions.asked[1].icon);
            EXPECT_EQ (juce::String (c.title), questions.asked[1].title);
            EXPECT_EQ (juce::String (c.question), questions.asked[1].message);

            // A cancelled confirmation must leave both the owner and the row untouched.
            if (! ok)
            {
                EXPECT_TRUE (owner.calls.isEmpty());
                EXPECT_TRUE (row.writes.empty());
                continue;
            }

            EXPECT_EQ (juce::StringArray ({ c.call }), owner.calls);
            EXPECT_EQ (white, owner.elements[0]) << "the owner repainted the row's element";
            // After the owner repaints element 0, the row writes the colour it now reads back
            // exactly once.
            EXPECT_EQ (std::vector<juce::uint32> { white }, row.writes) << "the row writes its colour again";
            EXPECT_EQ (white, row.swatch().getColour());
        }
    }
}

TEST (ColorPropertyTest, ADisabledRowIgnoresClicks)
{
    ScriptedQuestions questions;
    FakeOwner owner;
    Row row (owner);
    auto& swatch = row.swatch();
    swatch.setBounds (0, 0, 100, 25);

    const auto now = juce::Time::getCurrentTime();
    // A left click at (5, 5) inside the swatch, delivered directly to mouseDown rather than
    // through a window.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &swatch, &swatch, now, { 5.0f, 5.0f }, now, 1, false);

    row.setEnabled (false);
    swatch.mouseDown (click);
    // Disabled, the click opens no menu and asks nothing.
    EXPECT_TRUE (questions.asked.empty());

    row.setEnabled (true);
    swatch.mouseDown (click);
    EXPECT_EQ (1u, questions.menus.size());
}

TEST (ColorPropertyTest, TheSwatchIsAFramedCheckerboardUnderTheColourWithItsTextInAContrastingColour)
{
    FakeOwner owner;
    owner.elements[0] = 0xFF7B68EE;
    Row row (owner);
    auto& swatch = row.swatch();
    swatch.setBounds (0, 0, 100, 25);

    EXPECT_EQ (juce::String ("7B68EE"), ColorEditorComponent::toHexText (0xFF7B68EE));
    // The alpha byte is dropped from the text, so 0x80E3E3E3 gives E3E3E3.
    EXPECT_EQ (juce::String ("E3E3E3"), ColorEditorComponent::toHexText (0x80E3E3E3));

    const auto opaque = render (swatch);
    // A grey frame covers the two outermost pixels on every side; the colour fills from (2, 2) to
    // (97, 22).
    EXPECT_EQ (juce::Colour (0xFF808080), opaque.getPixelAt (0, 0));
    EXPECT_EQ (juce::Colour (0xFF808080), opaque.getPixelAt (1, 12));
    EXPECT_EQ (juce::Colour (0xFF808080), opaque.getPixelAt (99, 24));
    EXPECT_EQ (juce::Colour (0xFF7B68EE), opaque.getPixelAt (2, 2));
    EXPECT_EQ (juce::Colour (0xFF7B68EE), opaque.getPixelAt (97, 22));
    EXPECT_GT (countPixels (opaque, juce::Colours::white), 20) << "white text on a dark colour";
    EXPECT_EQ (0, countPixels (opaque, juce::Colours::black));

    // A translucent colour shows the checks, light grey in the top-left corner.
    row.owner.elements[0] = 0x80FF0000;
    row.refresh();
    const auto translucent = render (swatch);
    const juce::Colour colour (0x80FF0000u);
    // The checks alternate between 2 and 12 pixels in each direction, with light grey at the
    // top-left and white beside it, each seen through the half-transparent red.
    EXPECT_EQ (juce::Colour (0xFFDDDDDD).overlaidWith (colour), translucent.getPixelAt (2, 2));
    EXPECT_EQ (juce::Colours::white.overlaidWith (colour), translucent.getPixelAt (12, 2));
    EXPECT_EQ (juce::Colours::white.overlaidWith (colour), translucent.getPixelAt (2, 12));
    EXPECT_EQ (juce::Colour (0xFFDDDDDD).overlaidWith (colour), translucent.getPixelAt (12, 12));

    // Disabled, the text is drawn at opacity 0.3: no pixel of it is pure white any more.
    row.owner.elements[0] = 0xFF7B68EE;
    row.refresh();
    row.setEnabled (false);
    const auto disabled = render (swatch);
    EXPECT_EQ (0, countPixels (disabled, juce::Colours::white));
    // Disabling dims only the text; the fill keeps its exact colour.
    EXPECT_EQ (juce::Colour (0xFF7B68EE), disabled.getPixelAt (2, 2));
}

TEST (ColorPropertyTest, AMenuLineShowsItsSwatchRightOfTheTickColumn)
{
    ColorEditorComponent::ColorMenuCustomItem item (0xFF1E90FF, true);
    item.setSize (200, 20);
    const auto image = render (item);

    // The swatch starts right of the tick column: for a 20-pixel-high item, 5 * 20 / 4 = 25. It
    // spans 40 pixels, so x = 25 to 64, and rows 4 to 15.
    const int x = 5 * 20 / 4;
    EXPECT_EQ (juce::Colour (0xFF1E90FF), image.getPixelAt (x, 4));
    EXPECT_EQ (juce::Colour (0xFF1E90FF), image.getPixelAt (x + 39, 20 - 5));
    EXPECT_NE (juce::Colour (0xFF1E90FF), image.getPixelAt (x + 40, 10));
    EXPECT_NE (juce::Colour (0xFF1E90FF), image.getPixelAt (x, 3));

    int width = 0, height = 0;
    // The item asks for the plain size of its hex text, plus 40 pixels of width for the swatch.
    item.getIdealSize (width, height);
    int plainWidth = 0, plainHeight = 0;
    item.getLookAndFeel().getIdealPopupMenuItemSize ("1E90FF", false, 0, plainWidth, plainHeight);
    EXPECT_EQ (plainWidth + 40, width);
    EXPECT_EQ (plainHeight, height);
}

TEST (ColorPropertyTest, EverySwatchOfTheMenuIsFramedSoThatWhiteShowsOnTheWhiteMenu)
{
    for (juce::uint32 colour : { 0xFFFFFFFFu, 0xFFFFFACDu, 0xFFFAFAD2u })
    {
        SCOPED_TRACE (ColorEditorComponent::toHexText (colour).toStdString());
        ColorEditorComponent::ColorMenuCustomItem item (colour, false);
        item.setSize (200, 20);

        juce::Image image (juce::Image::ARGB, 200, 20, true);
        {
            juce::Graphics g (image);
            // The background is painted white first, so a swatch without a frame would vanish into
            // it.
            g.fillAll (juce::Colours::white);
            item.paintEntireComponent (g, false);
        }

        // The swatch spans x .. x + 39 and rows 4 .. 15; its frame lies one pixel outside.
        const int x = 5 * 20 / 4;
        EXPECT_EQ (juce::Colour (colour), image.getPixelAt (x + 20, 10));
        // Each point lies one pixel outside the swatch: left, right, above and below. Each must be
        // darker than brightness 0.6.
        for (auto [fx, fy] : { std::pair (x - 1, 10), std::pair (x + 40, 10), std::pair (x + 20, 3), std::pair (x + 20, 16) })
            EXPECT_LT (image.getPixelAt (fx, fy).getBrightness(), 0.6f) << fx << ", " << fy;
    }
}
