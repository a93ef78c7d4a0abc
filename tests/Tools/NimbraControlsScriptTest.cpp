#include "Tools/ChildProcess.h"

#include "Game/Comforts/ComfortLevelUpMode.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/Statistics/GameStatistics.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;

// The cipher the prepared save and the simulator share.
constexpr const char* Key = "controls-key-0123456789abcdefghi";
constexpr const char* Iv = "controls-iv-0123";
constexpr int PreparedLevelUps = 20;

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "nimbra-controls.txt";
}

// The game the script continues: a home game at level 30 with two merge levels unlocked and ten million in money,
// an account with 2,100 premium; its seeds are fixed, so the run is the same on every machine.
void Prepare(Game::GameState& state, Game::Persistence::MetaState& meta) {
    state.MainSeed = 515151;
    state.CurrentLevel = 30;
    state.MaxLevelReached = 30;
    state.Money = 1e7;
    state.CurrentBalls = {6, 2, 0, 0, 0, 0};
    state.UnlockedMergeLevels = {0, 1};
    state.ResetHighestBallMergeLevel();
    state.BallUpgrades[0] = PreparedLevelUps;
    state.CurrentLevelState = {};
    meta.Premium = 2100;
    Game::Run::Root()->StartTimestamp = 1'700'000'000;
}

TEST(NimbraControlsScriptTest, TheSimulatorBuysTheConvenienceControlsAndUsesThemByTouch) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    Harness::GameHarness game("NimbraControlsScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    Prepare(game.State(), *Game::Persistence::MetaState::Instance);
    const int upgradesBefore = game.State().GameStatistics->NumUpgradesPurchased;
    game.Quit();

    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script().string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;

    // The save holds the controls bought and what they did.
    game.Boot();
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    const Game::GameState& state = game.State();
    ASSERT_TRUE(meta.Enhancements.contains("pNCU"));
    EXPECT_EQ(meta.Enhancements.at("pNCU"), 1);
    EXPECT_EQ(meta.Premium, 100);
    // One tap bought every offer the money covered, then the hold bought more.
    EXPECT_GE(state.GameStatistics->NumUpgradesPurchased, upgradesBefore + 10);
    EXPECT_EQ(state.ComfortLevelUpMode, Game::Comforts::ComfortLevelUpMode::Maximum);
    EXPECT_GT(state.CurrentBalls[1], 2) << "sparks of the second merge level were added";
    EXPECT_GT(state.BallUpgrades[0], PreparedLevelUps + 1) << "a level-up tap in maximum mode buys several";
}

} // namespace
