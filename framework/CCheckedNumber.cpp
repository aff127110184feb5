#include "framework/CCheckedNumber.h"

CCheckedNumber::Result CCheckedNumber::parse (juce::StringRef text, juce::int64 minimum, juce::int64 maximum,
                                              juce::int64& value)
{
    auto p = text.text;
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    if (! juce::CharacterFunctions::isDigit (*p))
        return Result::notANumber;

    // Accumulated as a magnitude that stops growing once it is past any int64 range, so a
    // number of a thousand digits is still only "out of range", never an overflow.
    constexpr juce::uint64 beyond = (juce::uint64) 1 << 63;
    juce::uint64 magnitude = 0;
    bool tooLarge = false;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        const auto digit = (juce::uint64) (*p - '0');

        // Checked before it grows: ten times a magnitude near the limit no longer fits.
        if (! tooLarge && magnitude > (beyond - digit) / 10)
            tooLarge = true;

        if (! tooLarge)
            magnitude = magnitude * 10 + digit;

        ++p;
    }

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    if (! p.isEmpty())
        return Result::notANumber;

    if (tooLarge || (! negative && magnitude == beyond))
        return Result::outOfRange;

    const juce::int64 number = negative ? (juce::int64) (juce::uint64) (0 - magnitude) : (juce::int64) magnitude;
    if (number < minimum || number > maximum)
        return Result::outOfRange;

    value = number;
    return Result::ok;
}

CCheckedNumber::Result CCheckedNumber::parse (juce::StringRef text, int minimum, int maximum, int& value)
{
    juce::int64 wide = 0;
    const auto result = parse (text, (juce::int64) minimum, (juce::int64) maximum, wide);
    if (result == Result::ok)
        value = (int) wide;
    return result;
}
