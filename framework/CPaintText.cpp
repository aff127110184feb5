#include "framework/CPaintText.h"

juce::String CPaintText::cut (const juce::String& text, int limit)
{
    // substring stops at the end given, and returns the text itself when it is shorter.
    return text.substring (0, juce::jmax (maxLength, limit));
}
