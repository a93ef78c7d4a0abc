// Saves that are valid JSON but hold values no play reaches, each the newer of the two files next to a good older
// one, booted as the game boots: the start and the first frames finish, the run they leave is sound, and the good
// older file is as it was.

#include "Game/Run.h"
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

// The start of an upgrade's list of bought levels, with levels 40 to count - 1 before the saved ones.
std::string Levels(std::size_t count) {
    std::string text = R"("UpgradesV2":{"BallDamage":{"pu":[)";
    for (std::size_t level = 40; level < count; ++level) {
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
    // Amounts: put back in range, and the newer file plays.
    const auto repaired = [](const char* name, std::function<void(Progress&)> edit, double money = NewerMoney) {
        return Case{name, std::move(edit), {}, Outcome::Repaired, money};
    };
    // Everything else: the newer file is unreadable, and the older one plays.
    const auto refused = [](const char* name, std::function<void(Progress&)> edit,
                            std::function<std::string(std::string)> editText = {}) {
        return Case{name, std::move(edit), std::move(editText), Outcome::OlderLoads, OlderMoney};
    };
    const auto sites = [](int count) {
        return [count](Progress& p) {
            for (int site = 0; site < count; ++site) {
                p.DefaultGameState->CurrentLevelState.Sites[site] = Game::ObstacleState{1.0};
            }
        };
    };
    const Case cases[] = {
        repaired(
            "money not a number", [](Progress& p) { p.DefaultGameState->Money = std::nan(""); }, 0.0),
        repaired(
            "money infinite", [](Progress& p) { p.DefaultGameState->Money = std::numeric_limits<double>::infinity(); },
            1e308),
        repaired(
            "money negative", [](Progress& p) { p.DefaultGameState->Money = -5e20; }, 0.0),
        repaired("premium negative", [](Progress& p) { p.MetaState->Premium = -40; }),
        repaired("a million sparks of one merge level",
                 [](Progress& p) { p.DefaultGameState->CurrentBalls[0] = 1'000'000; }),
        repaired("negative spark count", [](Progress& p) { p.DefaultGameState->CurrentBalls[3] = -7; }),
        repaired("level-ups two billion below zero",
                 [](Progress& p) { p.DefaultGameState->BallUpgrades[0] = -2'000'000'000; }),
        refused("level at the integer limit",
                [](Progress& p) { p.DefaultGameState->CurrentLevel = std::numeric_limits<int>::max(); }),
        // A number no int holds: the reader leaves the level at 0.
        refused("level beyond the integer limit", {},
                Replace(R"("CurrentLevel":1312)", R"("CurrentLevel":99999999999)")),
        refused("event level of billions",
                [](Progress& p) { p.EventStates[0]->GameState->CurrentLevel = 2'000'000'000; }),
        refused("merge level 9 unlocked",
                [](Progress& p) {
                    p.DefaultGameState->UnlockedMergeLevels = {0, 9};
                }),
        refused("skill pick at merge level 40",
                [](Progress& p) { p.DefaultGameState->Skills.AvailableSkillPicks[0].BallMergeLevel = 40; }),
        refused("unknown boost type",
                [](Progress& p) { p.DefaultGameState->ActiveBoosts[0].Type = static_cast<Game::BoostType>(999); }),
        refused("ten thousand obstacle sites", sites(10'000)),
        refused("a thousand pending rewards",
                [](Progress& p) { p.DefaultGameState->UncollectedRewards.assign(1000, nullptr); }),
        // Written as text: the record's own counts would take a quadratic walk over the list to write.
        refused("a hundred thousand bought upgrade levels", {},
                Replace(R"("UpgradesV2":{"BallDamage":{"pu":[)", Levels(100'000))),
        refused("a thousand live events",
                [](Progress& p) {
                    while (p.EventStates.size() < 1000) {
                        p.EventStates.push_back(p.EventStates[1]);
                    }
                }),
        refused("a user id of ten kilobytes", [](Progress& p) { p.LegacyUserId = std::string(10'000, 'u'); }),
        // Lists of a million entries pass a save file's size limit: the file is refused unread.
        refused("a million spark counts", [](Progress& p) { p.DefaultGameState->CurrentBalls.assign(AMillion, 1); }),
        refused("a million bought upgrade levels", {},
                Replace(R"("UpgradesV2":{"BallDamage":{"pu":[)", Levels(AMillion))),
        refused("a million obstacle sites", sites(static_cast<int>(AMillion))),
        refused("a million pending rewards",
                [](Progress& p) { p.DefaultGameState->UncollectedRewards.assign(AMillion, nullptr); }),
        refused("a user id of a megabyte", [](Progress& p) { p.LegacyUserId = std::string(AMillion, 'u'); }),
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
        ASSERT_NE(Game::Run::Root(), nullptr);
        const auto home = Game::Persistence::StateLoader::DefaultGameState();
        EXPECT_EQ(home->Money, c.money);
        // A few frames of play: the field is built from the loaded run.
        harness.Advance(1.0);
        const SaveValueCheck::Result sound = SaveValueCheck::Check(*Game::Run::Root());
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
