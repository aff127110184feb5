/*
 * Checks CCheckedNumber::parse, which reads a decimal whole number, with an optional sign and
 * surrounding spaces, against an inclusive range. It reports ok, outOfRange or notANumber, and
 * writes the value only on ok. Numbers too large for 64 bits count as out of range, not as text
 * that is not a number.
 */
#include "framework/CCheckedNumber.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// value is compared only when result is ok.
struct NumberCase
{
    const char* text;
    juce::int64 minimum;
    juce::int64 maximum;
    CCheckedNumber::Result result;
    juce::int64 value;
};

using R = CCheckedNumber::Result;
constexpr juce::int64 int64Min = std::numeric_limits<juce::int64>::min();
constexpr juce::int64 int64Max = std::numeric_limits<juce::int64>::max();
} // namespace

TEST (CheckedNumber, ReadsWholeNumbersWithinTheirRangeOnly)
{
    // 4294967297 cut to 32 bits would be 1, and 18446744073709551616 cut to 64 bits would be 0,
    // both inside their ranges; both must still be refused.
    const NumberCase cases[] = {
        { "0", 0, 127, R::ok, 0 },
        { "127", 0, 127, R::ok, 127 },
        { " +42 ", 0, 127, R::ok, 42 },
        { "-1", -1, 65535, R::ok, -1 },
        { "128", 0, 127, R::outOfRange, 0 },
        { "256", 0, 127, R::outOfRange, 0 },
        { "-2147483648", -1000, 255, R::outOfRange, 0 },
        { "4294967297", 1, 16, R::outOfRange, 0 },
        { "99999999999999999999999999999999", 0, 127, R::outOfRange, 0 },
        // Twenty digits: ten times the magnitude of the first nineteen no longer fits 64 bits.
        { "18446744073709551616", 0, 127, R::outOfRange, 0 },
        { "92233720368547758080", int64Min, int64Max, R::outOfRange, 0 },
        { "-18446744073709551617", -1000, 255, R::outOfRange, 0 },
        { "9223372036854775807", int64Min, int64Max, R::ok, int64Max },
        { "9223372036854775808", int64Min, int64Max, R::outOfRange, 0 },
        { "-9223372036854775808", int64Min, int64Max, R::ok, int64Min },
        { "-9223372036854775809", int64Min, int64Max, R::outOfRange, 0 },
        { "x", 0, 127, R::notANumber, 0 },
        { "", 0, 127, R::notANumber, 0 },
        { "-", 0, 127, R::notANumber, 0 },
        { "12abc", 0, 127, R::notANumber, 0 },
        { "1 2", 0, 127, R::notANumber, 0 },
        { "0x10", 0, 127, R::notANumber, 0 },
    };

    for (const auto& c : cases)
    {
        // The sentinel 7777 shows whether a refused parse wrote anything.
        juce::int64 value = 7777;
        EXPECT_EQ (CCheckedNumber::parse (c.text, c.minimum, c.maximum, value), c.result) << c.text;
        EXPECT_EQ (value, c.result == R::ok ? c.value : 7777) << c.text;
    }
}

TEST (CheckedNumber, IntFieldsKeepTheirValueWhenRefused)
{
    int value = 5;
    // 2147483648 is one more than the int maximum, so the int field is refused and keeps 5; the
    // int minimum is then read exactly.
    EXPECT_EQ (CCheckedNumber::parse ("2147483648", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value),
               R::outOfRange);
    EXPECT_EQ (value, 5);
    EXPECT_EQ (CCheckedNumber::parse ("-2147483648", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value),
               R::ok);
    EXPECT_EQ (value, std::numeric_limits<int>::min());
}
