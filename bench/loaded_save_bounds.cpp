// The largest save the loader accepts against a late-game save, both booted as the game boots: every value at the
// edge of what SaveValueCheck lets through (the highest level, full spark counts, every list at its length
// limit). Read "start_ratio" (boot to the first frame) and "frame_ratio" (a frame of play once started), edge over
// late game: how much more than a late-game save any save the loader accepts can cost.

#include "../tests/Game/Persistence/LateGameState.h"
#include "Game/Balancing.h"
#include "GameBoot.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SaveValueCheck.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Platform/App/AppHost.h"
#include "Platform/Log/Log.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using Game::Persistence::SaveValueCheck;

// The save is enciphered and read back at boot with this one pair, so both Configure calls must
// use it.
constexpr const char* Key = "bench-key-0123456789abcdefghijkl";
constexpr const char* Iv = "bench-iv-0123456";
constexpr double PlaySeconds = 5.0;

// The process id keeps benchmarks running side by side out of each other's folder, and it stays
// the same for the whole run, so writing, booting and cleaning up all get the same path.
std::filesystem::path BenchFolder() {
    return std::filesystem::temp_directory_path() / ("velmora-bench-bounds-" + std::to_string(::getpid()));
}

// A late-game run with every value the check accepts at its edge.
void PushToTheEdge(Game::GameState& gs) {
    const int maxLevel = SaveValueCheck::MaxLevel();
    gs.CurrentLevel = maxLevel;
    gs.MaxLevelReached = maxLevel;
    gs.LastGiftObstacleLevel = maxLevel;
    // Cleared first so that the map ends with exactly MaxSites entries, keyed 0 to MaxSites - 1;
    // late-game keys outside that range would otherwise push it past the limit.
    gs.CurrentLevelState.Sites.clear();
    for (int site = 0; site < SaveValueCheck::MaxSites(); ++site) {
        gs.CurrentLevelState.Sites[site] = Game::ObstacleState{1e300};
    }
    gs.CurrentBalls.assign(Game::GameState::NumMergeLevels, 10);
    gs.BallUpgrades.assign(Game::GameState::NumBallUpgradeSlots, 1'000'000);
    // Grows by copying the first entry, so the list must already hold one; a list already at the
    // limit is left as it is. The skill lists below are filled the same way.
    while (gs.UncollectedRewards.size() < SaveValueCheck::MaxPendingRewards) {
        gs.UncollectedRewards.push_back(gs.UncollectedRewards[0]);
    }
    for (auto& skills : gs.Skills.ActiveSkills) {
        while (skills.size() < Game::Balancing::Instance().SkillUnlockUpgradeLevels.size()) {
            skills.push_back(skills[0]);
        }
    }
}

std::shared_ptr<Game::Persistence::Progress> EdgeProgress() {
    auto progress = PersistenceTesting::LateGameProgress();
    PushToTheEdge(*progress->DefaultGameState);
    while (progress->EventStates.size() < SaveValueCheck::MaxEventStates) {
        auto event = std::make_shared<Model::EventGameStates::EventState>(*progress->EventStates[0]);
        // The added event gets its own run before being pushed to the edge. The list size serves
        // as argument and grows by one each turn: with one event present, the next runs get 1, 2,
        // 3.
        event->GameState = PersistenceTesting::LateGameRun(static_cast<int>(progress->EventStates.size()));
        PushToTheEdge(*event->GameState);
        progress->EventStates.push_back(event);
    }
    return progress;
}

// Needs the cipher configured beforehand. The folder is emptied first, so nothing a previous boot
// left there reaches the next one.
void WriteSave(const Game::Persistence::Progress& progress) {
    const std::filesystem::path folder = BenchFolder();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> cipher =
        Game::Persistence::SavegameCryptography::Encrypt(Game::Persistence::ProgressJson::Write(progress));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the boot reads it.
    std::ofstream(folder / "progress.dat_0", std::ios::binary)
        .write(reinterpret_cast<const char*>(cipher.data()), static_cast<std::streamsize>(cipher.size()));
}

// Sums over all iterations, one instance per save; the averages are taken at the end.
struct Times {
    Clock::duration start{};
    Clock::duration frames{};
    int64_t frameCount = 0;
};

// Boots on the save in the bench folder and plays a few seconds.
bool BootAndPlay(benchmark::State& state, Times& times) {
    Game::Persistence::SavegameCryptography::Configure(
        *Game::Persistence::SaveCipherSetting::FromTexts(Key, Iv, nullptr));
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.dataFolder = BenchFolder();
    options.assetsRoot = VELMORA_ASSETS_DIR;
    std::string error;
    // The start time covers creating the host, building the game and one headless frame;
    // configuring the cipher stays outside.
    const auto begin = Clock::now();
    auto host = Platform::AppHost::Create(options, &error);
    if (host == nullptr) {
        state.SkipWithError(error.c_str());
        return false;
    }
    auto game = std::make_unique<GameBoot>(std::move(host));
    game->Host().RunFor(Platform::AppHost::HeadlessFrameSeconds);
    const auto started = Clock::now();
    game->Host().RunFor(PlaySeconds);
    const auto played = Clock::now();
    times.start += started - begin;
    times.frames += played - started;
    // Derived from the simulated time and cut to a whole number, not counted by the host.
    times.frameCount += static_cast<int64_t>(PlaySeconds / Platform::AppHost::HeadlessFrameSeconds);
    // Shutdown is kept out of the benchmark's own timing; the game is gone before the next
    // WriteSave deletes its folder.
    state.PauseTiming();
    game->Host().Quit();
    game.reset();
    state.ResumeTiming();
    return true;
}

void EdgeSaveAgainstLateGameSave(benchmark::State& state) {
    Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
    // The first WriteSave enciphers before any BootAndPlay has configured the cipher.
    Game::Persistence::SavegameCryptography::Configure(
        *Game::Persistence::SaveCipherSetting::FromTexts(Key, Iv, nullptr));
    const auto lateGame = PersistenceTesting::LateGameProgress();
    const auto edge = EdgeProgress();
    // Checks a separately built progress, so whatever the check might change stays out of the one
    // written below.
    if (!SaveValueCheck::Check(*EdgeProgress()).IsReadable()) {
        state.SkipWithError("the edge save is not accepted");
        return;
    }
    Times late;
    Times atEdge;
    state.counters["late_bytes"] = static_cast<double>(Game::Persistence::ProgressJson::Write(*lateGame).size());
    state.counters["edge_bytes"] = static_cast<double>(Game::Persistence::ProgressJson::Write(*edge).size());
    // Both saves boot in each iteration, so a slow spell of the machine tends to hit both. A
    // failed boot has already reported its error, and the loop must be left by hand.
    for (auto _ : state) {
        WriteSave(*lateGame);
        if (!BootAndPlay(state, late)) {
            break;
        }
        WriteSave(*edge);
        if (!BootAndPlay(state, atEdge)) {
            break;
        }
    }
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    const double runs = static_cast<double>(state.iterations());
    state.counters["late_start_ms"] = ms(late.start) / runs;
    state.counters["edge_start_ms"] = ms(atEdge.start) / runs;
    // Both sums cover the same number of boots, so they divide directly: 900 ms over 600 ms gives
    // 1.5.
    state.counters["start_ratio"] = ms(atEdge.start) / ms(late.start);
    state.counters["late_frame_ms"] = ms(late.frames) / static_cast<double>(late.frameCount);
    state.counters["edge_frame_ms"] = ms(atEdge.frames) / static_cast<double>(atEdge.frameCount);
    state.counters["frame_ratio"] = (ms(atEdge.frames) / static_cast<double>(atEdge.frameCount)) /
                                    (ms(late.frames) / static_cast<double>(late.frameCount));
    std::filesystem::remove_all(BenchFolder());
    Platform::Log::SetSinkForTests({});
}
// Five iterations make ten boots and 50 s of simulated play.
BENCHMARK(EdgeSaveAgainstLateGameSave)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
