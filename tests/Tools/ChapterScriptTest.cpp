#include "Tools/ChildProcess.h"

#include "Game/BoostType.h"
#include "Game/ChapterController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using Tools::ChildProcess;

// The cipher the prepared save and the simulator share.
constexpr const char* Key = "chapters-key-0123456789abcdefghi";
constexpr const char* Iv = "chapters-iv-0123";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "chapters.txt";
}

// The home game the script continues: ascended once, at level 95, with sparks of four merge levels levelled up and
// the soul sparks of earlier runs; its seeds are fixed, so the run is the same on every machine.
void Prepare(Game::GameState& state, Game::Persistence::MetaState& meta) {
    state.MainSeed = 424242;
    state.CurrentLevel = 95;
    state.MaxLevelReached = 95;
    state.NumAscensions = 1;
    state.CollectedSoulballs = 20000;
    state.CurrentBalls = {10, 10, 10, 3, 0, 0};
    state.UnlockedMergeLevels = {0, 1, 2, 3};
    state.ResetHighestBallMergeLevel();
    for (int level = 0; level < 4; ++level) {
        state.BallUpgrades[static_cast<std::size_t>(level)] = 60;
    }
    state.CurrentLevelState = {};
    meta.RewardedChapters.clear();
    Game::Run::Root()->StartTimestamp = 1'700'000'000;
}

TEST(ChapterScriptTest, TheSimulatorPlaysThroughTwoChaptersAndCollectsTheirRewardsByTouch) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    Harness::GameHarness game("ChapterScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    Prepare(game.State(), *Game::Persistence::MetaState::Instance);
    game.Quit();

    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script().string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    const Platform::JsonValue* maxLevel = summary->Find("maxLevel");
    ASSERT_NE(maxLevel, nullptr);
    EXPECT_GE(maxLevel->AsInt64().value_or(0), 200) << r.out;

    // The save holds both chapters collected and what they paid.
    game.Boot();
    const Game::Persistence::MetaState& meta = *Game::Persistence::MetaState::Instance;
    EXPECT_EQ(meta.RewardedChapters, (std::vector<int>{1, 2}));
    EXPECT_TRUE(game.State().IsAutoMerge);
    const auto items = std::find_if(meta.BoostItems.begin(), meta.BoostItems.end(),
                                    [](const auto& item) { return item.Type == Game::BoostType::ItemDamageTimesTwo; });
    ASSERT_NE(items, meta.BoostItems.end());
    EXPECT_EQ(items->Amount, 1);
    // Nothing of the claims is left pending (gifts of the levels cleared away may wait).
    for (const auto& pending : game.State().UncollectedRewards) {
        EXPECT_NE(pending->RewardType, Game::RewardType::ChapterReward) << pending->ToString();
    }
    EXPECT_EQ(Game::ChapterController::Instance->OfflineTimeSeconds, 7200);
    EXPECT_EQ(game.State().LastCalculatedOfflineDurationSeconds, 14400 + 7200);
}

} // namespace
