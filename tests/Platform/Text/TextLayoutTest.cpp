/*
 * Lays out short texts with the real system fonts and checks the resulting lines, glyphs and
 * sizes, with no window needed. Text runs through the rich text parser, then through
 * TextLayout::Build with the settings and a font library; the cache test enters through
 * TextLayoutCache instead. Expected widths are mostly measured from another layout, so the tests
 * do not depend on exact font metrics. The last tests check the font library itself, with missing
 * files and with the installed ones.
 */
#include "Platform/Text/TextLayout.h"
#include "Platform/Text/FontLibrary.h"
#include "Platform/Text/RichTextParser.h"
#include "Platform/Text/TextLayoutCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace Platform::Text;

LaidOutText Lay(const std::string& text, TextLayoutSettings settings = {}) {
    return TextLayout::Build(RichTextParser::Parse(text), settings, FontLibrary::Shared());
}

// A fatal failure in SetUp skips the test body, so missing fonts show up as the library's own
// error and not as a row of puzzling size mismatches.
class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(FontLibrary::Shared().IsUsable()) << FontLibrary::Shared().Error(); }
};

TEST_F(TextLayoutTest, MeasuresHeadlessAndScalesWithSize) {
    const LaidOutText small = Lay("Money 123", {.fontSize = 20.0f});
    const LaidOutText big = Lay("Money 123", {.fontSize = 40.0f});
    ASSERT_EQ(small.lines.size(), 1u);
    EXPECT_EQ(small.glyphs.size(), 8u) << "the space takes room but draws nothing";
    EXPECT_GT(small.width, 40.0f);
    // Twice the font size should give about twice the width; the tolerance allows for widths that
    // do not scale exactly.
    EXPECT_NEAR(big.width / small.width, 2.0f, 0.15f);
    EXPECT_GT(big.height, small.height);
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndShrinksAWordTooWideForTheLine) {
    // Measured unwrapped and used as the unit for the line widths below.
    const float word = Lay("Hello", {.fontSize = 30.0f}).width;
    // One and a half words: the first fits, the second has to wrap.
    TextLayoutSettings settings{.fontSize = 30.0f, .wrap = true, .width = word * 1.5f};
    const LaidOutText two = Lay("Hello Hello", settings);
    ASSERT_EQ(two.lines.size(), 2u);
    EXPECT_NEAR(two.lines[0].width, word, 0.5f) << "the trailing space is not part of the line";
    // Spaces yield no glyph, so "Hello" fills indices 0 to 4 and the second word starts at 5.
    EXPECT_FLOAT_EQ(two.glyphs[5].x, 0.0f) << "the second word starts its own line";
    EXPECT_EQ(two.glyphs[5].line, 1u);
    // Baselines grow downwards, so a later line has the larger value.
    EXPECT_GT(two.glyphs[5].baseline, two.glyphs[0].baseline);

    // A word wider than the line is never cut while a smaller size keeps it whole: the label shrinks, auto-sized
    // or not, and the other words keep breaking between words.
    struct Case {
        const char* text;
        bool autoSize;
    };
    for (const Case& c :
         {Case{"Hello", false}, Case{"Hello", true}, Case{"Hello Hello", false}, Case{"Hello Hello", true}}) {
        TextLayoutSettings narrow = settings;
        // Half the word's width at size 30, so the fitting size is near 15, between the two bounds
        // checked below.
        narrow.width = word * 0.5f;
        narrow.autoSize = c.autoSize;
        // Keeps auto-sizing from starting above the size that the plain cases use.
        narrow.maxSize = 30.0f;
        const LaidOutText shrunk = Lay(c.text, narrow);
        EXPECT_FALSE(shrunk.splitsWord) << c.text;
        EXPECT_LT(shrunk.fontSize, 30.0f) << c.text;
        EXPECT_GT(shrunk.fontSize, 10.0f) << c.text << ": no smaller than needed";
        EXPECT_LE(shrunk.width, narrow.width + 0.01f) << c.text;
        // Each word stays on one line: the glyphs of a word share their line.
        for (std::size_t i = 1; i < shrunk.glyphs.size(); ++i) {
            // Glyphs 0 and 5 start a word and may start a line; the others must share the line of
            // the glyph before them.
            if (i % 5 != 0) {
                EXPECT_EQ(shrunk.glyphs[i].line, shrunk.glyphs[i - 1].line) << c.text << " is cut at " << i;
            }
        }
    }
    // Below the smallest size there is no other way: the word is cut.
    settings.width = Lay("H", {.fontSize = 10.0f}).width * 2.0f;
    const LaidOutText cut = Lay("Hello", settings);
    EXPECT_TRUE(cut.splitsWord);
    EXPECT_GE(cut.lines.size(), 2u);
    // The text shrinks as far as it may before the word is cut.
    EXPECT_EQ(cut.fontSize, 10.0f);
    EXPECT_TRUE(cut.dependsOnWidth);
    // Without wrapping or a relative position the width setting has no effect on the result.
    EXPECT_FALSE(Lay("Hello").dependsOnWidth);
}

TEST_F(TextLayoutTest, SmallCapsSuperscriptAndSizeTags) {
    const LaidOutText caps = Lay("<smallcaps>Ab", {.fontSize = 40.0f});
    ASSERT_EQ(caps.glyphs.size(), 2u);
    EXPECT_EQ(caps.glyphs[1].character, U'B') << "lower case drawn as a capital";
    // The small capital is drawn at 0.8 of the size: 40 * 0.8 = 32. The letter typed as a capital
    // keeps the full 40.
    EXPECT_EQ(caps.glyphs[1].pixelSize, 32);
    EXPECT_EQ(caps.glyphs[0].pixelSize, 40);

    const LaidOutText sup = Lay("10<sup>6</sup>", {.fontSize = 40.0f});
    // Index 2 is the raised "6", after the "1" and "0".
    EXPECT_LT(sup.glyphs[2].pixelSize, 40);
    EXPECT_LT(sup.glyphs[2].baseline, sup.glyphs[0].baseline) << "raised above the baseline";

    const LaidOutText sized = Lay("a<size=50%>a</size><size=60>a", {.fontSize = 40.0f});
    // A percentage is taken from the base size, 50% of 40 = 20, while a bare number is the size
    // itself. The unclosed last tag holds to the end of the text.
    EXPECT_EQ(sized.glyphs[1].pixelSize, 20);
    EXPECT_EQ(sized.glyphs[2].pixelSize, 60);

    const LaidOutText positioned = Lay("a<pos=50%>b", {.fontSize = 20.0f, .width = 400.0f});
    // 50% of the 400 wide line. This ties the layout to the width although wrapping is not asked
    // for.
    EXPECT_FLOAT_EQ(positioned.glyphs[1].x, 200.0f);
    EXPECT_TRUE(positioned.dependsOnWidth);
}

// The face is chosen for each glyph, so Latin and Hangul mix in one text, and bold carries over to
// the fallback.
TEST_F(TextLayoutTest, HangulComesFromTheFallbackFont) {
    const LaidOutText text = Lay("A보상", {.fontSize = 30.0f});
    ASSERT_EQ(text.glyphs.size(), 3u);
    EXPECT_EQ(text.glyphs[0].face, FontFace::Regular);
    EXPECT_EQ(text.glyphs[1].face, FontFace::HangulRegular);
    EXPECT_GT(text.glyphs[1].advance, 10.0f);
    EXPECT_EQ(Lay("<b>보", {.fontSize = 30.0f}).glyphs[0].face, FontFace::HangulBold);
}

TEST_F(TextLayoutTest, AutoSizePicksTheLargestSizeThatFits) {
    TextLayoutSettings settings{
        .fontSize = 60.0f, .width = 200.0f, .autoSize = true, .minSize = 10.0f, .maxSize = 80.0f, .height = 100.0f};
    const LaidOutText fitted = Lay("A long caption", settings);
    EXPECT_LE(fitted.width, 200.0f);
    EXPECT_GT(fitted.fontSize, 10.0f);
    TextLayoutSettings bigger = settings;
    // Fixed at one size above the fitted one, to show that the search did not stop too early.
    bigger.autoSize = false;
    bigger.fontSize = fitted.fontSize + 1.0f;
    EXPECT_GT(Lay("A long caption", bigger).width, 200.0f) << "one size up would not fit";
    // Auto-sizing goes up to maxSize and is not held back by the fontSize of 60.
    EXPECT_EQ(Lay("ab", settings).fontSize, 80.0f) << "a short text takes the largest size";
}

TEST_F(TextLayoutTest, CacheLaysOutEachTextOnce) {
    TextLayoutCache cache;
    const TextLayoutSettings settings{.fontSize = 24.0f};
    const auto first = cache.Get("1,234 credits", TextMode::Rich, settings, FontLibrary::Shared());
    const auto again = cache.Get("1,234 credits", TextMode::Rich, settings, FontLibrary::Shared());
    // The second call must hand back the first result and not build an equal one, hence the count
    // of one build.
    EXPECT_EQ(first, again);
    EXPECT_EQ(cache.Builds(), 1u);
    // The mode is part of the key: the same characters in another mode are a new entry. With the
    // changed text below, the count goes from 1 to 3.
    cache.Get("1,234 credits", TextMode::Plain, settings, FontLibrary::Shared());
    cache.Get("1,235 credits", TextMode::Rich, settings, FontLibrary::Shared());
    EXPECT_EQ(cache.Builds(), 3u);
}

TEST(FontLibraryTest, MissingFontsAreNamedWithTheirPackage) {
    // Starts from the real paths and breaks three of them, one for each package named below.
    FontLibrary::Paths paths = FontLibrary::SystemPaths();
    paths[0] = "/nonexistent/DejaVuSans.ttf";
    paths[2] = "/nonexistent/DejaVuSans-Oblique.ttf";
    paths[4] = "/nonexistent/NanumGothic.ttf";
    FontLibrary fonts(paths);
    EXPECT_FALSE(fonts.IsUsable());
    // The error lists every missing file with its package, not just the first one it meets.
    EXPECT_NE(fonts.Error().find("/nonexistent/DejaVuSans.ttf (install fonts-dejavu-core)"), std::string::npos);
    EXPECT_NE(fonts.Error().find("/nonexistent/DejaVuSans-Oblique.ttf (install fonts-dejavu-extra)"),
              std::string::npos);
    EXPECT_NE(fonts.Error().find("fonts-nanum"), std::string::npos);
    // Building with an unusable library is allowed and gives an empty layout.
    const LaidOutText text = TextLayout::Build(RichTextParser::Parse("anything"), {}, fonts);
    EXPECT_TRUE(text.glyphs.empty()) << "no font, no glyphs, and no crash";
}

// Every face the game opens is on this machine: scripts/setup installs each package, and a start logs no missing
// font.
TEST(FontLibraryTest, EveryFaceTheGameOpensIsInstalled) {
    const FontLibrary fonts;
    EXPECT_TRUE(fonts.IsUsable());
    EXPECT_EQ(fonts.Error(), "");
}

} // namespace
