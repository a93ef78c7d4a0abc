/*
 * Pins how colours become rich-text tags and how their variants are derived. Channels are turned
 * into hex digits, the tag helpers wrap text with those digits, and the highlight colour comes
 * from a source installed process-wide, so the test that installs one must also remove it.
 */
#include "Library/ColorExtensions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Library::ColorExtensions;
using Platform::ColorF;

TEST(ColorExtensionsTest, ToHex) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        ColorF color;
        const char* hex;
    };
    const Case cases[] = {
        // 0.3 x 255 is 76.5 in float: halves round up, so blue is 4D and not 4C.
        {{0.95f, 0.4f, 0.3f, 1.0f}, "#F2664D"},
        {{0.0f, 0.0f, 0.0f, 0.0f}, "#000000"},
        {{1.0f, 1.0f, 1.0f, 0.5f}, "#FFFFFF"},
        {{0.5f, 0.25f, 1.0f / 255.0f, 1.0f}, "#804001"},
        // Out-of-range channels are clamped; NaN counts as 0.
        {{-1.0f, 2.0f, nan, 1.0f}, "#00FF00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ColorExtensions::ToHex(c.color), c.hex);
    }
}

TEST(ColorExtensionsTest, ColorTagsWrapTheTextAndDropAlpha) {
    EXPECT_EQ(ColorExtensions::Color("Safe full", ColorExtensions::WARNING_RED), "<color=#F2664D>Safe full</color>");
    EXPECT_EQ(ColorExtensions::Color("", ColorF{1.0f, 0.0f, 0.0f, 0.0f}), "<color=#FF0000></color>");
}

// The first check relies on no source being installed yet. While one is, its colour is asked for
// and its alpha of 0.7 is dropped: 0.2, 0.8 and 0.3 become 33, CC and 4D.
TEST(ColorExtensionsTest, HighlightUsesTheInstalledThemeColourElseWhite) {
    EXPECT_EQ(ColorExtensions::Highlight(" <b>*"), "<color=#FFFFFF> <b>*</color>");
    ColorExtensions::SetHighlightColorSource([] { return ColorF{0.2f, 0.8f, 0.3f, 0.7f}; });
    EXPECT_EQ(ColorExtensions::Highlight("12"), "<color=#33CC4D>12</color>");
    // Clearing the source restores white; left in place, it would colour highlights in later tests
    // of the same process.
    ColorExtensions::SetHighlightColorSource(nullptr);
    EXPECT_EQ(ColorExtensions::Highlight("12"), "<color=#FFFFFF>12</color>");
}

TEST(ColorExtensionsTest, AlphaAndGrayscaleVariants) {
    EXPECT_EQ(ColorExtensions::WithAlpha(ColorExtensions::WARNING_RED, 0.25f), (ColorF{0.95f, 0.4f, 0.3f, 0.25f}));
    const ColorF grey = ColorExtensions::ToGrayscale(ColorF{1.0f, 0.5f, 0.0f, 0.2f});
    // Blue is 0 and adds nothing, so the grey is 0.299 + 0.2935 = 0.5925. Alpha comes out as 1,
    // not the 0.2 passed in.
    const float expected = 0.299f + 0.587f * 0.5f;
    EXPECT_FLOAT_EQ(grey.r, expected);
    EXPECT_FLOAT_EQ(grey.g, expected);
    EXPECT_FLOAT_EQ(grey.b, expected);
    EXPECT_EQ(grey.a, 1.0f);
}

} // namespace
