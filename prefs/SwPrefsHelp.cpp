/*
 * Serves help texts through a file-local pointer to an array the application owns. setHelpTexts
 * swaps that pointer, getHelpText reads one entry from it, and setUpHelpText styles an editor and
 * fills it through getHelpText.
 */
#include "prefs/SwPrefsHelp.h"

#include "ui/SwLookAndFeel.h"

namespace
{
// Not owned; null until setHelpTexts is called and again after it is given null.
const juce::StringArray* helpTexts = nullptr;
}

void SwPrefsHelp::setHelpTexts (const juce::StringArray* texts)
{
    helpTexts = texts;
}

void SwPrefsHelp::setUpHelpText (juce::TextEditor& editor, int helpTextIndex)
{
    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (false);
    editor.setReadOnly (true);
    editor.setScrollbarsShown (false);
    editor.setCaretVisible (false);
    editor.setPopupMenuEnabled (false);
    // All four frame and fill colours are transparent, so only the text shows over the page.
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setFont (juce::Font (fontHeight, juce::Font::plain));
    editor.setColour (juce::TextEditor::textColourId, SwLookAndFeel::paletteText);
    // false sends no text-change message for this initial fill.
    editor.setText (getHelpText (helpTextIndex), false);
}

juce::String SwPrefsHelp::getHelpText (int helpTextIndex)
{
    // StringArray's operator[] yields an empty string for an index out of range, so a bad index
    // shows nothing rather than failing.
    return helpTexts != nullptr ? (*helpTexts)[helpTextIndex] : juce::String();
}
