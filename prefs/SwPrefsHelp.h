#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The read-only explanations at the top of the reference-bank and navigation pages. */
class SwPrefsHelp
{
public:
    /** Makes the editor a borderless, read-only, word-wrapped text in the pages' light grey,
        showing the application's help text of that index. */
    static void setUpHelpText (juce::TextEditor& editor, int helpTextIndex);

    /** The application's help text of that index; empty while the application has handed
        none down. */
    static juce::String getHelpText (int helpTextIndex);

    /** The application hands its help texts down at start-up and takes them back (null) at
        shutdown; it keeps owning them. */
    static void setHelpTexts (const juce::StringArray* texts);

    static constexpr float fontHeight = 16.0f;
};
