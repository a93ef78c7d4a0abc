#include "Tools/ChildProcess.h"

#include "Game/Events/EventStatus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Json/JsonValue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using Tools::ChildProcess;

constexpr const char* Key = "events-key-0123456789abcdefghijk";
constexpr const char* Iv = "events-iv-012345";

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "live-event.txt";
}

TEST(LiveEventScriptTest, TheSimulatorJoinsAnEventPlaysItFinishesItAndCollectsAtHome) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    setenv("VELMORA_SAVE_KEY", Key, 1);
    setenv("VELMORA_SAVE_IV", Iv, 1);
    Harness::GameHarness game("LiveEventScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    // A home game at the level that opens the first event; its seed fixed, so the run is the same everywhere.
    game.State().MainSeed = 424242;
    game.State().CurrentLevel = 175;
    game.State().MaxLevelReached = 175;
    game.State().CurrentLevelState = {};
    const int64_t premiumBefore = Game::Persistence::StateLoader::MetaState()->Premium;
    game.Quit();

    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script().string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;

    game.Boot();
    const Model::EventGameStates::EventState* intro = nullptr;
    for (const auto& state : Game::Persistence::StateLoader::EventStates()) {
        if (state != nullptr && state->ConfigId == "intro_01") {
            intro = state.get();
        }
    }
    ASSERT_NE(intro, nullptr) << r.out;
    // Finished once, its first milestone collected at home, and the home game running again.
    EXPECT_EQ(intro->NumRepeats, 1) << r.out;
    EXPECT_EQ(intro->GameState, nullptr);
    EXPECT_GE(intro->MaxLevelReached, 50);
    ASSERT_FALSE(intro->RewardedMilestones.empty());
    EXPECT_EQ(intro->RewardedMilestones.front(), 0);
    EXPECT_TRUE(intro->Status == Game::Events::EventStatus::WaitingForRepetition ||
                intro->Status == Game::Events::EventStatus::Cleared);
    EXPECT_FALSE(game.State().IsEvent());
    EXPECT_GE(game.State().MaxLevelReached, 175);
    // The milestone's premium reached the account.
    EXPECT_GE(Game::Persistence::StateLoader::MetaState()->Premium, premiumBefore + 50);
}

} // namespace
