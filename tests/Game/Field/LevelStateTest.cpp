/*
 * Checks how a level's per-site hit points absorb one lump of damage without a field or sparks.
 * The fixture builds a small model and a matching state by hand, and the tests pass both to
 * ApplyOfflineDamage. They then compare the sites returned as destroyed with those still in
 * State.Sites. The state holds only site indices, so the model must be passed along to supply
 * positions, gifts and blockers.
 */
#include "Game/LevelState.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Reward.h"
#include "Model/LevelGeneration/LevelModel.h"

#include <gtest/gtest.h>

namespace FieldTests {
namespace {

// Sites 0..4 on a line at distances 0, 1, 2, 3 and 4 from the start cell (site 0); site 3 is the gift and site 4 a
// blocker. Sites 1 to 3 have 10 hit points each.
class LevelStateTest : public testing::Test {
protected:
    LevelStateTest() {
        for (int i = 0; i < 5; ++i) {
            Model::LevelGeneration::ObstacleModel obstacle;
            obstacle.Vector = {static_cast<float>(i) * 0.5f - 1.0f, 0.0f};
            obstacle.Hitpoints = i == 4 ? 0.0 : 10.0;
            obstacle.IsGift = i == 3;
            obstacle.IsBlocker = i == 4;
            Level.ObstacleModels.push_back(obstacle);
        }
        // The start site has an obstacle in the model but gets no entry in State.Sites, so it is
        // never expected among the destroyed sites.
        Level.FirstSiteIndex = 0;
        Level.FirstSitePosition = Level.ObstacleModels[0].Vector;
        // Listed farthest first, so the nearest-first order is the code's doing.
        State.Sites[4] = Game::ObstacleState{0.0};
        State.Sites[3] = Game::ObstacleState{10.0};
        State.Sites[2] = Game::ObstacleState{10.0};
        State.Sites[1] = Game::ObstacleState{10.0};
    }

    Fakes::GameTestEnvironment Env;
    Model::LevelGeneration::LevelModel Level;
    Game::LevelState State;
};

struct OfflineCase {
    double damage;
    std::vector<int> destroyed;
    std::map<int, double> left;
    // Damage left over once no damageable site remains: 50 dealt against 3 * 10 hit points leaves
    // 20.
    double unused;
    size_t gifts;
    const char* name;
};

class OfflineDamage : public LevelStateTest, public testing::WithParamInterface<OfflineCase> {};

TEST_P(OfflineDamage, OfflineDamageTakesTheNearestObstaclesFirst) {
    std::vector<std::shared_ptr<Game::Reward>> gifts;
    // No case expects -1, so a call that fails to write the value cannot pass.
    double unused = -1.0;
    const std::vector<int> destroyed = State.ApplyOfflineDamage(GetParam().damage, Level, &gifts, &unused);
    EXPECT_EQ(destroyed, GetParam().destroyed);
    // Comparing whole maps also proves that destroyed sites are erased, not kept at zero hit
    // points.
    std::map<int, double> left;
    for (const auto& [key, site] : State.Sites) {
        left[key] = site.Hitpoints;
    }
    EXPECT_EQ(left, GetParam().left);
    EXPECT_DOUBLE_EQ(unused, GetParam().unused);
    EXPECT_EQ(gifts.size(), GetParam().gifts);
}

INSTANTIATE_TEST_SUITE_P(
    Field, OfflineDamage,
    testing::Values(OfflineCase{0.0, {}, {{1, 10.0}, {2, 10.0}, {3, 10.0}, {4, 0.0}}, 0.0, 0, "None"},
                    OfflineCase{10.0, {1}, {{2, 10.0}, {3, 10.0}, {4, 0.0}}, 0.0, 0, "ExactlyOne"},
                    OfflineCase{15.0, {1}, {{2, 5.0}, {3, 10.0}, {4, 0.0}}, 0.0, 0, "OneAndAHalf"},
                    OfflineCase{50.0, {1, 2, 3}, {{4, 0.0}}, 20.0, 1, "MoreThanTheLevel"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LevelStateTest, SitesTheModelLacksAreFoundAndPassedOver) {
    EXPECT_TRUE(State.FitsModel(Level));
    // The model's sites end at index 4, so nothing describes site 9.
    State.Sites[9] = Game::ObstacleState{10.0};
    EXPECT_FALSE(State.FitsModel(Level));
    // Far more than the 30 hit points available, so site 9 survives by being skipped and not for
    // want of damage.
    const std::vector<int> destroyed = State.ApplyOfflineDamage(1000.0, Level, nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(State.Sites.count(9), 1U);
}

TEST_F(LevelStateTest, OnlyBlockersLeftMeansNothingCanBeDamaged) {
    EXPECT_TRUE(State.HasDamageableSite(Level));
    // Exactly the sum of sites 1 to 3, which leaves the blocker's entry with 0 hit points.
    State.ApplyOfflineDamage(30.0, Level, nullptr);
    EXPECT_FALSE(State.HasDamageableSite(Level));
    EXPECT_DOUBLE_EQ(State.CurrentHitpoints(), 0.0);
}

} // namespace
} // namespace FieldTests
