// Saving and loading a late-game state (home run, account, an event run; about 140 sites a run, every list filled)
// against a baseline measured in the same run: RapidJSON alone writing (from a parsed document) or parsing the same
// text, plus enciphering or deciphering it. Saving is the whole path of a save up to the file (the records turned
// into compact JSON, enciphered); loading is bytes to save root (deciphered, parsed, mapped to the records). The
// file write itself, an fsync dominated by the disk, is measured on its own for reference.
#include "../tests/Game/Persistence/LateGameState.h"
#include "AppController.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Run.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/DataFolder.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <chrono>
#include <filesystem>
#include <span>
#include <string>
#include <unistd.h>

namespace {

using Game::Persistence::ProgressJson;
using Game::Persistence::SavegameCryptography;

// The late-game save, the test cipher, its text and its cipher text.
class LateGameSave {
public:
    LateGameSave() {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        SavegameCryptography::Configure(*Game::Persistence::SaveCipherSetting::FromTexts(
            "bench-key-0123456789abcdefghijkl", "bench-iv-0123456", nullptr));
        Progress = PersistenceTesting::LateGameProgress();
        Text = ProgressJson::Write(*Progress);
        Cipher = SavegameCryptography::Encrypt(Text);
    }
    ~LateGameSave() {
        SavegameCryptography::ResetForTests();
        Platform::Log::SetSinkForTests(nullptr);
    }
    LateGameSave(const LateGameSave&) = delete;
    LateGameSave& operator=(const LateGameSave&) = delete;

    std::shared_ptr<Game::Persistence::Progress> Progress;
    std::string Text;
    std::vector<uint8_t> Cipher;
};

void BM_Save(benchmark::State& state) {
    LateGameSave save;
    for (auto _ : state) {
        const std::string text = ProgressJson::Write(*save.Progress);
        benchmark::DoNotOptimize(SavegameCryptography::Encrypt(text));
    }
    state.counters["bytes"] = static_cast<double>(save.Cipher.size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

void BM_SaveBaseline_RapidJsonWriteAndEncipher(benchmark::State& state) {
    LateGameSave save;
    rapidjson::Document document;
    document.Parse<rapidjson::kParseFullPrecisionFlag>(save.Text.c_str());
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(SavegameCryptography::Encrypt(std::string_view(buffer.GetString(), buffer.GetSize())));
    }
}
BENCHMARK(BM_SaveBaseline_RapidJsonWriteAndEncipher)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State& state) {
    LateGameSave save;
    for (auto _ : state) {
        const std::optional<std::string> text = SavegameCryptography::Decrypt(save.Cipher);
        benchmark::DoNotOptimize(ProgressJson::Read(*text));
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

void BM_LoadBaseline_DecipherAndRapidJsonParse(benchmark::State& state) {
    LateGameSave save;
    for (auto _ : state) {
        const std::optional<std::string> text = SavegameCryptography::Decrypt(save.Cipher);
        rapidjson::Document document;
        document.Parse<rapidjson::kParseFullPrecisionFlag>(text->c_str(), text->size());
        benchmark::DoNotOptimize(document.IsObject());
    }
}
BENCHMARK(BM_LoadBaseline_DecipherAndRapidJsonParse)->Unit(benchmark::kMicrosecond);

// Both alternately, load for load, so that the ratio comes from one run on one warm machine.
void BM_LoadAgainstBaseline(benchmark::State& state) {
    LateGameSave save;
    using Clock = std::chrono::steady_clock;
    Clock::duration loadTime{};
    Clock::duration baseTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            const std::optional<std::string> text = SavegameCryptography::Decrypt(save.Cipher);
            benchmark::DoNotOptimize(ProgressJson::Read(*text));
        }
        const auto t1 = Clock::now();
        {
            const std::optional<std::string> text = SavegameCryptography::Decrypt(save.Cipher);
            rapidjson::Document document;
            document.Parse<rapidjson::kParseFullPrecisionFlag>(text->c_str(), text->size());
            benchmark::DoNotOptimize(document.IsObject());
        }
        const auto t2 = Clock::now();
        loadTime += t1 - t0;
        baseTime += t2 - t1;
    }
    const double loads = static_cast<double>(state.iterations());
    state.counters["load_us"] = std::chrono::duration<double, std::micro>(loadTime).count() / loads;
    state.counters["baseline_us"] = std::chrono::duration<double, std::micro>(baseTime).count() / loads;
    state.counters["ratio"] = static_cast<double>(loadTime.count()) / static_cast<double>(baseTime.count());
    state.counters["bytes"] = static_cast<double>(save.Cipher.size());
}
BENCHMARK(BM_LoadAgainstBaseline)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// For reference: a whole save with its atomic file replace (temp file, fsync, rename, folder sync).
void BM_SaveToDisk(benchmark::State& state) {
    AppController root;
    LateGameSave save;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    Platform::DataFolder::Set(folder);
    Game::Persistence::SavegameController::Initialize();
    Game::Run::Begin(save.Progress);
    for (auto _ : state) {
        Game::Persistence::SavegameController::Save(false);
    }
    Platform::DataFolder::ResetForTests();
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

} // namespace
