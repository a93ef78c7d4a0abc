/*
 * Checks which weighted entry a level theme hands out and which colour a gradient gives at a time.
 * ThemeWithWeights builds a theme whose entries carry different reds, GetGradient picks one, and
 * PickedEntry turns the red back into an entry index, so the tables can state plain indices. The
 * weighted cases vary the random draw, the alternating ones the site index. The gradient tests
 * call Evaluate directly, with blended, fixed and unsorted keys.
 */
#include "Game/Collectibles/LevelTheme.h"
#include "Game/Collectibles/Gradient.h"

#include <gtest/gtest.h>

#include <vector>

using Game::Collectibles::Gradient;
using Game::Collectibles::LevelTheme;
using Game::Collectibles::ObstacleGradientPickType;
using Game::Collectibles::WeightedColorThemeEntry;
using Platform::ColorF;

namespace {

// Entry i is told apart by its gradient's red channel, i / 10.
LevelTheme ThemeWithWeights(const std::vector<int>& weights, ObstacleGradientPickType pick) {
    LevelTheme::Definition d;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const float red = static_cast<float>(i) / 10.0f;
        // The single colour key sits at time 0, where PickedEntry evaluates, so the red comes back
        // without any blending.
        d.Entries.emplace_back(weights[i], Gradient({{0.0f, ColorF{red, 0, 0, 1}}}, {}));
    }
    d.ObstacleGradientPickType = pick;
    return LevelTheme(std::move(d));
}

// Returns -1 for a theme that gives no gradient. Adding 0.5 before the cast rounds to the nearest
// index: entry 3 has red 0.3, and 0.3 x 10 + 0.5 = 3.5 is cut to 3, even if the float product
// falls a little short of 3.
int PickedEntry(const LevelTheme& theme, float randomValue, int siteIndex) {
    const Gradient* gradient = theme.GetGradient(randomValue, siteIndex);
    return gradient == nullptr ? -1 : static_cast<int>(gradient->Evaluate(0.0f).r * 10.0f + 0.5f);
}

TEST(LevelThemeTest, WeightedPickWalksTheRunningWeights) {
    struct Case {
        std::vector<int> weights;
        float randomValue;
        int entry;
    };
    // In the last row the total is 3 and 0.67 x 3 = 2.01. That is beyond the running sum 2 of
    // entry 0, which the zero weight of entry 1 leaves unchanged, so entry 2 with sum 3 is picked.
    const Case cases[] = {
        {{1, 3}, 0.25f, 0},                                          // 4 x 0.25 = 1 <= 1
        {{1, 3}, 0.26f, 1},    {{1, 3}, 1.0f, 1}, {{1, 3}, 1.5f, 0}, // beyond every running sum: the first entry
        {{1, 3}, 0.0f, 0},     {{0, 0}, 0.7f, 0},                    // no weight at all: the first entry
        {{0, 2, 1}, 0.0f, 1}, // a zero weight is never drawn, not even by a draw of 0
        {{2, 0, 1}, 0.67f, 2},
    };
    for (const Case& c : cases) {
        const LevelTheme theme = ThemeWithWeights(c.weights, ObstacleGradientPickType::DefaultRandom);
        EXPECT_EQ(PickedEntry(theme, c.randomValue, 0), c.entry) << "r = " << c.randomValue;
    }
}

// Alternating ignores both the weights and the draw: entry 1 has weight 0 and still gets its turn,
// and the draw of 0.99 changes nothing.
TEST(LevelThemeTest, AlternatingPickCyclesBySiteIndex) {
    const LevelTheme theme = ThemeWithWeights({5, 0, 1}, ObstacleGradientPickType::Alternating);
    const int expected[] = {0, 1, 2, 0, 1, 2};
    for (int site = 0; site < 6; ++site) {
        EXPECT_EQ(PickedEntry(theme, 0.99f, site), expected[site]) << site;
    }
    // A negative site wraps round to the end of the list. The plain C++ remainder -1 % 3 is -1,
    // which would not be a valid index.
    EXPECT_EQ(PickedEntry(theme, 0.0f, -1), 2);
}

TEST(LevelThemeTest, ThemeWithoutEntriesHasNoGradient) {
    const LevelTheme theme;
    EXPECT_EQ(theme.GetGradient(0.5f, 3), nullptr);
    EXPECT_TRUE(theme.Gradients().empty());
}

TEST(GradientTest, EvaluatesBlendedAndFixedKeys) {
    const std::vector<Gradient::ColorKey> keys{
        {0.0f, ColorF{0, 0, 0, 1}}, {0.5f, ColorF{1, 0.5f, 0, 1}}, {1.0f, ColorF{1, 1, 1, 1}}};
    const std::vector<Gradient::AlphaKey> alphas{{0.0f, 0.0f}, {1.0f, 1.0f}};
    const Gradient blend(keys, alphas, Gradient::Mode::Blend);
    const Gradient fixed(keys, alphas, Gradient::Mode::Fixed);
    struct Case {
        const Gradient* gradient;
        float t;
        ColorF color;
    };
    // Blend at 0.25 is halfway between the colour keys at 0 and 0.5, hence red 0.5 and green 0.25,
    // while alpha runs on its own keys and gives 0.25. Fixed takes the first key at or after the
    // time: 0.25 and 0.5 both give the key at 0.5, and 0.51 already gives the last. Times outside
    // 0 to 1 take the end keys.
    const Case cases[] = {
        {&blend, 0.25f, {0.5f, 0.25f, 0.0f, 0.25f}}, {&blend, 0.75f, {1.0f, 0.75f, 0.5f, 0.75f}},
        {&blend, -3.0f, {0.0f, 0.0f, 0.0f, 0.0f}},   {&blend, 7.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
        {&fixed, 0.25f, {1.0f, 0.5f, 0.0f, 1.0f}},   {&fixed, 0.5f, {1.0f, 0.5f, 0.0f, 1.0f}},
        {&fixed, 0.51f, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const ColorF got = c.gradient->Evaluate(c.t);
        EXPECT_NEAR(got.r, c.color.r, 1e-6f) << c.t;
        EXPECT_NEAR(got.g, c.color.g, 1e-6f) << c.t;
        EXPECT_NEAR(got.b, c.color.b, 1e-6f) << c.t;
        EXPECT_NEAR(got.a, c.color.a, 1e-6f) << c.t;
    }
}

TEST(GradientTest, UnsortedKeysAreOrderedByTime) {
    // Without alpha keys the gradient is opaque, which the alpha of 1 below confirms.
    const Gradient g({{1.0f, ColorF{1, 1, 1, 1}}, {0.0f, ColorF{0, 0, 0, 1}}}, {});
    EXPECT_NEAR(g.Evaluate(0.25f).r, 0.25f, 1e-6f);
    EXPECT_EQ(g.Evaluate(0.25f).a, 1.0f);
}

} // namespace
