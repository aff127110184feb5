/*
 * Builds a property-panel row around an editable label whose editors carry a length limit and a
 * character set. The label reports each committed edit to the row's textWasEdited, which calls the
 * virtual setText only when the text differs from the virtual getText. refresh goes the other way
 * and shows getText in the label silently.
 */
#include "framework/CTextPropertyComponent.h"

#include "framework/CPaintText.h"

CTextPropertyComponent::LabelComp::LabelComp (CTextPropertyComponent& rowOwner, int maximumChars,
                                              const juce::String& allowed, bool multiLine)
    : juce::Label (juce::String(), juce::String()),
      owner (rowOwner),
      maxChars (maximumChars),
      allowedChars (allowed),
      isMultiLine (multiLine)
{
    // Losing the focus keeps what was typed.
    setEditable (true, true, false);

    // The row has no parent yet: these are the look-and-feel's colours for text rows.
    setColour (juce::Label::backgroundColourId, owner.findColour (juce::TextPropertyComponent::backgroundColourId, false));
    setColour (juce::Label::outlineColourId, owner.findColour (juce::TextPropertyComponent::outlineColourId, false));
    setColour (juce::Label::textColourId, owner.findColour (juce::TextPropertyComponent::textColourId, false));
}

juce::TextEditor* CTextPropertyComponent::LabelComp::createEditorComponent()
{
    auto* created = juce::Label::createEditorComponent();
    // Label creates a fresh editor for each edit, so the restrictions are set on each one and hold
    // for typed and pasted text alike.
    created->setInputRestrictions (maxChars, allowedChars);

    if (isMultiLine)
    {
        // Return then adds a line instead of committing: the edit is committed when the editor
        // loses the focus, which the constructor keeps from discarding it.
        created->setMultiLine (true, true);
        created->setReturnKeyStartsNewLine (true);
    }

    return created;
}

void CTextPropertyComponent::LabelComp::textWasEdited()
{
    owner.textWasEdited();
}

//==============================================================================
CTextPropertyComponent::CTextPropertyComponent (const juce::String& propertyName, int maxChars,
                                                const juce::String& allowedChars, bool isMultiLine)
    : juce::PropertyComponent (propertyName, singleLineHeight)
{
    textEditor = std::make_unique<LabelComp> (*this, maxChars, allowedChars, isMultiLine);
    addAndMakeVisible (textEditor.get());

    if (isMultiLine)
    {
        textEditor->setJustificationType (juce::Justification::topLeft);
        // The row starts at singleLineHeight (25); a multi-line row asks for multiLineHeight
        // (100), and its text starts at the top left.
        setPreferredHeight (multiLineHeight);
    }
}

CTextPropertyComponent::~CTextPropertyComponent()
{
    // The label leaves the row here, before the unique_ptr member deletes it after this body.
    removeChildComponent (textEditor.get());
}

void CTextPropertyComponent::refresh()
{
    textEditor->setText (CPaintText::cut (getText(), textEditor->getMaxChars()), juce::dontSendNotification);
}

void CTextPropertyComponent::setText (const juce::String& newText)
{
    textEditor->setText (newText, juce::sendNotification);
}

juce::String CTextPropertyComponent::getText() const
{
    return textEditor->getText();
}

void CTextPropertyComponent::textWasEdited()
{
    // Nothing is written when the user commits the value the row already holds.
    const auto newText = textEditor->getText();

    // getText reaches a subclass's override here, so the comparison is with the stored value, not
    // with the label.
    if (newText != getText())
        setText (newText);
}
