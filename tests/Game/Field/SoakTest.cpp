#include "FieldFixture.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"

#include <cmath>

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

} // namespace
} // namespace FieldTests
