// Cost of building one level, against laying out its sites alone (the first step of every build) measured in the
// same run, per layout and at levels 100, 1,000 and 5,000 (every 10th level has 41 obstacles) and at 1,001 and
// 5,001 (107 and 507 obstacles). A last benchmark builds every authored theme at every level from 1 to 10,000 and
// counts the levels that would not be playable.
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/GameState.h"
#include "Game/Run.h"
#include "Model/LevelGeneration/LevelGenerationContext.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Model/LevelGeneration/RandomPointGenerator.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/Resources.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Game::Collectibles::LevelTheme;
using Model::LevelGeneration::LevelModel;

const Game::Collectibles::LevelThemeDatabase& Database() {
    static const Game::Collectibles::LevelThemeDatabase database = [] {
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        return Game::Collectibles::LevelThemeDatabase::Load();
    }();
    return database;
}

std::vector<const LevelTheme*> AllThemes() {
    std::vector<const LevelTheme*> themes;
    for (const auto& entry : Database().Entries()) {
        for (const LevelTheme& theme : entry.LevelThemeModel().LevelThemes()) {
            themes.push_back(&theme);
        }
    }
    return themes;
}

// The first authored theme of each layout, in layout order.
const LevelTheme& ThemeOfLayout(int layout) {
    for (const LevelTheme* theme : AllThemes()) {
        if (static_cast<int>(theme->PointDistributionType()) == layout) {
            return *theme;
        }
    }
    return *AllThemes().front();
}

// Builds never log in the timed loops; retries would otherwise write a warning each.
void Quiet() {
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    Game::Run::Switch(nullptr);
}

// Sixteen seeds in turn, so that retries and fallbacks weigh as often as they happen.
int32_t SeedOf(int64_t iteration) {
    return 1000 + static_cast<int32_t>(iteration % 16) * 7919;
}

void BM_Sites(benchmark::State& state) {
    Quiet();
    const LevelTheme& theme = ThemeOfLayout(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    int64_t i = 0;
    for (auto _ : state) {
        Platform::SharedRandom::InitState(static_cast<uint32_t>(SeedOf(i++) + level));
        Model::LevelGeneration::LevelGenerationContext context{level, 0, LevelModel::IsSpecial(level), {}};
        context.NumObstacles = LevelModel::IsSpecial(level)
                                   ? 41
                                   : static_cast<int>(theme.NumObstaclesFactor() * static_cast<float>(level / 10 + 7));
        benchmark::DoNotOptimize(Model::LevelGeneration::RandomPointGenerator::GetRandomPoints(theme, context));
    }
    state.SetLabel(theme.Title());
}

void BM_Level(benchmark::State& state) {
    Quiet();
    const LevelTheme& theme = ThemeOfLayout(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    int64_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LevelModel::GetData(SeedOf(i++), level, theme));
    }
    state.SetLabel(theme.Title());
}

void LayoutsAndLevels(benchmark::internal::Benchmark* b) {
    for (int layout = 0; layout <= 5; ++layout) {
        for (const int level : {100, 1000, 1001, 5000, 5001}) {
            b->Args({layout, level});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Sites)->Apply(LayoutsAndLevels);
BENCHMARK(BM_Level)->Apply(LayoutsAndLevels);

void BM_EveryThemeEveryLevel(benchmark::State& state) {
    Quiet();
    const std::vector<const LevelTheme*> themes = AllThemes();
    int64_t unplayable = 0;
    int64_t builds = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (std::size_t t = 0; t < themes.size(); ++t) {
            for (int level = 1; level <= 10000; ++level) {
                const LevelModel model = LevelModel::GetData(static_cast<int32_t>(7 + t), level, *themes[t]);
                ++builds;
                bool breakable = false;
                for (std::size_t i = 0; i < model.ObstacleModels.size() && !breakable; ++i) {
                    const auto& o = model.ObstacleModels[i];
                    breakable = !o.IsBlocker && static_cast<int>(i) != model.FirstSiteIndex && o.Hitpoints > 0.0 &&
                                std::isfinite(o.Hitpoints);
                }
                const auto start = model.FirstSitePosition;
                if (!breakable || !(std::fabs(start.x) < 2.8f && std::fabs(start.y) < 2.8f)) {
                    ++unplayable;
                }
            }
        }
    }
    state.counters["themes"] = static_cast<double>(themes.size());
    state.counters["builds"] = static_cast<double>(builds);
    state.counters["unplayable"] = static_cast<double>(unplayable);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;
    state.counters["ms_per_build"] = elapsed.count() / static_cast<double>(builds);
}

BENCHMARK(BM_EveryThemeEveryLevel)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
