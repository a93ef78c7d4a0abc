#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BoostController.h"
#include "Game/Calculate.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/UpgradeController.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Tween/Tweens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace FieldTests {
namespace {

using Route = Platform::PhysicsWorld::Route;

// A stretch of play: where it starts, with which sparks, how fast they go.
struct Play {
    const char* name;
    int level;
    std::vector<int> balls;
    bool speedUp;
    // Every speed upgrade and enhancement at its top level and the speed boost running.
    bool topSpeed;
    // Hits a merge-level-0 spark needs to break an obstacle of the first level, 0 for the run's own damage.
    int hitsToBreak;
    double seconds;
    uint32_t seeds;
};

struct Outcome {
    uint64_t hits = 0;
    double money = 0.0;
    int levels = 0;
};

// The highest speed factors a run can reach: five levels of +15 % top speed, four of +20 % minimum speed, 25 % of
// the permanent speed enhancement, and the +50 % speed boost.
void UseTopSpeed(Game::UpgradeController& upgrades, Game::BoostController& boosts) {
    upgrades.BallSpeedMax = std::pow(1.15f, 5.0f) * 1.25f;
    upgrades.BallSpeedMin = std::pow(1.2f, 4.0f) * 1.25f;
    boosts.BallSpeed = 1.5f;
}

// One field on its own, its levels chained as the game controller chains them, played frame by frame.
class FieldRun {
public:
    FieldRun(Route route, uint32_t seed, const Play& play) : loop_(env_.Clock) {
        Platform::Tweens::Reset();
        Platform::SharedRandom::InitState(seed);
        env_.Install(Game::UpgradeController::Instance, &upgrades_);
        env_.Install(Game::BoostController::Instance, &boosts_);
        if (play.topSpeed) {
            UseTopSpeed(upgrades_, boosts_);
        }
        env_.State().MainSeed = static_cast<int>(seed);
        env_.State().CurrentBalls = play.balls;
        field_ = &env_.BuildField(loop_.GetScene(), route);
        loop_.AddLateFrameHook(100, [](float dt) { Platform::Tweens::Update(dt); });
        EventBus::OnLevelFinished.Add(this, [this] {
            field_->StartLevel(env_.State().CurrentLevel + 1, nullptr, 0.0, false, false);
            ++levels_;
        });
        field_->StartLevel(play.level, nullptr, 0.0, true, false);
        if (play.hitsToBreak > 0) {
            upgrades_.BallDamage =
                field_->GetLevelModel().ObstacleMaxHitpoints /
                (play.hitsToBreak * Game::Calculate::BallDamage(0, Game::SpecialSparkType::None, false));
        }
        field_->SetBashing(play.speedUp);
        startMoney_ = Money();
    }
    ~FieldRun() {
        EventBus::OnLevelFinished.Remove(this);
        Platform::Tweens::Reset();
    }
    FieldRun(const FieldRun&) = delete;
    FieldRun& operator=(const FieldRun&) = delete;

    // Frames of 0.1 s, five fixed steps each.
    void Run(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            env_.Clock.Advance(0.1);
            loop_.RunFrame();
        }
    }

    Outcome Result() {
        const auto& statistics = *env_.State().GameStatistics;
        return {statistics.TotalNumBallCollisions, Money() - startMoney_, levels_};
    }

private:
    double Money() { return env_.State().Money + env_.State().UncollectedMoney; }

    Fakes::GameTestEnvironment env_;
    Game::UpgradeController upgrades_;
    Game::BoostController boosts_;
    Platform::MainLoop loop_;
    Game::FieldController* field_ = nullptr;
    int levels_ = 0;
    double startMoney_ = 0.0;
};

// Early levels clear in seconds, so a minute's money rests on how far play got and varies much from seed to seed;
// late levels are steadier.
const Play Plays[] = {
    {"EarlyLevels", 1, {6, 3, 2, 1, 0, 0}, false, false, 0, 60.0, 48},
    {"LateGameHeld", 1931, {20, 15, 10, 8, 5, 2}, true, true, 8, 20.0, 16},
};

class RouteDifference : public testing::TestWithParam<Play> {};

// The sweep bounces sparks as the engine did: summed over many seeds, the hits and the money of the same stretch of
// play come out the same within a few per cent, early on and on a late, fast, crowded field where obstacles break.
TEST_P(RouteDifference, HitsAndMoneyPerMinuteMatchTheEngineRouteOverManySeeds) {
    const Play& play = GetParam();
    Outcome swept;
    Outcome engine;
    for (uint32_t seed = 1; seed <= play.seeds; ++seed) {
        for (const Route route : {Route::Swept, Route::Engine}) {
            FieldRun run(route, seed, play);
            run.Run(play.seconds);
            const Outcome o = run.Result();
            Outcome& sum = route == Route::Swept ? swept : engine;
            sum.hits += o.hits;
            sum.money += o.money;
            sum.levels += o.levels;
        }
    }
    const auto share = [](double a, double b) { return a / b; };
    const std::string seen = "swept " + std::to_string(swept.hits) + " hits, " + std::to_string(swept.money) +
                             " money, " + std::to_string(swept.levels) + " levels; engine " +
                             std::to_string(engine.hits) + " hits, " + std::to_string(engine.money) + " money, " +
                             std::to_string(engine.levels) + " levels";
    RecordProperty("outcome", seen);
    EXPECT_NEAR(share(static_cast<double>(swept.hits), static_cast<double>(engine.hits)), 1.0, 0.05) << seen;
    EXPECT_NEAR(share(swept.money, engine.money), 1.0, 0.08) << seen;
}

INSTANTIATE_TEST_SUITE_P(Field, RouteDifference, testing::ValuesIn(Plays),
                         [](const testing::TestParamInfo<Play>& param) { return std::string(param.param.name); });

} // namespace
} // namespace FieldTests
