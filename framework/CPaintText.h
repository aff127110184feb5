#pragma once

#include <juce_core/juce_core.h>

/** A document's texts may be of any length (a name of millions of characters is a valid
    document), but a window shows a few lines of each at most, and laying a text out costs
    memory and time for every character. Whatever hands a document's text to a painter cuts it
    here first; the document keeps it whole. */
class CPaintText
{
public:
    /** More than any place in the windows shows of one text. */
    static constexpr int maxLength = 256;

    /** The text's first characters: no more than maxLength, or than limit when that is larger
        (a row that lets the user type longer texts shows them whole). The cut walks only the
        characters it keeps, whatever the text's length. */
    static juce::String cut (const juce::String& text, int limit = maxLength);
};
