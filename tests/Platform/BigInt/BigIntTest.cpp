/*
 * Checks the three ways amounts get into a BigInt and out again: conversion from a double, strict
 * parsing of decimal text, and adding up. Results are compared as decimal text where the digits
 * matter, since that shows a lost or rounded digit at any size.
 */
#include "Platform/BigInt/BigInt.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

using Platform::BigInt;

namespace {

TEST(BigIntTest, DoublesAreTruncatedTowardZeroExactly) {
    struct Case {
        double value;
        const char* text;
    };
    // The large values sit where doubles get coarse. 2251799813685249.5 is 2^51 + 1.5, in the last
    // range that still has halves, and 9007199254740994 is 2^53 + 2, where doubles are 2 apart.
    // 1e20 no longer fits into 64 bits.
    const Case cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0"},
        {1.9, "1"},
        {-1.9, "-1"},
        {2251799813685249.5, "2251799813685249"},
        {9007199254740992.0, "9007199254740992"},
        {-9007199254740994.0, "-9007199254740994"},
        {1e20, "100000000000000000000"},
        {-1e20, "-100000000000000000000"},
        {DBL_MAX, "1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586327668781"
                  "7154045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586"
                  "8508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184"
                  "124858368"},
        {5e-324, "0"},
        // Not finite: nothing to add.
        {std::numeric_limits<double>::infinity(), "0"},
        {-std::numeric_limits<double>::infinity(), "0"},
        {std::nan(""), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Platform::ToString(Platform::FromDoubleTruncated(c.value)), c.text);
    }
}

TEST(BigIntTest, DecimalTextIsParsedStrictly) {
    struct Case {
        const char* text;
        std::optional<const char*> value;
    };
    const Case cases[] = {
        {"0", "0"},
        {"-0", "0"},
        {"007", "7"}, // leading zeros are decimal, not octal
        {"-5", "-5"},
        {"123456789012345678901234567890", "123456789012345678901234567890"},
        {"1000000000000000001", "1000000000000000001"},
        {"-2000000000000000000000000000000000007", "-2000000000000000000000000000000000007"},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"+5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"0x10", std::nullopt},
        {"1e5", std::nullopt},
        {"1.0", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<BigInt> parsed = Platform::ParseBigInt(c.text);
        // An ASSERT, because the text comparison below reads c.value and may do so only if both
        // sides hold a value.
        ASSERT_EQ(parsed.has_value(), c.value.has_value());
        if (parsed) {
            EXPECT_EQ(Platform::ToString(*parsed), *c.value);
        }
    }
}

TEST(BigIntTest, TotalsAddTruncatedFiniteAmounts) {
    BigInt total = Platform::FromDoubleTruncated(1e300);
    total += Platform::FromDoubleTruncated(1e300);
    total += Platform::FromDoubleTruncated(std::numeric_limits<double>::infinity());
    total += Platform::FromDoubleTruncated(2.75);
    // Infinity adds 0 and 2.75 adds 2. The expected sum starts from the same conversion because
    // the double 1e300 is not exactly a 1 with 300 zeros.
    EXPECT_EQ(total, Platform::FromDoubleTruncated(1e300) * 2 + 2);
}

} // namespace
