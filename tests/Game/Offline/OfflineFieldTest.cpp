#include "Game/Field/FieldFixture.h"
#include "Game/GameState.h"

#include "Game/OfflineController.h"
#include "Game/OfflineGains.h"
#include "Model/LevelGeneration/LevelModel.h"

#include <gtest/gtest.h>

namespace {

using Model::LevelGeneration::LevelModel;

// Offline progress on the real field: the level the damage reached is built and started with the left-over
// damage on its obstacles. The new run's one spark deals 0.1 offline damage per second.
class OfflineFieldTest : public FieldTests::FieldFixture {
protected:
    OfflineFieldTest() {
        ResumeLevel(3, {});
        Field->StartLevel(3, nullptr, 0.0, true, false);
        Events.clear();
    }

    std::shared_ptr<Game::OfflineGains> ComeBackAfter(int64_t seconds) {
        Env.State().LastActiveTimestamp = Fakes::GameTestEnvironment::Now - seconds;
        return Game::OfflineController::Instance->Calculate(Env.State(), Fakes::GameTestEnvironment::Now);
    }
};

TEST_F(OfflineFieldTest, DamageWithinTheLevelIsTakenFromItsObstacles) {
    const double before = Env.State().CurrentLevelState.CurrentHitpoints();
    ASSERT_GT(before, 5.0);
    const auto gains = ComeBackAfter(50);
    ASSERT_NE(gains, nullptr);
    EXPECT_DOUBLE_EQ(gains->Damage, 5.0);
    EXPECT_EQ(Env.State().CurrentLevel, 3);
    EXPECT_NEAR(Env.State().CurrentLevelState.CurrentHitpoints(), before - 5.0, 1e-9);
    EXPECT_EQ(Count("LevelStarted"), 1);
}

TEST_F(OfflineFieldTest, DamageBeyondTheLevelStartsTheLevelItReached) {
    const double current = Env.State().CurrentLevelState.CurrentHitpoints();
    // The rest of level 3, all of level 4 and 20 points of level 5.
    const double damage = current + LevelModel::GetTotalHitpoints(4) + 20.0;
    const auto gains = ComeBackAfter(static_cast<int64_t>(damage * 10.0));
    ASSERT_NE(gains, nullptr);
    EXPECT_EQ(gains->LevelsProgressed, 2);
    EXPECT_EQ(Env.State().CurrentLevel, 5);
    const double left = Env.State().CurrentLevelState.CurrentHitpoints();
    // On a rebuilt level the start cell, whose obstacle the field leaves out, takes its share of the damage first.
    EXPECT_LT(left, LevelModel::GetTotalHitpoints(5));
    EXPECT_GE(left, LevelModel::GetTotalHitpoints(5) - 20.0);
    EXPECT_EQ(Field->Obstacles().size(), Env.State().CurrentLevelState.Sites.size());
    EXPECT_EQ(Count("LevelStarted"), 1);
}

} // namespace
