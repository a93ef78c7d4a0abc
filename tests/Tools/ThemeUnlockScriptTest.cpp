/*
 * Saves a game at level 74, lets the simulator play the theme script on its data folder, and boots
 * again to see that the theme of level 75 is unlocked, active and worn by the current level.
 * Saving, playing and checking run strictly in turn, because the simulator is a separate process
 * that sees the prepared state only through the save written before it starts.
 */
#include "Tools/ChildProcess.h"

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tools::ChildProcess;

constexpr const char* Key = "themes-key-0123456789abcdefghijk";
constexpr const char* Iv = "themes-iv-012345";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "theme-unlock.txt";
}

// The home game the script continues: one level short of the first level theme, with sparks of four merge levels
// levelled up; its seeds are fixed, so the run is the same on every machine.
void Prepare(Game::GameState& state) {
    state.MainSeed = 757575;
    state.CurrentLevel = 74;
    state.MaxLevelReached = 74;
    state.CurrentBalls = {10, 10, 10, 3, 0, 0};
    state.UnlockedMergeLevels = {0, 1, 2, 3};
    state.ResetHighestBallMergeLevel();
    // Raises the same four merge levels that CurrentBalls fills, 0 to 3; the last two hold no
    // sparks.
    for (int level = 0; level < 4; ++level) {
        state.BallUpgrades[static_cast<std::size_t>(level)] = 60;
    }
    // The level state left from booting belongs to the level the game booted on, not to 74, so it
    // is emptied.
    state.CurrentLevelState = {};
    Game::Run::Root()->StartTimestamp = 1'700'000'000;
}

TEST(ThemeUnlockScriptTest, TheSimulatorUnlocksALevelThemeQueuesItFromGoThereAndPlaysInIt) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    Harness::GameHarness game("ThemeUnlockScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    Prepare(game.State());
    game.Quit();

    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script().string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;

    game.Boot();
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    EXPECT_EQ(meta.UnlockedLevelThemes, (std::vector<std::string>{"default", "unlock75"}));
    EXPECT_EQ(meta.ActiveLevelThemes, (std::vector<std::string>{"unlock75"}));
    // From 74, reaching 75 is not enough: the save must show 76 or more, so play went on after the
    // unlock.
    EXPECT_GT(game.State().MaxLevelReached, 75);
    EXPECT_EQ(game.State().CurrentLevelThemeModel, "unlock75") << "the level being played wears the new style";
}

} // namespace
