// Saves that are valid JSON but hold values no play reaches, each the newer of the two files next to a good older
// one, booted as the game boots: the start and the first frames finish, the run they leave is sound, and the good
// older file is as it was.

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SaveValueCheck.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/StateLoader.h"
#include "Harness/GameHarness.h"
#include "LateGameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

namespace {

using Game::Persistence::Progress;
using Game::Persistence::ProgressJson;
using Game::Persistence::SaveValueCheck;

constexpr const char* Key = "hostile-key-0123456789abcdefghij";
constexpr const char* Iv = "hostile-iv-01234";
constexpr double OlderMoney = 1.0;
constexpr double NewerMoney = 2.0;
constexpr std::size_t AMillion = 1'000'000;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSave(const std::filesystem::path& path, std::string_view json) {
    const std::vector<uint8_t> cipher = Game::Persistence::SavegameCryptography::Encrypt(json);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(cipher.data()), static_cast<std::streamsize>(cipher.size()));
}

std::string SaveText(double money, int64_t count, const std::function<void(Progress&)>& edit) {
    auto progress = PersistenceTesting::LateGameProgress();
    progress->DefaultGameState->Money = money;
    progress->SaveCount = count;
    if (edit) {
        edit(*progress);
    }
    return ProgressJson::Write(*progress);
}

// The text with its first occurrence of from replaced: for values the records cannot even hold.
std::function<std::string(std::string)> Replace(std::string from, std::string to) {
    return [from, to](std::string text) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
}

std::string MillionLevels() {
    std::string text = R"("UpgradesV2":{"BallDamage":{"pu":[)";
    for (std::size_t level = 40; level < AMillion; ++level) {
        text += std::to_string(level) + ",";
    }
    return text;
}

class HostileSaveTest : public testing::Test {
protected:
    HostileSaveTest() {
        ::setenv("VELMORA_SAVE_KEY", Key, 1);
        ::setenv("VELMORA_SAVE_IV", Iv, 1);
    }
    ~HostileSaveTest() override {
        ::unsetenv("VELMORA_SAVE_KEY");
        ::unsetenv("VELMORA_SAVE_IV");
    }
};

TEST_F(HostileSaveTest, StartFinishesWithASoundRunAndTheOlderFileIntact) {
    enum class Outcome { Repaired, OlderLoads };
    struct Case {
        const char* name;
        std::function<void(Progress&)> edit;
        std::function<std::string(std::string)> editText;
        Outcome outcome;
        double money; // of the home run that plays
    };
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"money not a number",
         [](Progress& p) { p.DefaultGameState->Money = std::nan(""); },
         {},
         Outcome::Repaired,
         0.0},
        {"money infinite", [&](Progress& p) { p.DefaultGameState->Money = infinity; }, {}, Outcome::Repaired, 1e308},
        {"money negative", [](Progress& p) { p.DefaultGameState->Money = -5e20; }, {}, Outcome::Repaired, 0.0},
        {"premium negative", [](Progress& p) { p.MetaState->Premium = -40; }, {}, Outcome::Repaired, NewerMoney},
        {"a million sparks of one merge level",
         [](Progress& p) { p.DefaultGameState->CurrentBalls[0] = 1'000'000; },
         {},
         Outcome::Repaired,
         NewerMoney},
        {"negative spark count",
         [](Progress& p) { p.DefaultGameState->CurrentBalls[3] = -7; },
         {},
         Outcome::Repaired,
         NewerMoney},
        {"level-ups two billion below zero",
         [](Progress& p) { p.DefaultGameState->BallUpgrades[0] = -2'000'000'000; },
         {},
         Outcome::Repaired,
         NewerMoney},
        {"level at the integer limit",
         [](Progress& p) { p.DefaultGameState->CurrentLevel = std::numeric_limits<int>::max(); },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"level beyond the integer limit",
         {},
         Replace(R"("CurrentLevel":1312)", R"("CurrentLevel":99999999999)"),
         Outcome::OlderLoads,
         OlderMoney},
        {"event level of billions",
         [](Progress& p) { p.EventStates[0]->GameState->CurrentLevel = 2'000'000'000; },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"merge level 9 unlocked",
         [](Progress& p) {
             p.DefaultGameState->UnlockedMergeLevels = {0, 9};
         },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"skill pick at merge level 40",
         [](Progress& p) { p.DefaultGameState->Skills.AvailableSkillPicks[0].BallMergeLevel = 40; },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"unknown boost type",
         [](Progress& p) { p.DefaultGameState->ActiveBoosts[0].Type = static_cast<Game::BoostType>(999); },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"a million spark counts",
         [](Progress& p) { p.DefaultGameState->CurrentBalls.assign(AMillion, 1); },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        // Written as text: the record's own counts would take a quadratic walk over the list to write.
        {"a million bought upgrade levels",
         {},
         Replace(R"("UpgradesV2":{"BallDamage":{"pu":[)", MillionLevels()),
         Outcome::OlderLoads,
         OlderMoney},
        // A million sites do not fit a save file's size: the file is refused unread.
        {"a million obstacle sites",
         [](Progress& p) {
             for (int site = 0; site < static_cast<int>(AMillion); ++site) {
                 p.DefaultGameState->CurrentLevelState.Sites[site] = Game::ObstacleState{1.0};
             }
         },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"two hundred thousand obstacle sites",
         [](Progress& p) {
             for (int site = 0; site < 200'000; ++site) {
                 p.DefaultGameState->CurrentLevelState.Sites[site] = Game::ObstacleState{1.0};
             }
         },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"a million pending rewards",
         [](Progress& p) { p.DefaultGameState->UncollectedRewards.assign(AMillion, nullptr); },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"a thousand live events",
         [](Progress& p) {
             while (p.EventStates.size() < 1000) {
                 p.EventStates.push_back(p.EventStates[1]);
             }
         },
         {},
         Outcome::OlderLoads,
         OlderMoney},
        {"a user id of a megabyte",
         [](Progress& p) { p.LegacyUserId = std::string(AMillion, 'u'); },
         {},
         Outcome::OlderLoads,
         OlderMoney},
    };

    Harness::GameHarness harness("HostileSaveTest", false);
    harness.ConfigureTestCipher = false;
    const std::filesystem::path folder = harness.DataFolder();
    const std::filesystem::path older = folder / "progress.dat_0";
    const std::filesystem::path newer = folder / "progress.dat_1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Game::Persistence::SavegameCryptography::Configure(
            *Game::Persistence::SaveCipherSetting::FromTexts(Key, Iv, nullptr));
        WriteSave(older, SaveText(OlderMoney, 1, {}));
        std::string hostile = SaveText(NewerMoney, 2, c.edit);
        if (c.editText) {
            hostile = c.editText(hostile);
        }
        WriteSave(newer, hostile);
        const std::string olderBytes = ReadBytes(older);

        harness.Boot();
        ASSERT_NE(Game::Persistence::StateLoader::Progress, nullptr);
        const auto home = Game::Persistence::StateLoader::DefaultGameState();
        EXPECT_EQ(home->Money, c.money);
        // A few frames of play: the field is built from the loaded run.
        harness.Advance(1.0);
        const SaveValueCheck::Result sound = SaveValueCheck::Check(*Game::Persistence::StateLoader::Progress);
        EXPECT_TRUE(sound.IsReadable()) << sound.Unreadable;
        EXPECT_EQ(sound.RepairCount, 0u) << (sound.Repairs.empty() ? "" : sound.Repairs[0]);
        EXPECT_LE(Game::GameState::Instance->CurrentLevel, SaveValueCheck::MaxLevel());
        EXPECT_EQ(ReadBytes(older), olderBytes);
        harness.Quit();
        if (c.outcome == Outcome::OlderLoads) {
            // The quit's save went to the file that failed; the good one is still there.
            EXPECT_EQ(ReadBytes(older), olderBytes);
        }
    }
}

} // namespace
