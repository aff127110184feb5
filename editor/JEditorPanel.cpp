/*
 * Builds and places the parts that every editor panel shares: a title label, the item list, the
 * property panel filling the space below it, and a column of seven command buttons. Subclasses add
 * their own buttons through makeButton or makeMoveButton, each with the panel as its listener.
 * They place those buttons in their own resized after calling this one. The editor is looked up
 * without being created, so panels and buttons can exist while it does not.
 */
#include "editor/JEditorPanel.h"

#include "editor/SwEditor.h"
#include "ui/SwLookAndFeel.h"
#include "ui/SwResources.h"

const char* const JEditorPanel::newText = "new";
const char* const JEditorPanel::duplicateText = "duplicate";
const char* const JEditorPanel::cutText = "cut";
const char* const JEditorPanel::copyText = "copy";
const char* const JEditorPanel::pasteText = "paste";
const char* const JEditorPanel::deleteText = "delete";
const char* const JEditorPanel::clearText = "clear";
const char* const JEditorPanel::moveUpIcon = "icons/move_up.svg";
const char* const JEditorPanel::moveDownIcon = "icons/move_dn.svg";

namespace
{
constexpr float titleFontHeight = 20.0f;
constexpr int titleX = 4;
constexpr int titleY = 2;
constexpr int titleHeight = 24;
constexpr int propertiesBottomMargin = 8;

// The button column from the top: two, a gap, three, a gap, two.
constexpr int newY = 4;
constexpr int duplicateY = 36;
constexpr int cutY = 79;
constexpr int copyY = 111;
constexpr int pasteY = 143;
constexpr int deleteY = 187;
constexpr int clearY = 219;
constexpr int moveButtonsGap = 42;

// Held, a move button repeats: first after 300 ms, then every 100 ms, speeding up to 20 ms.
constexpr int repeatDelayMs = 300;
constexpr int repeatIntervalMs = 100;
constexpr int repeatMinimumMs = 20;
} // namespace

JEditorPanel::JEditorPanel (const juce::String& title, int listKind, int listWidthToUse, int titleWidthToUse,
                            int buttonColumnX)
    : listWidth (listWidthToUse), titleWidth (titleWidthToUse), buttonX (buttonColumnX)
{
    // The component name is empty; the title is the label's text.
    titleLabel = std::make_unique<juce::Label> (juce::String(), title);
    titleLabel->setFont (juce::Font (titleFontHeight, juce::Font::bold));
    titleLabel->setJustificationType (juce::Justification::centredLeft);
    titleLabel->setEditable (false);
    titleLabel->setColour (juce::Label::textColourId, SwLookAndFeel::paletteDimText);
    addAndMakeVisible (*titleLabel);

    list = std::make_unique<SwEditorList> (listKind);
    addAndMakeVisible (*list);

    propertyPanel = std::make_unique<SwPropertyPanel>();
    addAndMakeVisible (*propertyPanel);

    newButton = makeButton (newText, false);
    duplicateButton = makeButton (duplicateText, false);
    // Of the seven column buttons, only cut, copy and paste take keyboard focus.
    cutButton = makeButton (cutText, true);
    copyButton = makeButton (copyText, true);
    pasteButton = makeButton (pasteText, true);
    deleteButton = makeButton (deleteText, false);
    clearButton = makeButton (clearText, false);

    // This is a starting size of 500 by 500; the content component sets the real bounds in its
    // resized.
    setSize (initialSize, initialSize);
}

JEditorPanel::~JEditorPanel() = default;

std::unique_ptr<juce::TextButton> JEditorPanel::makeButton (const juce::String& text, bool takesFocus)
{
    auto button = std::make_unique<juce::TextButton> (juce::String(), juce::String());
    button->setButtonText (text);
    button->addListener (this);
    // A button that takes no focus leaves the keyboard focus where it was when it is clicked.
    if (! takesFocus)
        button->setWantsKeyboardFocus (false);
    addAndMakeVisible (*button);
    return button;
}

std::unique_ptr<juce::DrawableButton> JEditorPanel::makeMoveButton (const char* iconPath)
{
    // ImageOnButtonBackground draws the icon over the normal button background.
    auto button = std::make_unique<juce::DrawableButton> (juce::String(), juce::DrawableButton::ImageOnButtonBackground);

    // The look-and-feel's cache keeps the icon; the button takes a copy. No disabled image of
    // its own: the button then draws the icon faded, so an arrow that does nothing looks it.
    if (auto* dark = SwLookAndFeel::getInstance (true))
        if (auto* icon = SwResources::getIcon (*dark, iconPath))
            button->setImages (icon);

    // A held button sends repeated clicks, so each repeat reaches buttonClicked and moves the item
    // one more place.
    button->setRepeatSpeed (repeatDelayMs, repeatIntervalMs, repeatMinimumMs);
    button->setWantsKeyboardFocus (false);
    button->addListener (this);
    addAndMakeVisible (*button);
    return button;
}

void JEditorPanel::placeMoveButtons (juce::Button& up, juce::Button& down)
{
    // Both buttons sit in the row at y 265; the down button starts 42 pixels to the right, leaving
    // 8 pixels between the two 34-pixel buttons.
    up.setBounds (buttonX, moveButtonsY, moveButtonWidth, buttonHeight);
    down.setBounds (buttonX + moveButtonsGap, moveButtonsY, moveButtonWidth, buttonHeight);
}

void JEditorPanel::resized()
{
    titleLabel->setBounds (titleX, titleY, titleWidth, titleHeight);
    list->setBounds (listX, listY, listWidth, listHeight);
    // The property panel spans the width less listX on each side and runs from propertiesY to 8
    // pixels above the bottom; at the content height of 638 that gives 638 - 305 - 8 = 325 pixels.
    propertyPanel->setBounds (listX, propertiesY, getWidth() - 2 * listX, getHeight() - propertiesY - propertiesBottomMargin);

    // Each panel supplies its own column x; the heights are shared by all panels.
    newButton->setBounds (buttonX, newY, buttonWidth, buttonHeight);
    duplicateButton->setBounds (buttonX, duplicateY, buttonWidth, buttonHeight);
    cutButton->setBounds (buttonX, cutY, buttonWidth, buttonHeight);
    copyButton->setBounds (buttonX, copyY, buttonWidth, buttonHeight);
    pasteButton->setBounds (buttonX, pasteY, buttonWidth, buttonHeight);
    deleteButton->setBounds (buttonX, deleteY, buttonWidth, buttonHeight);
    clearButton->setBounds (buttonX, clearY, buttonWidth, buttonHeight);
}

SwEditor* JEditorPanel::getEditor()
{
    // Only the editor's own run makes the editor; a click without one does nothing.
    return SwEditor::getInstance (false);
}
