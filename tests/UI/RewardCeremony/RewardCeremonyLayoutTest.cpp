/*
 * Checks the pure layout rules of the reward ceremony without building a scene: where each icon
 * sits for a given number of rewards, when the starter bundle layout applies, and which HUD point
 * a reward flies to. The cases are tables of inputs and expected results, so a new rule is covered
 * by adding a row.
 */
#include "UI/RewardCeremony/RewardCeremonyLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using UI::RewardCeremony::RewardCeremonyLayout;

TEST(RewardCeremonyLayoutTest, IconsSitWhereTheirCountAndTheStarterBundleSay) {
    struct Case {
        int n;
        bool starter;
        int k;
        Platform::Vec2 position;
    };
    // Five icons stand on a circle of radius 184, one every 72 degrees starting at the top. The
    // second is therefore expected at about (-175.0, 56.9).
    const float r5 = 184.0f;
    const float deg72 = 72.0f * 3.14159265f / 180.0f;
    // In the starter rows, icon 2 is the point (-200, 100) turned by -0.3490659 radians, which is
    // -20 degrees, giving about (-153.7, 162.4). From index 5 on the icons form the bottom row:
    // with eleven rewards it has six, 120 apart from -300 to 300, with heights switching between
    // -264 and -160.
    const std::vector<Case> cases{
        {1, false, 0, {0.0f, 0.0f}},
        {2, false, 0, {-128.0f, 0.0f}},
        {2, false, 1, {128.0f, 0.0f}},
        {3, false, 0, {0.0f, 168.0f}},
        {5, false, 0, {0.0f, r5}},
        // counter-clockwise: the second icon of five is up and to the left
        {5, false, 1, {-r5 * std::sin(deg72), r5 * std::cos(deg72)}},
        {11, true, 0, {0.0f, 240.0f}},
        {11, true, 1, {200.0f, 100.0f}},
        {11, true, 3, {-200.0f, 100.0f}},
        {11,
         true,
         2,
         {-200.0f * std::cos(-0.3490659f) - 100.0f * std::sin(-0.3490659f),
          -200.0f * std::sin(-0.3490659f) + 100.0f * std::cos(-0.3490659f)}},
        {11, true, 5, {-300.0f, -264.0f}},
        {11, true, 6, {-180.0f, -160.0f}},
        {11, true, 10, {300.0f, -160.0f}},
        // a single icon on the bottom row (six rewards) sits in the middle instead of at 0/0
        {6, true, 5, {0.0f, -264.0f}},
    };
    for (const Case& c : cases) {
        const Platform::Vec2 at = RewardCeremonyLayout::IconPosition(c.k, c.n, c.starter);
        const std::string where =
            "n=" + std::to_string(c.n) + " k=" + std::to_string(c.k) + (c.starter ? " starter" : "");
        EXPECT_NEAR(at.x, c.position.x, 0.01f) << where;
        EXPECT_NEAR(at.y, c.position.y, 0.01f) << where;
    }
}

// Both conditions are needed: the starter product with one reward falls back to the ordinary
// layout, and so does another product with eleven.
TEST(RewardCeremonyLayoutTest, OnlyTheStarterProductWithSeveralRewardsGetsTheStarterLayout) {
    EXPECT_TRUE(RewardCeremonyLayout::IsStarterBundle(RewardCeremonyLayout::StarterBundleProductId, 11));
    EXPECT_FALSE(RewardCeremonyLayout::IsStarterBundle(RewardCeremonyLayout::StarterBundleProductId, 1));
    EXPECT_FALSE(RewardCeremonyLayout::IsStarterBundle("com.kestrune9090.tumblor.1.xs", 11));
    EXPECT_FALSE(RewardCeremonyLayout::IsStarterBundle("", 11));
}

TEST(RewardCeremonyLayoutTest, EachRewardTypeFliesToItsHudPoint) {
    using Game::RewardType;
    using Target = RewardCeremonyLayout::LandingTarget;
    // Several types share a target: a safe unlock flies to the premium text, and fragments, themes
    // and perk tickets all end at the vault tab.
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
