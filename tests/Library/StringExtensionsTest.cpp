/*
 * Checks placeholder replacement, both as a returned copy and in place, and the default text form
 * of doubles.
 */
#include "Library/StringExtensions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Replacement goes on behind the inserted text, so a replacement containing its own placeholder
// cannot loop forever. An empty search text matches nothing and leaves the input as it is.
TEST(StringExtensionsTest, ReplaceAllFillsEveryPlaceholderOnce) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    const Case cases[] = {
        {"{REP} of {REP}", "{REP}", "10", "10 of 10"},
        {"no placeholder", "{REP}", "10", "no placeholder"},
        // A replacement holding the placeholder is not searched again.
        {"a {X} b", "{X}", "{X}{X}", "a {X}{X} b"},
        {"{A}{A}", "{A}", "", ""},
        {"text", "", "x", "text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Library::StringExtensions::ReplaceAll(c.text, c.from, c.to), c.expected);
        std::string inPlace = c.text;
        Library::StringExtensions::ReplaceAllIn(inPlace, c.from, c.to);
        EXPECT_EQ(inPlace, c.expected);
    }
}

TEST(StringExtensionsTest, DefaultNumberTextIsTheShortestRoundTripForm) {
    struct Case {
        double value;
        const char* expected;
    };
    // The cases bracket the switch to exponent form: 15 integer digits and 0.0001 are still
    // written out, while 1e15 and 0.00001 are not. The exponent carries a sign and at least two
    // digits, and 0.1 + 0.2 needs 17 digits to read back as the same double.
    const Case cases[] = {
        {0.0234, "0.0234"},
        {1234.5, "1234.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.0, "-2"},
        {0.0, "0"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e300, "1.5E+300"},
        {0.00001, "1E-05"},
        {0.0001, "0.0001"},
        {1e-7, "1E-07"},
        {1.0 / 0.0, "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(Library::StringExtensions::DefaultNumberText(c.value), c.expected);
    }
}

} // namespace
