/*
 * Pins down the reward ceremony's geometry and rules through static functions alone, with no scene
 * or clock. Fixed positions cover the ordinary arrangement and the starter bundle's grid, and a
 * sweep over bundle sizes checks spacing and width. The remaining tests cover which purchases get
 * the grid and where each reward type flies.
 */
#include "UI/RewardCeremony/RewardCeremonyLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using UI::RewardCeremony::RewardCeremonyLayout;

TEST(RewardCeremonyLayoutTest, IconsSitWhereTheirCountAndTheStarterBundleSay) {
    // The count comes first here, but IconPosition takes the index first; both are ints, so
    // swapped arguments would still compile.
    struct Case {
        int n;
        bool starter;
        int k;
        Platform::Vec2 position;
    };
    const float r5 = 184.0f;
    // A fifth of a full turn, the angle between neighbours in a ring of five; with radius 184 the
    // second icon lands near (-175.0, 56.9).
    const float deg72 = 72.0f * 3.14159265f / 180.0f;
    // Offsets are from the centre with y upwards. Grid cells are 250 apart, so a row of four
    // starts at -1.5 * 250 = -375 and a row of three at -250. Three rows start at y = 250, two at
    // 125.
    const std::vector<Case> cases{
        {1, false, 0, {0.0f, 0.0f}},
        {2, false, 0, {-128.0f, 0.0f}},
        {2, false, 1, {128.0f, 0.0f}},
        {3, false, 0, {0.0f, 168.0f}},
        {5, false, 0, {0.0f, r5}},
        // counter-clockwise: the second icon of five is up and to the left
        {5, false, 1, {-r5 * std::sin(deg72), r5 * std::cos(deg72)}},
        // the starter bundle's grid: eleven in rows of four, four, three, each row centred
        {11, true, 0, {-375.0f, 250.0f}},
        {11, true, 3, {375.0f, 250.0f}},
        {11, true, 4, {-375.0f, 0.0f}},
        {11, true, 8, {-250.0f, -250.0f}},
        {11, true, 10, {250.0f, -250.0f}},
        {6, true, 0, {-250.0f, 125.0f}},
        {6, true, 5, {250.0f, -125.0f}},
        {3, true, 1, {0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        const Platform::Vec2 at = RewardCeremonyLayout::IconPosition(c.k, c.n, c.starter);
        const std::string where =
            "n=" + std::to_string(c.n) + " k=" + std::to_string(c.k) + (c.starter ? " starter" : "");
        // The tolerance absorbs float rounding in the sine and cosine.
        EXPECT_NEAR(at.x, c.position.x, 0.01f) << where;
        EXPECT_NEAR(at.y, c.position.y, 0.01f) << where;
    }
}

// However many rewards the bundle holds, no two of its icons (220 wide) touch, and all stay on the screen's width.
TEST(RewardCeremonyLayoutTest, TheStarterBundlesIconsNeverOverlapAndFitTheScreen) {
    constexpr float Icon = 220.0f;
    for (int n = 2; n <= 16; ++n) {
        for (int a = 0; a < n; ++a) {
            const Platform::Vec2 p = RewardCeremonyLayout::IconPosition(a, n, true);
            // Positions are icon centres, so half the width is added before comparing with half of
            // a 1080-wide screen. The widest row of four reaches 375 + 110 = 485; a fifth column
            // at the same spacing would reach 610.
            EXPECT_LE(std::abs(p.x) + Icon / 2.0f, 540.0f) << "n=" << n << " k=" << a;
            for (int b = a + 1; b < n; ++b) {
                const Platform::Vec2 q = RewardCeremonyLayout::IconPosition(b, n, true);
                // Squares are apart as soon as one axis separates them by a full icon width, so
                // neighbours in a row may share the same y.
                EXPECT_TRUE(std::abs(p.x - q.x) >= Icon || std::abs(p.y - q.y) >= Icon)
                    << "n=" << n << ": icons " << a << " and " << b;
            }
        }
    }
}

TEST(RewardCeremonyLayoutTest, OnlyTheStarterProductWithSeveralRewardsGetsTheStarterLayout) {
    EXPECT_TRUE(RewardCeremonyLayout::IsStarterBundle(RewardCeremonyLayout::StarterBundleProductId, 11));
    // The right product alone is not enough: a single reward keeps the ordinary layout.
    EXPECT_FALSE(RewardCeremonyLayout::IsStarterBundle(RewardCeremonyLayout::StarterBundleProductId, 1));
    EXPECT_FALSE(RewardCeremonyLayout::IsStarterBundle("com.kestrune9090.tumblor.1.xs", 11));
    EXPECT_FALSE(RewardCeremonyLayout::IsStarterBundle("", 11));
}

TEST(RewardCeremonyLayoutTest, EachRewardTypeFliesToItsHudPoint) {
    using Game::RewardType;
    using Target = RewardCeremonyLayout::LandingTarget;
    // Several types share a target, so the table lists every pairing it expects; a reward type
    // added later is not checked until it has a row here.
    const std::vector<std::pair<RewardType, Target>> cases{
        {RewardType::Cash, Target::MoneyText},
        {RewardType::Premium, Target::PremiumText},
        {RewardType::UnlockSafe, Target::PremiumText},
        {RewardType::BoostItem, Target::BoostsTab},
        {RewardType::SkillFragment, Target::VaultTab},
        {RewardType::LevelTheme, Target::VaultTab},
        {RewardType::PremiumPerkTicket, Target::VaultTab},
    };
    for (const auto& [type, target] : cases) {
        EXPECT_EQ(RewardCeremonyLayout::TargetFor(type), target) << Game::ToString(type);
    }
}

} // namespace
