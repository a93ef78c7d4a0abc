// The whole frame of the game as the window draws it, on the software renderer at 540 x 960: the booted game on a
// late level (200 obstacles, 60 sparks of every merge level, or 120), with its HUD and bottom menu, and again with a
// popup and its dimmer open. Each frame is one loop frame of 1/60 s (the field's steps, the UI, the drawing and the
// present); the baseline is clearing and presenting the same output, timed alternately in the same run. Median and
// 99th percentile of the frames, and their ratios to the baseline's median.
//
// A static screen (the consent splash, which waits for the player) against the same screen drawn every frame
// shows what an unchanging frame costs.
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "GameBoot.h"
#include "Platform/App/AppHost.h"
#include "Platform/Log/Log.h"
#include "Platform/Render/Renderer.h"
#include "UI/UIController.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;
constexpr int Level = 1931;
constexpr double FrameSeconds = 1.0 / 60.0;

using Clock = std::chrono::steady_clock;

std::filesystem::path BenchFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("velmora-bench-frame-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::unique_ptr<GameBoot> BootGame(benchmark::State& state, const std::string& name, GameBoot::ConsentPrompt prompt) {
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    std::string error;
    const auto key =
        Game::Persistence::SaveCipherSetting::FromTexts("bench-key-0123456789abcdefghijkl", "bench-iv-0123456", &error);
    if (!key.has_value()) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    Game::Persistence::SavegameCryptography::Configure(*key);
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.renderOffscreen = true;
    options.width = Width;
    options.height = Height;
    options.headlessStartUnixSeconds = 1'700'000'000;
    options.dataFolder = BenchFolder(name);
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return std::make_unique<GameBoot>(std::move(host), prompt);
}

// The late level with the given sparks, played for a few seconds so that trails, fragments and sparkles are out.
void PlayLateLevel(GameBoot& game, std::vector<int> sparks) {
    Game::GameState::Instance->CurrentBalls = std::move(sparks);
    Game::GameState::Instance->CurrentLevel = Level;
    Game::FieldController::Instance->StartLevel(Level, nullptr, 0.0, true, false);
    game.Host().RunFor(3.0);
}

double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// Frames of the game and clear-and-present of its output, alternately.
void TimeFrames(benchmark::State& state, GameBoot& game) {
    Platform::AppHost& host = game.Host();
    Platform::Renderer& renderer = host.GetRenderer();
    std::vector<double> frames;
    std::vector<double> bases;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        host.RunFor(FrameSeconds);
        const auto t1 = Clock::now();
        renderer.SetTarget(Platform::Renderer::MainOutput);
        renderer.Clear({14, 16, 24, 255});
        renderer.Present();
        const auto t2 = Clock::now();
        frames.push_back(Milliseconds(t1 - t0));
        bases.push_back(Milliseconds(t2 - t1));
    }
    // The next frame must be drawn whole: the baseline painted over the output.
    host.ForceRedraw();
    const double base = Percentile(bases, 0.5);
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["baseline_ms"] = base;
    state.counters["median_ratio"] = Percentile(frames, 0.5) / base;
    state.counters["p99_ratio"] = Percentile(frames, 0.99) / base;
    state.counters["sparks"] = static_cast<double>(Game::FieldController::Instance->Balls().size());
    state.counters["obstacles"] = static_cast<double>(Game::FieldController::Instance->Obstacles().size());
}

// Argument: sparks on the field (60 or 120); second argument 1 with a popup and its dimmer open.
void WholeFrameAgainstClearAndPresent(benchmark::State& state) {
    auto game = BootGame(state, "late", GameBoot::ConsentPrompt::UnlessHeadless);
    if (game == nullptr) {
        return;
    }
    const int twice = state.range(0) == 120 ? 2 : 1;
    PlayLateLevel(*game, {20 * twice, 15 * twice, 10 * twice, 8 * twice, 5 * twice, 2 * twice});
    if (state.range(1) != 0) {
        UI::UIController::Instance->ShowMorePopup();
        game->Host().RunFor(1.0);
    }
    TimeFrames(state, *game);
    game->Host().Quit();
}
BENCHMARK(WholeFrameAgainstClearAndPresent)
    ->Args({60, 0})
    ->Args({60, 1})
    ->Args({120, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

// The consent splash waits for the player; only the pulse of its accept button changes, a few frames in ten.
// Its frames alternate with frames of the same screen drawn whole as if it had changed. "ratio" is the cost of an
// idle frame that changes nothing against a changing one; "splash_ratio" counts every idle frame, pulse or not.
void StaticScreenAgainstChangingScreen(benchmark::State& state) {
    auto game = BootGame(state, "static", GameBoot::ConsentPrompt::Always);
    if (game == nullptr) {
        return;
    }
    Platform::AppHost& host = game->Host();
    host.RunFor(1.0);
    Clock::duration unchangedTime{};
    Clock::duration idleTime{};
    Clock::duration changingTime{};
    int64_t unchanged = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        host.ForceRedraw();
        host.RunFor(FrameSeconds);
        const auto t1 = Clock::now();
        const int64_t undrawn = host.FramesLeftUndrawn();
        host.RunFor(FrameSeconds);
        const auto t2 = Clock::now();
        changingTime += t1 - t0;
        idleTime += t2 - t1;
        if (host.FramesLeftUndrawn() > undrawn) {
            unchangedTime += t2 - t1;
            ++unchanged;
        }
    }
    const double frames = static_cast<double>(state.iterations());
    const double changingMs = Milliseconds(changingTime) / frames;
    const double unchangedMs = unchanged > 0 ? Milliseconds(unchangedTime) / static_cast<double>(unchanged) : 0.0;
    state.counters["unchanged_ms"] = unchangedMs;
    state.counters["changing_ms"] = changingMs;
    state.counters["ratio"] = unchangedMs / changingMs;
    state.counters["splash_ratio"] = static_cast<double>(idleTime.count()) / static_cast<double>(changingTime.count());
    state.counters["unchanged_share"] = static_cast<double>(unchanged) / frames;
    host.Quit();
}
BENCHMARK(StaticScreenAgainstChangingScreen)->Unit(benchmark::kMillisecond)->Iterations(600);

} // namespace
