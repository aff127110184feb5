/*
 * Builds a modal dialog from a sequence of add calls and sizes it just before it runs. Each
 * element is registered under a prefixed key that maps to a running component ID, added to the
 * current content (the root or the open group) and placed by a relative rectangle. That rectangle
 * names the element above it, the parent's size and the content's markers. While elements are
 * added, the root's width markers are raised to the widest label, field, check box and button row
 * measured so far. layout then copies them to the groups, sizes the root, lays out each group and
 * lays out the root last.
 */
#include "framework/CSimpleDialog.h"

#include "framework/CLookAndFeel.h"

#include <limits>

const char* const CSimpleDialog::groupPrefix = "Grp_";
const char* const CSimpleDialog::labelPrefix = "Lbl_";
const char* const CSimpleDialog::textPrefix = "Txt_";
const char* const CSimpleDialog::comboPrefix = "Cmb_";
const char* const CSimpleDialog::checkBoxPrefix = "Chk_";
const char* const CSimpleDialog::staticTextPrefix = "Slt_";
const char* const CSimpleDialog::multilineTextPrefix = "Mlt_";
const char* const CSimpleDialog::buttonPrefix = "Btn_";
const char* const CSimpleDialog::hyperlinkPrefix = "Hlb_";
const char* const CSimpleDialog::componentPrefix = "Cmp_";
// Appended once per clash, so a third button named OK gets the key Btn_OKdup!dup!.
const char* const CSimpleDialog::duplicateMark = "dup!";

namespace
{
// The markers of a content, named in its elements' rectangles.
const char* const hMargin = "hMargin";
// hMargin is the inset on both sides of a content, and hIndent is the extra inset the root's own
// elements take once the root holds a group; the max markers collect measured widths on the root.
const char* const hGap = "hGap";
const char* const btnMinWidth = "btnMinWidth";
const char* const hIndent = "hIndent";
const char* const maxLabelWidth = "maxLabelWidth";
const char* const maxInputFieldsWidth = "maxInputFieldsWidth";
const char* const maxCheckBoxesWidth = "maxCheckBoxesWidth";
const char* const maxButtonsWidth = "maxButtonsWidth";
// fieldsHeight is the height of one element row and btnsHeight that of the bottom row;
// vSubGroupIndent leaves room above a group's first indented element and below its last.
const char* const vMargin = "vMargin";
const char* const vSubGroupIndent = "vSubGroupIndent";
const char* const fieldsHeight = "fieldsHeight";
const char* const btnsHeight = "btnsHeight";

/** Follows a group's component ID to name the root's marker that holds the group's height. */
const char* const groupHeightSuffix = "_groupHeight";

/** The height of a content without elements. */
constexpr int emptyContentHeight = 100;

// The length of every element prefix; the callbacks strip this many characters from a key to get
// back the element's name.
constexpr int prefixLength = 4;

// Checks each child in order and descends into any child that is a content before moving on, so
// elements inside groups are found from the root; null when no component carries the ID.
juce::Component* findChildById (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* content = dynamic_cast<CSimpleDialog::CONTENT*> (child))
            if (auto* found = findChildById (*content, id))
                return found;
    }

    return nullptr;
}

// A rectangle that names components or markers leaves a positioner on the component, which moves
// it again whenever they change.
void place (juce::Component& component, const juce::String& rectangle)
{
    juce::RelativeRectangle (rectangle).applyToComponent (component);
}
} // namespace

//==============================================================================
CSimpleDialog::CONTENT::CONTENT (CSimpleDialog& dialogOwner, bool root)
    : owner (dialogOwner), isRoot (root)
{
    // Start values in pixels; the max widths begin at 0 and are raised only on the root while
    // elements are added.
    const std::pair<const char*, double> horizontal[] = {
        { hMargin, 10 }, { hGap, 0 }, { btnMinWidth, 96 }, { hIndent, 0 },
        { maxLabelWidth, 0 }, { maxInputFieldsWidth, 0 }, { maxCheckBoxesWidth, 0 }, { maxButtonsWidth, 0 }
    };
    const std::pair<const char*, double> vertical[] = {
        { vMargin, 9 }, { vSubGroupIndent, 11 }, { fieldsHeight, 24 }, { btnsHeight, 27 }
    };

    // Each content holds its own copy of every marker, so the marker names in an element's
    // rectangle resolve in the content that element sits in.
    for (auto& [name, value] : horizontal)
        xMarkers.setMarker (name, juce::RelativeCoordinate (value));

    for (auto& [name, value] : vertical)
        yMarkers.setMarker (name, juce::RelativeCoordinate (value));
}

CSimpleDialog::CONTENT::~CONTENT()
{
    // No positioner may go on listening to a sibling or a marker list while they are deleted.
    for (auto* child : getChildren())
        juce::RelativeRectangle (juce::String()).applyToComponent (*child);

    // The add calls create elements with new and hand them to their content, which deletes them
    // here.
    deleteAllChildren();
}

// The relative coordinate system calls this to resolve marker names on either axis.
juce::MarkerList* CSimpleDialog::CONTENT::getMarkers (bool xAxis)
{
    return xAxis ? &xMarkers : &yMarkers;
}

void CSimpleDialog::CONTENT::visibilityChanged()
{
    juce::GroupComponent::visibilityChanged();

    if (! isRoot)
        return;

    // Only the root runs this pass, and it walks the whole registry, so combo boxes inside groups
    // also stop taking keyboard focus.
    for (auto& key : owner.registry.getAllKeys())
    {
        if (! key.startsWith (comboPrefix))
            continue;

        if (auto* combo = dynamic_cast<juce::ComboBox*> (owner.findElement (key)))
        {
            combo->setWantsKeyboardFocus (false);
            combo->setMouseClickGrabsKeyboardFocus (false);
        }
    }
}

void CSimpleDialog::CONTENT::paint (juce::Graphics& g)
{
    // A group draws only its outlined frame and caption; the root draws the stretched image if one
    // is set, else the framework background when that look and feel is in use, else nothing.
    if (! isRoot)
    {
        getLookAndFeel().drawGroupComponentOutline (g, getWidth(), getHeight(), getText(),
                                                    getTextLabelPosition(), *this);
        return;
    }

    if (image.isValid())
    {
        g.drawImage (image, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }

    if (auto* framework = dynamic_cast<CLookAndFeel*> (&getLookAndFeel()))
        framework->fillDialogBackground (g);
}

//==============================================================================
CSimpleDialog::CSimpleDialog (const juce::String& dialogTitle)
    : title (dialogTitle), labelFont (15.0f, juce::Font::plain)
{
    // The root is created first and stays at the front of contents; every use of contents.front()
    // relies on that, and currentContent starts there.
    contents.push_back (std::make_unique<CONTENT> (*this, true));
    currentContent = contents.front().get();
}

CSimpleDialog::~CSimpleDialog()
{
    // Groups are children of the root: they go first, so that the root does not delete them again.
    while (! contents.empty())
        contents.pop_back();
}

//==============================================================================
double CSimpleDialog::getMarkerValue (CONTENT& content, bool xAxis, const juce::String& name)
{
    auto* list = content.getMarkers (xAxis);

    // An unknown name reads as 0, so an unset marker counts as nothing; a known one is resolved
    // with the content as its coordinate context.
    if (auto* marker = list->getMarker (name))
        return list->getMarkerPosition (*marker, &content);

    return 0.0;
}

void CSimpleDialog::setMarkerValue (CONTENT& content, bool xAxis, const juce::String& name, double value)
{
    content.getMarkers (xAxis)->setMarker (name, juce::RelativeCoordinate (value));
}

void CSimpleDialog::raiseRootMarker (bool xAxis, const juce::String& name, double value)
{
    auto& root = *contents.front();

    // Only raises: with maxLabelWidth at 60, a label measuring 45 leaves it at 60, while one
    // measuring 80 sets 80.
    if (value > getMarkerValue (root, xAxis, name))
        setMarkerValue (root, xAxis, name, value);
}

void CSimpleDialog::setWidestComponent (int width)
{
    // One dialog-wide value that keeps the widest width of all calls; getContentWidth adds the
    // margins to it.
    widestComponent = juce::jmax (widestComponent, width);
}

//==============================================================================
juce::String CSimpleDialog::registerElement (juce::Component* component, const juce::String& prefix,
                                             const juce::String& name)
{
    auto key = prefix + name;
    // The caption is the name up to its first underscore, so the name Size_a shows Size, while the
    // key Txt_Size_a keeps the whole name.
    auto shown = name.upToFirstOccurrenceOf ("_", false, false);

    // duplicateMark goes on both key and caption until the key is free, so each key maps to
    // exactly one element.
    while (registry.containsKey (key))
    {
        key << duplicateMark;
        shown << duplicateMark;
    }

    // A running number: every element gets an ID of its own, whatever its name.
    const auto id = "c_" + juce::String (elementCount++);
    component->setComponentID (id);
    registry.set (key, id);

    return shown;
}

juce::String CSimpleDialog::getElementKey (juce::Component* component) const
{
    // A component without an ID was never registered and maps to no key.
    const auto id = component->getComponentID();

    if (id.isEmpty())
        return {};

    const auto& keys = registry.getAllKeys();
    const auto& values = registry.getAllValues();

    // A linear search from ID back to key; the IDs are running numbers, so at most one entry
    // matches.
    for (int i = 0; i < keys.size(); ++i)
        if (values[i] == id)
            return keys[i];

    return {};
}

juce::String CSimpleDialog::topTerm (bool indentedInGroup) const
{
    auto& content = *currentContent;

    // The first element of a content starts at vMargin, except an indented one in a group, which
    // starts at vMargin + vSubGroupIndent, 9 + 11 = 20 with the start values, clear of the
    // caption.
    if (content.lastElement == nullptr)
        return (! content.isRoot && indentedInGroup) ? "vMargin + vSubGroupIndent, " : "vMargin, ";

    // Any later element starts vMargin below the one stacked last, which is named by its component
    // ID.
    return content.lastElement->getComponentID() + ".bottom + vMargin, ";
}

void CSimpleDialog::stack (juce::Component* component, const juce::String& rectangle)
{
    // The component joins the content before its rectangle is applied, because the rectangle names
    // the parent and a sibling; lastElement changes only afterwards, so the rectangle still refers
    // to the element above.
    currentContent->addAndMakeVisible (component);
    place (*component, rectangle);
    currentContent->lastElement = component;
}

juce::Label* CSimpleDialog::placeLabel (const juce::String& name)
{
    auto* label = new juce::Label();
    const auto shown = registerElement (label, labelPrefix, name);
    label->setFont (labelFont);
    label->setJustificationType (juce::Justification::right);
    label->setText (shown, juce::dontSendNotification);

    // Labels form the left column, running from hIndent + hMargin across maxLabelWidth, one
    // fieldsHeight high.
    stack (label, "hIndent + hMargin, " + topTerm (true) + "left + maxLabelWidth, top + fieldsHeight");

    // The caption's width in the label font plus the label's left and right borders.
    raiseRootMarker (true, maxLabelWidth,
                     labelFont.getStringWidthFloat (shown) + label->getBorderSize().getLeftAndRight());
    return label;
}

//==============================================================================
void CSimpleDialog::addLabeledText (const juce::String& name, const juce::String& initialText)
{
    auto* label = placeLabel (name);
    const auto labelId = label->getComponentID();

    auto* field = new juce::TextEditor();
    registerElement (field, textPrefix, name);
    // The field runs from the label's right edge plus hGap to the content's inner right edge and
    // shares the label's top and bottom, so the pair forms one row.
    stack (field, labelId + ".right + hGap, " + labelId + ".top, parent.width - hMargin - hIndent, " + labelId + ".bottom");

    field->addListener (this);
    field->setColour (juce::TextEditor::outlineColourId, currentContent->findColour (juce::ComboBox::outlineColourId));
    field->setFont (labelFont);
    field->setText (initialText, true);
    field->moveCaretToEnd();
    // The registry's size after this field's registration grows with every element, so fields take
    // focus in the order added.
    field->setExplicitFocusOrder (registry.size());

    // The initial text's width plus fieldsHeight is the least width of the field column; a text
    // 100 wide gives 124.
    raiseRootMarker (true, maxInputFieldsWidth,
                     (int) (labelFont.getStringWidthFloat (initialText) + getMarkerValue (*currentContent, false, fieldsHeight)));
}

void CSimpleDialog::addLabeledCombo (const juce::String& name, const juce::StringArray& items)
{
    auto* label = placeLabel (name);
    const auto labelId = label->getComponentID();

    auto* combo = new juce::ComboBox();
    registerElement (combo, comboPrefix, name);
    stack (combo, labelId + ".right + hGap, " + labelId + ".top, parent.width - hMargin - hIndent, " + labelId + ".bottom");

    // Item IDs count from 1, and empty strings become separators that take no ID, so the items a,
    // "", b get the IDs 1 and 2.
    int itemId = 1;
    float widest = 0.0f;
    const auto font = combo->getLookAndFeel().getComboBoxFont (*combo);

    for (auto& item : items)
    {
        if (item.isEmpty())
        {
            combo->addSeparator();
            continue;
        }

        combo->addItem (item, itemId++);
        // Each item's width in the combo's font plus twice the combo's current height.
        widest = juce::jmax (widest, font.getStringWidthFloat (item) + 2.0f * (float) combo->getHeight());
    }

    // The first item is selected with an asynchronous notification, so comboBoxChanged and
    // onComboChanged run for it later, from the message loop.
    if (combo->getNumItems() > 0)
        combo->setSelectedItemIndex (0, juce::sendNotificationAsync);

    combo->addListener (this);
    combo->setWantsKeyboardFocus (false);
    combo->setExplicitFocusOrder (registry.size());

    raiseRootMarker (true, maxInputFieldsWidth, widest);
}

void CSimpleDialog::addCheckBox (const juce::String& name)
{
    auto* box = new juce::ToggleButton();
    const auto shown = registerElement (box, checkBoxPrefix, name);
    box->setButtonText (shown);
    box->setWantsKeyboardFocus (false);

    stack (box, "hIndent + hMargin, " + topTerm (true) + "parent.width - hMargin - hIndent, top + fieldsHeight");
    box->setExplicitFocusOrder (registry.size());

    // For a box 24 high, h is min(15, 18) = 15, so the marker gets 45 plus the caption's width in
    // a 15-high font.
    const float h = juce::jmin (15.0f, 0.75f * (float) box->getHeight());
    raiseRootMarker (true, maxCheckBoxesWidth, 3.0f * h + juce::Font (h).getStringWidthFloat (shown));
}

void CSimpleDialog::addStaticText (const juce::String& text, juce::Colour colour, const juce::Font& font,
                                   juce::Justification justification)
{
    auto* label = new juce::Label();
    registerElement (label, staticTextPrefix, text);
    label->setFont (font);
    label->setJustificationType (justification);
    label->setColour (juce::Label::textColourId, colour);
    label->setText (text, juce::dontSendNotification);

    // Static texts are not indented under a group's caption: a group's first one starts at
    // vMargin.
    stack (label, "hIndent + hMargin, " + topTerm (false) + "parent.width - hMargin - hIndent, top + fieldsHeight");
}

void CSimpleDialog::addMultilineText (const juce::String& text, juce::Colour colour, const juce::Font& font)
{
    auto* editor = new juce::TextEditor();
    registerElement (editor, multilineTextPrefix, text);
    editor->setReadOnly (true);
    editor->setMultiLine (true, true);
    editor->setCaretVisible (false);
    editor->setBorder (juce::BorderSize<int> (0));
    editor->setIndents (0, 0);
    editor->setScrollbarsShown (false);
    editor->setScrollBarThickness (editor->getLookAndFeel().getDefaultScrollbarWidth());
    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor->setColour (juce::TextEditor::textColourId, colour);
    editor->setFont (font);
    editor->setText (text, true);
    editor->setWantsKeyboardFocus (false);

    // The height is fixed by the layout pass, once the text's width is known.
    stack (editor, "hIndent + hMargin, " + topTerm (false) + "parent.width - hMargin - hIndent, top + fieldsHeight");
}

void CSimpleDialog::addComponent (juce::Component* component, bool fullWidth)
{
    if (component == nullptr)
        return;

    // The component's own name is its element name; the caption that registration returns is not
    // used.
    registerElement (component, componentPrefix, component->getName());
    component->setWantsKeyboardFocus (false);

    const auto width = component->getWidth();
    // The component's height at this moment becomes the fixed height of its rectangle.
    const auto height = juce::String (component->getHeight());

    if (fullWidth)
    {
        // A full-width component spans the whole content with no margins and sits directly against
        // the element above, or at the top, with no vMargin.
        const juce::String top = currentContent->lastElement != nullptr
                                     ? currentContent->lastElement->getComponentID() + ".bottom, "
                                     : "0, ";
        stack (component, "0, " + top + "parent.width, top + " + height);
        // Its width less both margins: a 300-wide component with hMargin 10 records 280, which
        // getContentWidth widens back to 300.
        setWidestComponent (width - (int) (2.0 * getMarkerValue (*currentContent, true, hMargin)));
    }
    else
    {
        stack (component, "hIndent + hMargin, " + topTerm (false) + "parent.width - hMargin - hIndent, top + " + height);
        setWidestComponent (width);
    }
}

void CSimpleDialog::addGroup (const juce::String& name)
{
    // Groups are one level deep: a group opened inside another closes that one first.
    if (! currentContent->isRoot)
        endGroup();

    auto group = std::make_unique<CONTENT> (*this, false);
    group->setText (registerElement (group.get(), groupPrefix, name));

    auto& parent = *currentContent;
    const auto id = group->getComponentID();
    // Groups cannot nest, so the parent here is always the root, where layoutContent later writes
    // this marker; the group's rectangle reads its height from the marker, which is 0 until then.
    setMarkerValue (parent, false, id + groupHeightSuffix, 0.0);

    const juce::String top = parent.lastElement != nullptr ? parent.lastElement->getComponentID() + ".bottom + vMargin, "
                                                           : "vMargin, ";
    parent.addAndMakeVisible (group.get());
    // The group spans the parent between its margins. With hMargin 10 in both, the root's own
    // elements then start at x 20, as do a group's elements at 10 + 10; earlier root elements move
    // too, since they name the marker.
    place (*group, "hMargin, " + top + "parent.width - hMargin, top + " + id + groupHeightSuffix);
    parent.lastElement = group.get();

    // The content's own elements line up with those inside its groups.
    setMarkerValue (parent, true, hIndent, getMarkerValue (*group, true, hMargin));

    // The new group becomes current; contents owns it, while the root only holds it as a child.
    currentContent = group.get();
    contents.push_back (std::move (group));
}

void CSimpleDialog::endGroup()
{
    // Always returns to the root; with no group open, it changes nothing.
    currentContent = contents.front().get();
}

void CSimpleDialog::setImage (const juce::Image& image)
{
    contents.front()->image = image;
    contents.front()->repaint();
}

//==============================================================================
void CSimpleDialog::addButton (const juce::String& name, int resultCode, const juce::KeyPress& key)
{
    auto& root = *contents.front();

    auto* button = new juce::TextButton();
    const auto shown = registerElement (button, buttonPrefix, name);
    button->setButtonText (shown);
    button->addListener (this);
    // The result code is stored as the button's command ID, with no command manager;
    // onButtonClicked reads it back to end the run.
    button->setCommandToTrigger (nullptr, resultCode, false);

    if (key.isValid())
        button->addShortcut (key);

    button->setWantsKeyboardFocus (false);

    // Measured in the font the button draws with at the row's height.
    const auto rowHeight = getMarkerValue (root, false, btnsHeight);
    // The font is 60% of the row height, at most 15: with btnsHeight 27 that is min(15, 16.2) =
    // 15.
    const juce::Font font ((float) juce::jmin (15.0, 0.6 * rowHeight), juce::Font::plain);
    // The caption's width plus the row height, at least btnMinWidth: a caption 50 wide gives 77,
    // which is raised to 96.
    const int width = (int) juce::jmax ((double) font.getStringWidthFloat (shown) + rowHeight,
                                        getMarkerValue (root, true, btnMinWidth));
    button->setSize (width, (int) rowHeight);

    // Only a Return or Escape key press equal to a plain one marks the default or cancel button; a
    // later button with the same key replaces the earlier one.
    if (key == juce::KeyPress (juce::KeyPress::returnKey))
        defaultButton = button;
    else if (key == juce::KeyPress (juce::KeyPress::escapeKey))
        cancelButton = button;

    placeInBottomRow (button, width);
}

void CSimpleDialog::addHyperlink (const juce::URL& url, juce::Colour colour, const juce::Font& font)
{
    const auto text = url.toString (false);

    auto* link = new juce::HyperlinkButton (text, url);
    registerElement (link, hyperlinkPrefix, text);
    link->setColour (juce::HyperlinkButton::textColourId, colour);
    link->setFont (font, false, juce::Justification::centred);
    // The link takes the row's height, then a width fitted to its text, which placeInBottomRow
    // uses.
    link->setSize (1, (int) getMarkerValue (*contents.front(), false, btnsHeight));
    link->changeWidthToFitText();
    link->setWantsKeyboardFocus (false);

    placeInBottomRow (link, link->getWidth());
}

void CSimpleDialog::placeInBottomRow (juce::Component* item, int width)
{
    // The bottom row is the root's, whatever content is current.
    auto& root = *contents.front();
    // The row grows leftwards: the first item aligns to the root's right edge, and each later one
    // to the left edge of the item before it, hMargin apart.
    const juce::String from = root.lastButton != nullptr ? root.lastButton->getComponentID() + ".left" : "parent.width";
    const juce::String w (width);

    root.addAndMakeVisible (item);
    place (*item, from + " - hMargin - " + w + ", parent.height - vMargin - btnsHeight, left + " + w + ", top + btnsHeight");
    root.lastButton = item;

    // Collects the row's widths and the gaps between them.
    const auto rowWidth = getMarkerValue (root, true, maxButtonsWidth);
    // maxButtonsWidth sums the items and the hMargin gaps between them: two 96-wide buttons give
    // 96, then 96 + 96 + 10 = 202.
    double total = (int) (rowWidth + width);

    if (rowWidth > 0)
        total = (int) (total + getMarkerValue (root, true, hMargin));

    raiseRootMarker (true, maxButtonsWidth, total);
}

//==============================================================================
juce::String CSimpleDialog::getText (const juce::String& name)
{
    // No element under that key, or one that is not a text editor, gives an empty string.
    if (auto* editor = dynamic_cast<juce::TextEditor*> (findElement (textPrefix + name)))
        return editor->getText();

    return {};
}

juce::ComboBox* CSimpleDialog::getComboBox (const juce::String& name)
{
    return dynamic_cast<juce::ComboBox*> (findElement (comboPrefix + name));
}

juce::ToggleButton* CSimpleDialog::getCheckBox (const juce::String& name)
{
    return dynamic_cast<juce::ToggleButton*> (findElement (checkBoxPrefix + name));
}

juce::Button* CSimpleDialog::getButton (const juce::String& name)
{
    return dynamic_cast<juce::Button*> (findElement (buttonPrefix + name));
}

CSimpleDialog::CONTENT* CSimpleDialog::getRootContent() const
{
    return contents.empty() ? nullptr : contents.front().get();
}

juce::Component* CSimpleDialog::findElement (const juce::String& key) const
{
    auto* root = getRootContent();
    // A key that was never registered gives an empty ID and so null.
    const auto id = registry.getValue (key, {});

    if (root == nullptr || id.isEmpty())
        return nullptr;

    return findChildById (*root, id);
}

//==============================================================================
void CSimpleDialog::buttonClicked (juce::Button* button)
{
    const auto key = getElementKey (button);

    // The prefix is stripped, so a button registered as Btn_OK reports OK; components with no
    // registered ID are ignored.
    if (key.isNotEmpty())
        onButtonClicked (key.substring (prefixLength));
}

void CSimpleDialog::comboBoxChanged (juce::ComboBox* combo)
{
    const auto key = getElementKey (combo);

    if (key.isNotEmpty())
        onComboChanged (key.substring (prefixLength));
}

void CSimpleDialog::onButtonClicked (const juce::String& name)
{
    // Finds the button again under its name and ends the modal run with the result code stored as
    // its command ID.
    if (auto* button = getButton (name))
        endModal (button->getCommandID());
}

void CSimpleDialog::onComboChanged (const juce::String&)
{
}

void CSimpleDialog::saveWindowState (const juce::String&)
{
}

juce::String CSimpleDialog::getWindowState()
{
    return {};
}

//==============================================================================
int CSimpleDialog::run (juce::LookAndFeel* lookAndFeel, juce::String* windowState)
{
    // Sizes are final only after layout, so it runs before the dialog is shown.
    layout();

    // A stored state is handed over before the run, and the current one is read back after it.
    if (windowState != nullptr && windowState->isNotEmpty())
        saveWindowState (*windowState);

    const int result = runModal (title, getRootContent(), false, false, lookAndFeel);

    if (windowState != nullptr)
        *windowState = getWindowState();

    return result;
}

int CSimpleDialog::getContentWidth (CONTENT& content)
{
    const auto twoMargins = (int) (2.0 * getMarkerValue (content, true, hMargin));

    // The image's width less both margins, since the margins are added back at the end.
    int widest = juce::jmax (0, (content.image.isValid() ? content.image.getWidth() : 0) - twoMargins);
    widest = juce::jmax (widest, (int) getMarkerValue (content, true, maxLabelWidth)
                                     + (int) getMarkerValue (content, true, maxInputFieldsWidth)
                                     + (int) getMarkerValue (content, true, hGap));
    widest = juce::jmax (widest, (int) getMarkerValue (content, true, maxCheckBoxesWidth));
    widest = juce::jmax (widest, (int) getMarkerValue (content, true, maxButtonsWidth));
    widest = juce::jmax (widest, widestComponent);

    // For example, labels 80 + fields 124 + gap 0 = 204 beats a 202-wide button row, giving 204 +
    // 2 × 10 = 224.
    return (int) (2.0 * getMarkerValue (content, true, hMargin) + widest);
}

int CSimpleDialog::getMaximumMultilineHeight() const
{
    // A text taller than half the screen scrolls, so that the buttons stay on the screen.
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return juce::jmax (emptyContentHeight, display->userArea.getHeight() / 2);

    // Without a primary display there is no cap.
    return std::numeric_limits<int>::max();
}

void CSimpleDialog::layout()
{
    auto& root = *contents.front();

    // All contents share one label column and one field column.
    for (size_t i = 1; i < contents.size(); ++i)
        for (auto* name : { maxLabelWidth, maxInputFieldsWidth, maxCheckBoxesWidth, maxButtonsWidth })
            setMarkerValue (*contents[i], true, name, getMarkerValue (root, true, name));

    // The root's width first: the groups' widths follow from it, and multi-line texts are
    // measured at the width they are finally shown in.
    const int width = getContentWidth (root);
    // Only the width is final here; the root's height is set by its own layoutContent.
    root.setSize (width, root.getHeight());

    // Groups go before the root: each group writes its height into a root marker that sets its
    // bottom, and the root's height is measured from its last element's bottom, which may be a
    // group.
    for (size_t i = 1; i < contents.size(); ++i)
        layoutContent (*contents[i], width);

    layoutContent (root, width);
}

void CSimpleDialog::layoutContent (CONTENT& content, int width)
{
    auto& root = *contents.front();

    // Multi-line texts take the height of their text as the editor lays it out at its own
    // width, so that no line is cut off; elements stacked below them move down.
    const auto& keys = registry.getAllKeys();
    const auto& ids = registry.getAllValues();
    const int maximumHeight = getMaximumMultilineHeight();

    for (int i = 0; i < keys.size(); ++i)
    {
        // The loop scans the whole registry but matches IDs only among this content's direct
        // children, so each content resizes only its own multi-line texts.
        if (! keys[i].startsWith (multilineTextPrefix))
            continue;

        for (auto* child : content.getChildren())
        {
            auto* editor = dynamic_cast<juce::TextEditor*> (child);

            if (editor == nullptr || child->getComponentID() != ids[i])
                continue;

            // The editor's text height at its current width plus its top and bottom border, which
            // addMultilineText set to 0.
            int height = editor->getBorder().getTopAndBottom() + editor->getTextHeight();

            // Above the cap, the height is clipped and scroll bars appear.
            if (height > maximumHeight)
            {
                height = maximumHeight;
                editor->setScrollbarsShown (true);
            }

            // The new rectangle keeps the editor's current top as a fixed number and changes only
            // the height; elements below name its bottom and so move down.
            place (*editor, "hIndent + hMargin, " + juce::String (editor->getY())
                                + ", parent.width - hMargin - hIndent, top + " + juce::String (height));
        }
    }

    // A content without elements is taken as emptyContentHeight, 100, high.
    int height = content.lastElement != nullptr ? content.lastElement->getBottom() : emptyContentHeight;

    if (content.isRoot)
    {
        // With buttons, the root adds the button row and a vMargin above and below it: a last
        // bottom of 150 gives 150 + 27 + 2 × 9 = 195.
        if (content.lastButton != nullptr)
            height = (int) (height + getMarkerValue (content, false, btnsHeight) + 2.0 * getMarkerValue (content, false, vMargin));

        height = juce::jmax (height, content.image.isValid() ? content.image.getHeight() : 0);
        content.setSize (width, height);
    }
    else
    {
        // A group adds vSubGroupIndent, 11 with the start value, below its last element and hands
        // the total to the root marker that sets its bottom.
        height = (int) (height + getMarkerValue (content, false, vSubGroupIndent));
        setMarkerValue (root, false, content.getComponentID() + groupHeightSuffix, height);
    }
}
