/*
 * Checks the length and the character range of random printable strings, the empty string
 * included.
 */
#include "Platform/Crypto/RandomPrintable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomPrintableTest, DrawsEveryPrintableCharacterAndNothingElse) {
    EXPECT_EQ(Platform::RandomPrintable(0), std::string());
    const std::optional<std::string> key = Platform::RandomPrintable(32);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(key->size(), 32u);
    EXPECT_NE(Platform::RandomPrintable(32), key);

    // 20000 draws of 94 characters miss one with a chance of about 1e-90.
    const std::string many = Platform::RandomPrintable(20000).value_or("");
    ASSERT_EQ(many.size(), 20000u);
    const std::set<char> seen(many.begin(), many.end());
    // '!' is 33 and '~' is 126, which makes 126 - 33 + 1 = 94 characters. With both ends checked
    // below, the space at 32 is out.
    EXPECT_EQ(seen.size(), 94u);
    EXPECT_EQ(*seen.begin(), '!');
    EXPECT_EQ(*seen.rbegin(), '~');
}

} // namespace
