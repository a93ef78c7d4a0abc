#include "FieldFixture.h"
#include "Game/Calculate.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace FieldTests {
namespace {

bool Finite(Platform::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Half an hour of game time with many sparks of every level, all three special sparks and speed-up held half the
// time: levels follow one another, and no spark ever leaves the field or turns into NaN.
TEST_F(FieldFixture, HalfAnHourOfPlayKeepsEverySparkOnTheFieldAndEveryNumberFinite) {
    Env.State().CurrentBalls = {9, 9, 6, 4, 2, 1};
    StartNewRun();
    auto& specials = *Field->SpecialSparks();
    specials.AddSpecialSpark(Game::SpecialSparkType::Ghost);
    specials.AddSpecialSpark(Game::SpecialSparkType::Spawner);
    specials.AddSpecialSpark(Game::SpecialSparkType::Drill);
    const int firstLevel = Env.State().CurrentLevel;

    const float limit = Game::FieldController::FieldHalfSize;
    for (int tenSeconds = 0; tenSeconds < 180; ++tenSeconds) {
        Field->SetBashing(tenSeconds % 2 == 0);
        RunSeconds(10.0);
        for (const auto& ball : Field->Balls()) {
            const Platform::Vec2 p = ball->Position();
            ASSERT_TRUE(Finite(p) && Finite(ball->Velocity())) << "after " << tenSeconds * 10 << " s";
            ASSERT_LT(std::abs(p.x), limit);
            ASSERT_LT(std::abs(p.y), limit);
        }
        for (const auto& spark : specials.Sparks()) {
            const Platform::Vec2 p = spark->Position();
            ASSERT_TRUE(Finite(p) && Finite(spark->Velocity()));
            ASSERT_LT(std::abs(p.x), limit);
            ASSERT_LT(std::abs(p.y), limit);
        }
        for (const auto& obstacle : Field->Obstacles()) {
            ASSERT_TRUE(std::isfinite(obstacle->Hitpoints()));
        }
        ASSERT_TRUE(std::isfinite(Env.State().UncollectedMoney));
    }
    EXPECT_GT(Env.State().CurrentLevel, firstLevel + 10);
    EXPECT_EQ(Field->Balls().size(), 31U);
}

// How far p lies outside a convex outline wound either way (negative inside).
float DistanceOutside(const std::vector<Platform::Vec2>& outline, Platform::Vec2 p) {
    float winding = 0.0f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Platform::Vec2 a = outline[i];
        const Platform::Vec2 b = outline[(i + 1) % outline.size()];
        winding += a.x * b.y - b.x * a.y;
    }
    const float side = winding < 0.0f ? -1.0f : 1.0f;
    float inside = -1e9f;
    float nearest = 1e9f;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Platform::Vec2 a = outline[i];
        const Platform::Vec2 e = outline[(i + 1) % outline.size()] - a;
        const float length = std::hypot(e.x, e.y);
        if (!(length > 0.0f)) {
            continue;
        }
        inside = std::max(inside, side * ((p.x - a.x) * e.y - (p.y - a.y) * e.x) / length);
        const float share = std::clamp(((p.x - a.x) * e.x + (p.y - a.y) * e.y) / (length * length), 0.0f, 1.0f);
        nearest = std::min(nearest, std::hypot(p.x - a.x - e.x * share, p.y - a.y - e.y * share));
    }
    return inside <= 0.0f ? inside : nearest;
}

// Ten minutes at the highest speeds a late run reaches (five levels of top speed, four of minimum speed, the whole
// permanent speed enhancement, the speed boost, the speed-up held) on crowded late levels that break and follow one
// another, with all three special sparks: after every fixed step no spark that moves lies even partly inside an
// obstacle, nor outside the field.
TEST_F(FieldFixture, AtTheHighestLateGameSpeedsNoSparkIsEverInsideAnObstacleOrOutsideTheField) {
    Upgrades.BallSpeedMax = std::pow(1.15f, 5.0f) * 1.25f;
    Upgrades.BallSpeedMin = std::pow(1.2f, 4.0f) * 1.25f;
    Boosts.BallSpeed = 1.5f;
    Env.State().CurrentBalls = {20, 15, 10, 8, 5, 2};
    Field->StartLevel(1931, nullptr, 0.0, true, false);
    // Eight hits of a merge-level-0 spark break an obstacle of the first level.
    Upgrades.BallDamage = Field->GetLevelModel().ObstacleMaxHitpoints /
                          (8.0 * Game::Calculate::BallDamage(0, Game::SpecialSparkType::None, false));
    auto& specials = *Field->SpecialSparks();
    specials.AddSpecialSpark(Game::SpecialSparkType::Ghost);
    specials.AddSpecialSpark(Game::SpecialSparkType::Spawner);
    specials.AddSpecialSpark(Game::SpecialSparkType::Drill);
    Field->SetBashing(true);

    const float limit = Game::FieldController::FieldHalfSize;
    // The outlines of the obstacles standing now, with their bounding boxes.
    struct Standing {
        const std::vector<Platform::Vec2>* outline;
        Platform::Vec2 low;
        Platform::Vec2 high;
    };
    std::vector<Standing> standing;
    const auto check = [&](const Game::Ball& spark, int step) {
        if (!spark.IsSimulated()) {
            return testing::AssertionSuccess();
        }
        const Platform::Vec2 p = spark.Position();
        const float r = spark.Values().Radius;
        if (!(std::abs(p.x) <= limit - r && std::abs(p.y) <= limit - r)) {
            return testing::AssertionFailure() << "outside the field at step " << step;
        }
        for (const Standing& obstacle : standing) {
            if (p.x < obstacle.low.x - r || p.x > obstacle.high.x + r || p.y < obstacle.low.y - r ||
                p.y > obstacle.high.y + r) {
                continue;
            }
            if (DistanceOutside(*obstacle.outline, p) < r - 1e-3f) {
                return testing::AssertionFailure()
                       << "inside an obstacle at step " << step << ", level " << Env.State().CurrentLevel;
            }
        }
        return testing::AssertionSuccess();
    };
    const int firstLevel = Env.State().CurrentLevel;
    for (int step = 0; step < 30000; ++step) {
        Env.Clock.Advance(0.02);
        Loop.RunFrame();
        standing.clear();
        for (const auto* list : {&Field->Obstacles(), &Field->ObstacleBlockers()}) {
            for (const auto& obstacle : *list) {
                const auto& outline = obstacle->ObstacleModel().Polygons;
                Standing entry{&outline, outline.front(), outline.front()};
                for (const Platform::Vec2 v : outline) {
                    entry.low = {std::min(entry.low.x, v.x), std::min(entry.low.y, v.y)};
                    entry.high = {std::max(entry.high.x, v.x), std::max(entry.high.y, v.y)};
                }
                standing.push_back(entry);
            }
        }
        for (const auto& ball : Field->Balls()) {
            ASSERT_TRUE(check(*ball, step));
        }
        for (const auto& spark : specials.Sparks()) {
            ASSERT_TRUE(check(*spark, step));
        }
    }
    EXPECT_GT(Env.State().CurrentLevel, firstLevel + 20);
}

} // namespace
} // namespace FieldTests
