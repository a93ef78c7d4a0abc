// Cost of one offline calculation after 30 days away (the cap credits 4 hours): a run on level 80 whose gift
// obstacle still stands, sparks on four merge levels, five boosts that run out at different moments of the absence
// and enough damage to finish 200 levels. Measured against two baselines in the same run: the level hit-point
// evaluations of those 200 levels alone, and the one level build of the gift look-up alone. The level start that
// follows the calculation is the field's and is left out.
#include "AppController.h"
#include "Game/BoostController.h"
#include "Game/Calculate.h"
#include "Game/ChapterController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/GameState.h"
#include "Game/OfflineController.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Library/NumericCasts.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Scene/Time.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using Model::LevelGeneration::LevelModel;

constexpr int64_t Now = 1'700'000'000;
constexpr int64_t Away = 30 * 86400;
constexpr int Level = 80;
constexpr int LevelsCrossed = 200;

// The calculation with the level start left to nobody.
class BenchOfflineController : public Game::OfflineController {
protected:
    void StartLevel(int, std::vector<std::shared_ptr<Game::Reward>>&, double, bool) override {}
};

struct Run {
    Platform::ManualClock Clock{Now};
    Game::UpgradeController Upgrades;
    Game::BoostController Boosts;
    Game::ChapterController Chapters;
    BenchOfflineController Offline;
    std::vector<Game::ActiveBoost> StartBoosts;
    AppController Root;

    Run() {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        Platform::Time::SetClock(&Clock);
        Platform::SharedRandom::InitState(3);
        Root.Use(Game::UpgradeController::Instance, &Upgrades);
        Root.Use(Game::BoostController::Instance, &Boosts);
        Root.Use(Game::ChapterController::Instance, &Chapters);
        Root.Use(Game::OfflineController::Instance, &Offline);
        Root.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(),
                        Game::Persistence::MetaState::GetInitialMetaState(Now - Away));
        Game::GameState& state = *Game::GameState::Instance;
        state.CurrentBalls = {10, 8, 6, 2, 0, 0};
        state.UnlockedMergeLevels = {0, 1, 2, 3};
        state.ResetHighestBallMergeLevel();
        state.MaxLevelReached = Level;
        state.CurrentLevel = Level;
        state.LastGiftObstacleLevel = Level;
        const LevelModel model =
            LevelModel::GetData(Library::WrappingAdd(state.MainSeed, state.SeedAddAscension), Level,
                                Game::Collectibles::LevelThemeController::Current().GetLevelTheme());
        state.SetLevel(Level, model, true);
        state.CurrentLevelState.Sites.erase(model.FirstSiteIndex);
        state.LastActiveTimestamp = Now - Away;

        const int64_t last = state.LastActiveTimestamp;
        StartBoosts = {{Game::BoostType::DamageTimesTwo, last + 1200},
                       {Game::BoostType::MoneyTimesTwo, last + 5400},
                       {Game::BoostType::AutoCollect, last + 9000},
                       {Game::BoostType::ItemDamageTimesTen, last + 12000},
                       {Game::BoostType::SpeedUp, last + 600}};

        // Damage of 200 levels over the 4 credited hours, at the rates without boosts.
        double damage = state.CurrentLevelState.CurrentHitpoints();
        for (int level = Level + 1; level < Level + LevelsCrossed; ++level) {
            damage += LevelModel::GetTotalHitpoints(level);
        }
        Reset();
        Upgrades.BallDamage = 1.0;
        Upgrades.BallDamage = damage / 14400.0 / Game::Calculate::OfflineDamagePerSecond();
    }

    void Reset() { Game::GameState::Instance->ActiveBoosts = StartBoosts; }
};

Run& TheRun() {
    static Run run;
    return run;
}

// The hit points of every level the absence crosses, summed: the least any offline calculation must do.
double CrossedHitpoints() {
    double sum = 0.0;
    for (int level = Level + 1; level <= Level + LevelsCrossed; ++level) {
        sum += LevelModel::GetTotalHitpoints(level);
    }
    return sum;
}

void BM_OfflineCalculation30Days(benchmark::State& bench) {
    using Clock = std::chrono::steady_clock;
    Run& run = TheRun();
    int levels = 0;
    Clock::duration calculation{};
    Clock::duration baseline{};
    for (auto _ : bench) {
        bench.PauseTiming();
        run.Reset();
        bench.ResumeTiming();
        const Clock::time_point start = Clock::now();
        const auto gains = run.Offline.Calculate(*Game::GameState::Instance, Now);
        const Clock::time_point end = Clock::now();
        benchmark::DoNotOptimize(CrossedHitpoints());
        baseline += Clock::now() - end;
        calculation += end - start;
        levels = gains->LevelsProgressed;
        benchmark::DoNotOptimize(gains->Money);
    }
    const double runs = static_cast<double>(bench.iterations());
    bench.counters["levels"] = levels;
    bench.counters["calculation_ms"] = std::chrono::duration<double, std::milli>(calculation).count() / runs;
    bench.counters["baseline_ms"] = std::chrono::duration<double, std::milli>(baseline).count() / runs;
    bench.counters["ratio"] = static_cast<double>(calculation.count()) / static_cast<double>(baseline.count());
}
BENCHMARK(BM_OfflineCalculation30Days)->Unit(benchmark::kMicrosecond);

void BM_LevelHitpointsAlone(benchmark::State& bench) {
    TheRun();
    for (auto _ : bench) {
        benchmark::DoNotOptimize(CrossedHitpoints());
    }
}
BENCHMARK(BM_LevelHitpointsAlone)->Unit(benchmark::kMicrosecond);

void BM_GiftLookUpLevelBuildAlone(benchmark::State& bench) {
    TheRun();
    const Game::GameState& state = *Game::GameState::Instance;
    for (auto _ : bench) {
        const LevelModel model =
            LevelModel::GetData(Library::WrappingAdd(state.MainSeed, state.SeedAddAscension), Level,
                                Game::Collectibles::LevelThemeController::Current().GetLevelTheme());
        benchmark::DoNotOptimize(model.TotalHitpoints);
    }
}
BENCHMARK(BM_GiftLookUpLevelBuildAlone)->Unit(benchmark::kMicrosecond);

} // namespace
