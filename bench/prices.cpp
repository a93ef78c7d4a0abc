// Prices that views ask for after every money change: the next spark of merge level 5 and its level-ups in
// maximum mode, remembered against summed afresh in the same run. The run holds one spark of level 0 with
// every level unlocked, the worst case of the spark sum (about 6,800 powers before a term passes the cap).
#include "Game/BallModel.h"
#include "Game/BallPriceCache.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Platform/Log/Log.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Game::BallModel;
using Game::BallPriceCache;

constexpr int MergeLevel = 5;

// A run with merge levels 0 to 5 unlocked, one spark of level 0 and some level-ups of level 5; the
// "Cost capped" warnings of the fresh sums are swallowed.
class PricedRun {
public:
    PricedRun() {
        auto state = std::make_shared<Game::GameState>();
        state->CurrentBalls = {1, 0, 0, 0, 0, 0};
        state->UnlockedMergeLevels = {0, 1, 2, 3, 4, 5};
        state->BallUpgrades.assign(Game::GameState::NumBallUpgradeSlots, 0);
        state->BallUpgrades[MergeLevel] = 40;
        state->Money = 1e300;
        Game::Run::Switch(state);
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    }
    ~PricedRun() {
        Platform::Log::SetSinkForTests(nullptr);
        Game::Run::Switch(nullptr);
    }
    PricedRun(const PricedRun&) = delete;
    PricedRun& operator=(const PricedRun&) = delete;

    // A hit credits money: prices of maximum mode depend on it, the spark price does not. Money stays high
    // enough that maximum mode prices all 1000 level-ups, its longest walk.
    static void EarnMoney() { Game::GameState::Instance->Money *= 1.0000001; }
};

void BM_NextSparkPrice_Summed(benchmark::State& state) {
    PricedRun run;
    const BallModel& model = BallModel::Get(MergeLevel);
    for (auto _ : state) {
        PricedRun::EarnMoney();
        benchmark::DoNotOptimize(BallPriceCache::ComputeNextBallCost(MergeLevel, model.CurrentNextBallInputs()));
    }
}
BENCHMARK(BM_NextSparkPrice_Summed);

void BM_NextSparkPrice_Remembered(benchmark::State& state) {
    PricedRun run;
    const BallModel& model = BallModel::Get(MergeLevel);
    for (auto _ : state) {
        PricedRun::EarnMoney();
        benchmark::DoNotOptimize(model.GetCostsForNextBall());
    }
}
BENCHMARK(BM_NextSparkPrice_Remembered);

void BM_MaxLevelUpPrice_Summed(benchmark::State& state) {
    PricedRun run;
    const BallModel& model = BallModel::Get(MergeLevel);
    int count = 0;
    for (auto _ : state) {
        PricedRun::EarnMoney();
        benchmark::DoNotOptimize(BallPriceCache::ComputeLevelUpCosts(MergeLevel, model.CurrentLevelUpInputs(), 1, true,
                                                                     Game::GameState::Instance->Money, count));
    }
}
BENCHMARK(BM_MaxLevelUpPrice_Summed);

void BM_MaxLevelUpPrice_Remembered(benchmark::State& state) {
    PricedRun run;
    const BallModel& model = BallModel::Get(MergeLevel);
    int count = 0;
    for (auto _ : state) {
        PricedRun::EarnMoney();
        benchmark::DoNotOptimize(model.GetLevelUpCosts(1, true, count));
    }
}
BENCHMARK(BM_MaxLevelUpPrice_Remembered);

} // namespace
