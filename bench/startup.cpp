// Start-up of the game to its first frame drawn offscreen (app host, splash, main scene, first frame), against
// the floor any SDL program pays: an offscreen software renderer made, cleared once and freed. Both are timed
// alternately in one run; read "ratio". A second figure is the process's peak resident size after booting and
// playing ten minutes of game time, against the peak before the first boot.

#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "GameBoot.h"
#include "Platform/App/AppHost.h"
#include "Platform/Log/Log.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

using Clock = std::chrono::steady_clock;

std::filesystem::path BenchFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora-bench-startup";
    std::filesystem::create_directories(folder);
    return folder;
}

// The kernel's figures for this process, in megabytes: "VmRSS" (now) or "VmHWM" (the peak since the last reset).
double StatusMegabytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':') {
            // Linux reports kilobytes.
            return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// Starts the peak over from the present size, so earlier benchmarks in this process do not count.
void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Bench values only: the game's own cipher comes from the installation's setting, which a bench must not create.
bool ConfigureBenchCipher(benchmark::State& state) {
    std::string error;
    const auto key =
        Game::Persistence::SaveCipherSetting::FromTexts("bench-key-0123456789abcdefghijkl", "bench-iv-0123456", &error);
    if (!key.has_value()) {
        state.SkipWithError(error.c_str());
        return false;
    }
    Game::Persistence::SavegameCryptography::Configure(*key);
    return true;
}

std::unique_ptr<GameBoot> BootGame(benchmark::State& state) {
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.renderOffscreen = true;
    options.width = Width;
    options.height = Height;
    options.dataFolder = BenchFolder();
    std::string error;
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    return std::make_unique<GameBoot>(std::move(host));
}

void BareSdlOffscreenClear() {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SDL_SetRenderDrawColor(renderer, 16, 18, 24, 255);
    SDL_RenderClear(renderer);
    benchmark::DoNotOptimize(surface->pixels);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

void GameToFirstFrameAgainstBareSdl(benchmark::State& state) {
    // The log would print lines per start; the figure is about start-up, not the terminal.
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    if (!ConfigureBenchCipher(state)) {
        return;
    }
    Clock::duration gameTime{};
    Clock::duration baseTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        auto game = BootGame(state);
        if (game == nullptr) {
            break;
        }
        game->Host().RunFor(Platform::AppHost::HeadlessFrameSeconds);
        benchmark::DoNotOptimize(game.get());
        const auto booted = Clock::now();
        BareSdlOffscreenClear();
        const auto floor = Clock::now();
        gameTime += booted - start;
        baseTime += floor - booted;
        // Shutting down saves the game and the preferences (synced writes): not part of starting up.
        state.PauseTiming();
        game->Host().Quit();
        game.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["startup_ms"] = std::chrono::duration<double, std::milli>(gameTime).count() / runs;
    state.counters["baseline_ms"] = std::chrono::duration<double, std::milli>(baseTime).count() / runs;
    state.counters["ratio"] = static_cast<double>(gameTime.count()) / static_cast<double>(baseTime.count());
    Platform::Log::SetSinkForTests({});
}
BENCHMARK(GameToFirstFrameAgainstBareSdl)->Unit(benchmark::kMillisecond)->Iterations(20);

void PeakMemoryAfterPlaying(benchmark::State& state) {
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    if (!ConfigureBenchCipher(state)) {
        return;
    }
    ResetPeakResident();
    const double before = StatusMegabytes("VmRSS");
    for (auto _ : state) {
        auto game = BootGame(state);
        if (game == nullptr) {
            break;
        }
        game->Host().RunFor(600.0);
        game->Host().Quit();
        game.reset();
    }
    // The peak of the whole process (the target is 200 MB) and its size before the game was booted.
    const double peak = StatusMegabytes("VmHWM");
    state.counters["peak_rss_mb"] = peak;
    state.counters["baseline_rss_mb"] = before;
    state.counters["ratio"] = before > 0.0 ? peak / before : 0.0;
    Platform::Log::SetSinkForTests({});
}
BENCHMARK(PeakMemoryAfterPlaying)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
