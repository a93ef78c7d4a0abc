// Start-up of the headless app to its first frame drawn offscreen, against the floor any SDL program pays: an
// offscreen software renderer made, cleared once and freed. Read the figure as the ratio of the two.

#include "Platform/App/AppHost.h"
#include "Platform/Log/Log.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr int Width = 540;
constexpr int Height = 960;

std::filesystem::path BenchFolder() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velmora-bench-startup";
    std::filesystem::create_directories(folder);
    return folder;
}

void BareSdlOffscreenClear(benchmark::State& state) {
    for (auto _ : state) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawColor(renderer, 16, 18, 24, 255);
        SDL_RenderClear(renderer);
        benchmark::DoNotOptimize(surface->pixels);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
}
BENCHMARK(BareSdlOffscreenClear)->Unit(benchmark::kMicrosecond);

void HeadlessHostToFirstFrame(benchmark::State& state) {
    const std::filesystem::path folder = BenchFolder();
    // The log would print two lines per start; the figure is about start-up, not the terminal.
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    for (auto _ : state) {
        Platform::AppHostOptions options;
        options.mode = Platform::AppHostOptions::Mode::Headless;
        options.renderOffscreen = true;
        options.width = Width;
        options.height = Height;
        options.dataFolder = folder;
        std::string error;
        auto host = Platform::AppHost::Create(options, &error);
        if (host == nullptr) {
            state.SkipWithError(error.c_str());
            break;
        }
        host->RunFor(Platform::AppHost::HeadlessFrameSeconds);
        benchmark::DoNotOptimize(host.get());
        // Shutting down saves the preferences (a synced write): not part of starting up.
        state.PauseTiming();
        host.reset();
        state.ResumeTiming();
    }
    Platform::Log::SetSinkForTests({});
}
BENCHMARK(HeadlessHostToFirstFrame)->Unit(benchmark::kMicrosecond);

} // namespace
