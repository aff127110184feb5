/*
 * Gives the application one shared look-and-feel that sets the default control colours, keeps the
 * palette and the column-name prefixes, and redraws table headers, dialog backgrounds, file
 * choosers and property rows. Property rows are told apart by the id each one publishes under
 * propertyIdKey. Navigation rows get their own background, label and a label column half the row
 * wide. Rows whose id has a fixed label width get that width. Everything else falls back to JUCE's
 * V2 drawing. The constructor registers the instance and the destructor clears it, so getInstance
 * creates an object only when none is registered.
 */
#include "ui/SwLookAndFeel.h"

#include "engine/SwPropertyIds.h"

SwLookAndFeel* SwLookAndFeel::instance = nullptr;

const juce::Colour SwLookAndFeel::paletteBackground (0xFF333333);
const juce::Colour SwLookAndFeel::paletteRowBackground (0xFF3B3B3B);
const juce::Colour SwLookAndFeel::paletteDimText (0xFF808080);
const juce::Colour SwLookAndFeel::paletteSelection (0x9900FF00);
const juce::Colour SwLookAndFeel::paletteText (0xFFDDDDDD);
const juce::Colour SwLookAndFeel::paletteListText (0xFF606060);
const juce::Colour SwLookAndFeel::paletteListFarText (0xFF202020);
const juce::Colour SwLookAndFeel::paletteCurrentNumber (0xFF00FF00);
const juce::Colour SwLookAndFeel::paletteCurrentName (0xFFFFFFFF);
const juce::Colour SwLookAndFeel::paletteLearning (0xFF00FF00);
const juce::Colour SwLookAndFeel::paletteLearnt (0xFFFFFFFF);
const juce::Colour SwLookAndFeel::paletteNotLearnt (0x44FFFFFF);
const juce::Colour SwLookAndFeel::paletteTableSelection (0xFF00FF00);

const juce::Identifier SwLookAndFeel::propertyIdKey ("propertyId");

const char* const SwLookAndFeel::columnCentredPrefix = "_C_";
const char* const SwLookAndFeel::columnRightPrefix = "_R_";

namespace
{
// The file chooser's list and label, on the light face of its dialog.
const juce::Colour chooserListBackground (0xFFFFFFFF);
const juce::Colour chooserLabelText (0xFF000000);

/** The property id a row published; 0 for rows of other kinds. */
int propertyIdOf (const juce::PropertyComponent& row)
{
    // A row that never set the key reads as 0.
    return (int) row.getProperties().getWithDefault (SwLookAndFeel::propertyIdKey, 0);
}

/** The navigation page's rows, drawn here in the page's own style. */
bool isNavigationRow (int id)
{
    return SwPropertyIds::isNavigationId (id);
}

/** Width of the label area of the editor's rows by property id; 0 for ids handled elsewhere. */
int editorLabelWidth (int id)
{
    // Explicitly listed ids come first and the ranges below catch the rest. For example, id 7 or
    // id 30 gives 160, while id 44 or id 49 gives 0, so that row keeps JUCE's layout.
    switch (id)
    {
        case 1: case 2: case 11: case 50:
            return 66;
        case 3: case 4: case 12: case 13: case 14: case 15: case 16: case 17: case 51:
            return 100;
        case 5: case 52:
            return 44;
        default:
            break;
    }

    if ((id >= 6 && id <= 10) || (id >= 18 && id <= 43))
        return 160;

    return 0;
}
} // namespace

SwLookAndFeel::SwLookAndFeel()
{
    setColour (juce::Label::textColourId, juce::Colour (0xFFDDDDDD));
    setColour (juce::GroupComponent::outlineColourId, juce::Colour (0xFFDDDDDD));
    setColour (juce::GroupComponent::textColourId, juce::Colour (0xFFDDDDDD));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xFF707070));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xFFDDDDDD));
    setColour (juce::TextButton::buttonOnColourId, juce::Colours::lime);
    setColour (juce::TextButton::textColourOnId, juce::Colours::black);
    setColour (juce::ComboBox::buttonColourId, juce::Colour (0xFF707070));
    setColour (juce::ComboBox::textColourId, juce::Colours::white);
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xFFFFFFFF));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xFF444444));
    setColour (juce::ListBox::textColourId, juce::Colour (0xFFDDDDDD));
    setColour (juce::TextPropertyComponent::backgroundColourId, juce::Colour (0xFFDDDDDD));
    setColour (juce::DrawableButton::textColourId, juce::Colour (0xFF000000));
    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::DrawableButton::textColourOnId, juce::Colour (0xFFDDDDDD));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xFF333333));

    // A second construction replaces the pointer; the destructor clears it only while it still
    // points at that object.
    instance = this;
}

SwLookAndFeel::~SwLookAndFeel()
{
    releaseUses();

    if (instance == this)
        instance = nullptr;
}

SwLookAndFeel* SwLookAndFeel::getInstance (bool create)
{
    // The constructor stores the new object in instance, so the result of new is not kept here.
    if (instance == nullptr && create)
        new SwLookAndFeel();
    return instance;
}

void SwLookAndFeel::deleteInstance()
{
    // The destructor resets instance to null; when there is no instance this deletes null and does
    // nothing.
    delete instance;
}

//==============================================================================
void SwLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                juce::DirectoryContentsDisplayComponent* fileList,
                                                juce::FilePreviewComponent* preview, juce::ComboBox* currentPathBox,
                                                juce::TextEditor* filenameBox, juce::Button* goUpButton)
{
    // The list draws its names and sizes in JUCE's dark colours; the "file:" label sits on
    // the dialog's face beside the name box.
    if (auto* list = dynamic_cast<juce::Component*> (fileList))
        list->setColour (juce::ListBox::backgroundColourId, chooserListBackground);

    // Only Label objects that are direct children of the browser are recoloured; labels nested
    // deeper keep their colours.
    for (auto* child : browser.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            label->setColour (juce::Label::textColourId, chooserLabelText);

    CLookAndFeel::layoutFileBrowserComponent (browser, fileList, preview, currentPathBox, filenameBox, goUpButton);
}

//==============================================================================
void SwLookAndFeel::drawTableHeaderBackground (juce::Graphics& g, juce::TableHeaderComponent& header)
{
    // Only a one-pixel line along the bottom edge is painted; the rest of the header is left as it
    // is.
    g.setColour (juce::Colours::white);
    g.fillRect (0, header.getHeight() - 1, header.getWidth(), 1);
}

void SwLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent&, const juce::String& columnName,
                                           int, int width, int height, bool, bool, int)
{
    // Names with neither prefix stay top-left.
    auto justification = juce::Justification::topLeft;

    if (columnName.startsWith (columnCentredPrefix))
        justification = juce::Justification::centred;
    else if (columnName.startsWith (columnRightPrefix))
        justification = juce::Justification::topRight;

    // The font follows the header height, so a 20-pixel header gets a 14-pixel bold font; the text
    // is inset 4 pixels on each side.
    g.setFont (juce::Font (0.7f * (float) height, juce::Font::bold));
    g.setColour (paletteText);

    // The prefix goes whatever it is; a name shorter than it leaves nothing to show.
    g.drawText (columnName.substring (columnPrefixLength), 4, 0, std::max (0, width - 8), height,
                justification, true);
}

//==============================================================================
void SwLookAndFeel::drawPropertyComponentBackground (juce::Graphics& g, int width, int height,
                                                     juce::PropertyComponent& component)
{
    // Rows of other kinds keep the V2 background.
    if (! isNavigationRow (propertyIdOf (component)))
    {
        juce::LookAndFeel_V2::drawPropertyComponentBackground (g, width, height, component);
        return;
    }

    // The bottom pixel row stays unfilled: it separates the rows.
    g.setColour (paletteRowBackground);
    g.fillRect (0, 0, width, height - 1);
}

void SwLookAndFeel::drawPropertyComponentLabel (juce::Graphics& g, int width, int height,
                                                juce::PropertyComponent& component)
{
    if (! isNavigationRow (propertyIdOf (component)))
    {
        juce::LookAndFeel_V2::drawPropertyComponentLabel (g, width, height, component);
        return;
    }

    // Disabled navigation rows draw their label at 60% of the text colour's alpha.
    g.setColour (paletteText.withMultipliedAlpha (component.isEnabled() ? 1.0f : 0.6f));
    // Up to 24 pixels the font scales with the row, so a 20-pixel row gets 13; taller rows stay at
    // 15.6.
    g.setFont (height <= 24 ? 0.65f * (float) height : 15.6f);

    const auto r = getPropertyComponentContentPosition (component);
    // The label spans from x = 3 to 5 pixels short of the content area. On a 300-wide navigation
    // row with content at 150, it covers 145 pixels in at most two lines, squeezed to no less than
    // 70% width.
    g.drawFittedText (component.getName(), 3, r.getY(), r.getX() - 5, r.getHeight(),
                      juce::Justification::centredLeft, 2, 0.7f);
}

juce::Rectangle<int> SwLookAndFeel::getPropertyComponentContentPosition (juce::PropertyComponent& component)
{
    const int id = propertyIdOf (component);
    const int width = component.getWidth();

    // Navigation rows override this fixed width below, so their label column grows with the row.
    int labelWidth = editorLabelWidth (id);

    // With width 300 the label takes 150. Below 2 pixels the id's fixed width, usually 0, is kept.
    if (isNavigationRow (id) && width >= 2)
        labelWidth = width / 2;

    if (labelWidth == 0)
        return juce::LookAndFeel_V2::getPropertyComponentContentPosition (component);

    // Content starts right after the label and one pixel down, leaving one pixel on the right and
    // three below. With label 160, width 300 and height 25 this gives {160, 1, 139, 22}.
    return { labelWidth, 1, width - labelWidth - 1, component.getHeight() - 3 };
}

void SwLookAndFeel::fillDialogBackground (juce::Graphics& g)
{
    g.fillAll (paletteBackground);
}
