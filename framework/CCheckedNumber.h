#pragma once

#include <juce_core/juce_core.h>

/** Whole numbers read from outside (documents, the preferences file): the whole text must be a
    decimal integer, optionally signed and surrounded by white space, and lie within the range
    its field can hold. Nothing wraps, nothing is cut to its low bits, and a text that is not a
    number is told apart from a number out of range. */
class CCheckedNumber
{
public:
    enum class Result
    {
        ok,
        notANumber,
        outOfRange
    };

    /** Sets value only when the result is ok. */
    static Result parse (juce::StringRef text, juce::int64 minimum, juce::int64 maximum, juce::int64& value);

    /** The same for an int field. */
    static Result parse (juce::StringRef text, int minimum, int maximum, int& value);
};
