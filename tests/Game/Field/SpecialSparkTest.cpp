/*
 * Checks how special sparks are added, strike obstacles and leave the field, working through the
 * controller that Field hands out. The fixture resumes a level with very tough obstacles; the
 * tests add sparks through Specials and, where a hit is needed, call Damage on an obstacle
 * directly instead of waiting for a collision. Time moves in two ways: StepSpawner and
 * UpdateBehaviours take an explicit time, while RunSeconds plays the game on for shrinking and
 * delayed removal. Env holds the state, the log and the installed services.
 */
#include "FieldFixture.h"
#include "Game/GameState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"

#include "Fakes/FakeServices.h"
#include "Game/Calculate.h"
#include "Game/DrillSpark.h"
#include "Game/OfflineController.h"
#include "Game/SpawnerSpark.h"
#include "Service/TimeController.h"

#include <cmath>

namespace FieldTests {
namespace {

using Game::SpecialSparkType;

class SpecialSparkTest : public FieldFixture {
protected:
    SpecialSparkTest() {
        Env.State().CurrentBalls = {1, 0, 0, 0, 0, 0};
        std::map<int, double> sites;
        for (const int site : RegularSites(2, 3)) {
            // Each site gets 1e12 hitpoints, so the few hits of a test hurt an obstacle without
            // destroying it.
            sites[site] = 1e12;
        }
        ResumeLevel(2, sites);
        Specials = Field->SpecialSparks();
    }

    Game::Obstacle& AnyObstacle() { return *Field->Obstacles()[0]; }
    float Now() const { return Service::TimeController::Instance().GetTime(); }

    // Not owned. It is fetched once in the constructor and still used after a test resumes another
    // level, so the controller has to outlive a second ResumeLevel.
    Game::SpecialSparkController* Specials = nullptr;
};

TEST_F(SpecialSparkTest, OnlyOneGhostSpawnerAndDrillAtATime) {
    for (const auto type : {SpecialSparkType::Ghost, SpecialSparkType::Spawner, SpecialSparkType::Drill}) {
        EXPECT_NE(Specials->AddSpecialSpark(type), nullptr);
        EXPECT_EQ(Specials->AddSpecialSpark(type), nullptr);
        EXPECT_TRUE(Specials->HasSpecialSpark(type));
    }
    EXPECT_TRUE(Env.Logged("no more than 1 per special spark type"));
    EXPECT_EQ(Specials->AddSpecialSpark(SpecialSparkType::None), nullptr);
    EXPECT_THROW(Specials->AddSpecialSpark(static_cast<SpecialSparkType>(7)), std::out_of_range);
    // Two requests for each of three types, one for None and one that throws make eight calls, but
    // just the three that returned a spark count as started.
    EXPECT_EQ(Env.State().GameStatistics->SpecialSparksStarted, 3);
}

TEST_F(SpecialSparkTest, AGhostHitsLikeASparkAboveTheHighestLevelAndPassesThroughWhatItDestroys) {
    Game::Ball& ghost = *Specials->AddSpecialSpark(SpecialSparkType::Ghost);
    Game::Obstacle& obstacle = AnyObstacle();
    const double before = obstacle.Hitpoints();
    obstacle.Damage(ghost, obstacle.SitePosition());
    EXPECT_DOUBLE_EQ(before - obstacle.Hitpoints(), Game::Calculate::BallDamage(-1, SpecialSparkType::Ghost, false));
    EXPECT_GT(Game::Calculate::BallDamage(-1, SpecialSparkType::Ghost, false),
              Game::Calculate::BallDamage(0, SpecialSparkType::None, false));
}

TEST_F(SpecialSparkTest, ASpawnerFiresAtOnceThenAfterMoreThanItsIntervalTurningAFullCircleInSixtyShots) {
    Game::Ball& spawnerBall = *Specials->AddSpecialSpark(SpecialSparkType::Spawner);
    auto* spawner = spawnerBall.GetGameObject().GetComponent<Game::SpawnerSpark>();
    ASSERT_NE(spawner, nullptr);

    spawner->StepSpawner(5.00f);
    EXPECT_EQ(spawner->SpawnCount(), 1);
    // The turret turns the way it fires.
    const Platform::Vec2 first = Specials->Sparks().back()->Velocity();
    // A cross product near zero allows the same or the opposite direction; the positive dot
    // product below rules out the opposite one.
    EXPECT_NEAR(spawnerBall.Up().x * first.y - spawnerBall.Up().y * first.x, 0.0f, 1e-4f);
    EXPECT_GT(spawnerBall.Up().x * first.x + spawnerBall.Up().y * first.y, 0.0f);
    spawner->StepSpawner(5.08f);
    EXPECT_EQ(spawner->SpawnCount(), 1);
    // No shot comes 0.08 after the first, but one comes by 0.10, so the interval lies between the
    // two. The loop below steps by 0.1, which is enough to fire on each step.
    spawner->StepSpawner(5.10f);
    EXPECT_EQ(spawner->SpawnCount(), 2);

    std::vector<Platform::Vec2> directions;
    for (int shot = 2; shot <= 62; ++shot) {
        spawner->StepSpawner(6.0f + 0.1f * static_cast<float>(shot));
        directions.push_back(Specials->Sparks().back()->Velocity());
    }
    // Shot 60 leaves the way shot 0 did; shot 2 and shot 62 are a full turn apart.
    EXPECT_NEAR(directions.front().x, directions.back().x, 1e-3f);
    EXPECT_NEAR(directions.front().y, directions.back().y, 1e-3f);
    const Platform::Vec2 a = directions[0];
    const Platform::Vec2 b = directions[1];
    // Dividing by both lengths leaves the cosine of the angle, so the speed of the shots does not
    // matter. Sixty steps to a full circle make 360 / 60 = 6 degrees.
    const float degrees =
        std::acos((a.x * b.x + a.y * b.y) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y))) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, 6.0f, 0.01f);
    // Two shots before the loop and 61 in it, numbered 2 to 62, give 63. No game time has run, so
    // none has gone yet.
    EXPECT_EQ(Specials->ActiveProjectiles(), 63);
}

TEST_F(SpecialSparkTest, AProjectileDealsOneHitAndShrinksAwayAndTheRestAreWithdrawnAtTheLevelEnd) {
    Game::Ball& hitting = *Specials->AddSpecialSpark(SpecialSparkType::SpawnerProjectile);
    Specials->AddSpecialSpark(SpecialSparkType::SpawnerProjectile);
    ASSERT_EQ(Specials->ActiveProjectiles(), 2);
    Field->Pause(); // the other projectile must not find an obstacle of its own meanwhile

    Game::Obstacle& obstacle = AnyObstacle();
    obstacle.Damage(hitting, obstacle.SitePosition());
    EXPECT_TRUE(hitting.IsDisappearing());
    RunSeconds(0.8);
    EXPECT_EQ(Specials->ActiveProjectiles(), 1);
    // Reading through the reference still works because the projectile went back to its pool
    // switched off instead of being destroyed.
    EXPECT_FALSE(hitting.GetGameObject().ActiveSelf());

    Specials->AddSpecialSpark(SpecialSparkType::Ghost);
    Specials->OnFinishLevel();
    EXPECT_EQ(Specials->ActiveProjectiles(), 0);
    EXPECT_TRUE(Specials->HasSpecialSpark(SpecialSparkType::Ghost));

    // Clearing the field hands projectiles back to their pool too, instead of destroying pooled objects.
    Specials->AddSpecialSpark(SpecialSparkType::SpawnerProjectile);
    Specials->ClearSparks();
    EXPECT_EQ(Specials->ActiveProjectiles(), 0);
    EXPECT_TRUE(Specials->Sparks().empty());
}

// The name becomes the suffix of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct DrillCase {
    bool speedUp;
    float interval;
    const char* name;
};

class DrillIntervals : public SpecialSparkTest, public testing::WithParamInterface<DrillCase> {};

TEST_P(DrillIntervals, ADrillSticksToItsTargetAndHitsAfterMoreThanTheDrillInterval) {
    Game::Ball& drill = *Specials->AddSpecialSpark(SpecialSparkType::Drill);
    Field->SetBashing(GetParam().speedUp);
    Game::Obstacle& obstacle = AnyObstacle();
    obstacle.Damage(drill, obstacle.SitePosition());
    // The strike that attaches the drill does damage itself, so the hitpoints are taken after it
    // and later loss comes from drilling alone.
    const double afterStrike = obstacle.Hitpoints();
    auto* behaviour = dynamic_cast<Game::DrillSpark*>(drill.SpecialBehaviour());
    ASSERT_NE(behaviour, nullptr);
    EXPECT_TRUE(behaviour->IsControllingMotion());
    EXPECT_FALSE(drill.IsSimulated());

    const float struck = Now();
    // The margins of 3% keep float rounding away from the limit. For 0.15 the two updates come
    // 0.1455 and 0.1545 after the strike: the first must do nothing, the second must hit. With the
    // speed-up the interval is about 0.0818.
    Specials->UpdateBehaviours(struck + GetParam().interval * 0.97f);
    EXPECT_DOUBLE_EQ(obstacle.Hitpoints(), afterStrike);
    Specials->UpdateBehaviours(struck + GetParam().interval * 1.03f);
    EXPECT_LT(obstacle.Hitpoints(), afterStrike);
}

INSTANTIATE_TEST_SUITE_P(Field, DrillIntervals,
                         testing::Values(DrillCase{false, 0.15f, "Plain"},
                                         DrillCase{true, 0.15f / 1.8333334f, "SpeedUpHeld"}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(SpecialSparkTest, ADrillLetsGoWhenItsTargetDiesOrWhenItIsTeleported) {
    const std::vector<int> sites = RegularSites(2, 2);
    ResumeLevel(2, {{sites[0], 1e12}, {sites[1], 10.0}});
    Game::Ball& drill = *Specials->AddSpecialSpark(SpecialSparkType::Drill);
    auto* behaviour = dynamic_cast<Game::DrillSpark*>(drill.SpecialBehaviour());
    ASSERT_NE(behaviour, nullptr);
    Game::Obstacle* weak = nullptr;
    Game::Obstacle* strong = nullptr;
    for (const auto& obstacle : Field->Obstacles()) {
        (obstacle->SiteIndex() == sites[1] ? weak : strong) = obstacle.get();
    }
    ASSERT_TRUE(weak != nullptr && strong != nullptr);

    weak->Damage(drill, weak->SitePosition()); // 7 of its 10
    ASSERT_TRUE(behaviour->IsControllingMotion());
    // One second ahead is well past the drill interval, so the drill hits again. That takes the
    // remaining 3 hitpoints, and the drill must let go within the same update.
    Specials->UpdateBehaviours(Now() + 1.0f);
    EXPECT_TRUE(weak->IsDead());
    EXPECT_FALSE(behaviour->IsControllingMotion());
    EXPECT_TRUE(drill.IsSimulated());

    strong->Damage(drill, strong->SitePosition());
    ASSERT_TRUE(behaviour->IsControllingMotion());
    // Setting a position from outside has to release the drill although its target is still alive.
    drill.SetPosition(Field->BallStartPosition());
    EXPECT_FALSE(behaviour->IsControllingMotion());
    EXPECT_TRUE(drill.IsSimulated());
}

TEST_F(SpecialSparkTest, DuringTheOfflineCalculationExpiringSparksGoAtOnce) {
    Fakes::FakeOfflineController offline;
    offline.Calculating = true;
    Env.Install(Game::OfflineController::Instance, &offline);
    const Platform::Ref<Game::Ball> ghost(Specials->AddSpecialSpark(SpecialSparkType::Ghost));
    Specials->RemoveSpecialSpark(SpecialSparkType::Ghost);
    EXPECT_FALSE(ghost.IsAlive());
    // Without the fake the sparks leave the normal way. It is a local object, so it also has to be
    // uninstalled before the test ends.
    Env.Install(Game::OfflineController::Instance, nullptr);

    const Platform::Ref<Game::Ball> drill(Specials->AddSpecialSpark(SpecialSparkType::Drill));
    Specials->RemoveSpecialSpark(SpecialSparkType::Drill);
    EXPECT_TRUE(drill->IsDisappearing());
    // The type is free again as soon as removal starts, though the object lives on while it
    // disappears: still there after 2.9 seconds, gone by 3.2.
    EXPECT_FALSE(Specials->HasSpecialSpark(SpecialSparkType::Drill));
    RunSeconds(2.9);
    EXPECT_TRUE(drill.IsAlive());
    RunSeconds(0.3);
    EXPECT_FALSE(drill.IsAlive());

    Specials->RemoveSpecialSpark(SpecialSparkType::Drill);
    EXPECT_TRUE(Env.Logged("is null?!?!?! shouldn't be?!"));
}

} // namespace
} // namespace FieldTests
