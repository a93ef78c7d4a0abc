// The road of one hit: the critical roll, the damage formula capped at the hit points left, the spark's reaction,
// the run state's bookkeeping and payment and the obstacle's colour, on a live field. Timed against the run state's
// share alone (GameState::Damage) in the same run, and checked to allocate nothing: every global allocation of this
// program is counted.
#include "AppController.h"
#include "Game/Ball.h"
#include "Game/BoostController.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Obstacle.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"

#include "AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {

// Level 50 with its sparks; the obstacle hit has more hit points than any run of this program can take off.
class LiveField {
public:
    LiveField() : loop_(clock_) {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        Platform::SharedRandom::InitState(5);
        // The factors at their neutral values, as the formulas read them without the controllers.
        root_.Use(Game::UpgradeController::Instance, nullptr);
        root_.Use(Game::BoostController::Instance, nullptr);
        root_.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(),
                        Game::Persistence::MetaState::GetInitialMetaState(1'700'000'000));
        field_ = &root_.BuildField(loop_.GetScene());
        field_->StartLevel(50, nullptr, 0.0, true, false);
        target_ = field_->Obstacles().front().get();
        Game::GameState::Instance->CurrentLevelState.Sites[target_->SiteIndex()].Hitpoints = 1e300;
        field_->StartLevel(50, nullptr, 0.0, false, false);
        target_ = nullptr;
        for (const auto& obstacle : field_->Obstacles()) {
            if (obstacle->Hitpoints() > 1e299) {
                target_ = obstacle.get();
            }
        }
    }
    ~LiveField() { Platform::Log::SetSinkForTests(nullptr); }

    Game::Obstacle& Target() { return *target_; }
    Game::Ball& Spark() { return *field_->Balls().front(); }

private:
    Platform::ManualClock clock_;
    AppController root_;
    Platform::MainLoop loop_;
    Game::FieldController* field_ = nullptr;
    Game::Obstacle* target_ = nullptr;
};

void CheckAllocations(benchmark::State& state, long long before) {
    const long long made = BenchAllocations::count - before;
    state.counters["allocs_per_hit"] = benchmark::Counter(static_cast<double>(made) / state.iterations());
    if (made != 0) {
        state.SkipWithError("the hit allocated");
    }
}

// The baseline: the run state's bookkeeping of one hit.
void GameStateDamage(benchmark::State& state) {
    LiveField live;
    const int site = live.Target().SiteIndex();
    const long long before = BenchAllocations::count;
    for (auto _ : state) {
        Game::GameState::Instance->Damage(site, 1.0, 0);
    }
    CheckAllocations(state, before);
}
BENCHMARK(GameStateDamage);

void HitRoad(benchmark::State& state) {
    LiveField live;
    Game::Obstacle& target = live.Target();
    Game::Ball& spark = live.Spark();
    const Platform::Vec2 contact = target.SitePosition();
    // The first hit may warm up lazily made state; every later one must allocate nothing.
    target.Damage(spark, contact);
    const long long before = BenchAllocations::count;
    for (auto _ : state) {
        target.Damage(spark, contact);
    }
    CheckAllocations(state, before);
}
BENCHMARK(HitRoad);

} // namespace
