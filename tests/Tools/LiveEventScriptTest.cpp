#include "Tools/ChildProcess.h"

#include "Game/Events/EventStatus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Persistence/Statistics/EventStatistics.h"
#include "Game/Run.h"
#include "Harness/GameHarness.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Json/JsonValue.h"
#include "Service/TimeController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Tools::ChildProcess;

constexpr const char* Key = "events-key-0123456789abcdefghijk";
constexpr const char* Iv = "events-iv-012345";

std::filesystem::path Script(const std::string& name) {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" / name;
}

// A home game at the level that opens the hit-counting event, the first event played through once and waiting for
// its repeat; its seed fixed, so the run is the same everywhere. The hit-counting event is open to join, its counter
// a thousand hits short of the first milestone: an idle run of a few minutes in the simulator hits a few thousand
// times, far from the milestone's 50,000. Gives the account's premium before the script.
int64_t PrepareTheHitCountingEvent(Harness::GameHarness& game) {
    game.State().MainSeed = 424242;
    game.State().CurrentLevel = 300;
    game.State().MaxLevelReached = 300;
    game.State().CurrentLevelState = {};
    auto intro = std::make_shared<Model::EventGameStates::EventState>();
    intro->ConfigId = "intro_01";
    intro->NumRepeats = 1;
    intro->Status = Game::Events::EventStatus::WaitingForRepetition;
    intro->StartTimestamp = Service::TimeController::Instance().GetServerTimestamp();
    intro->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    Game::Run::Root()->EventStates.push_back(intro);
    auto hits = std::make_shared<Model::EventGameStates::EventState>();
    hits->ConfigId = "mid2";
    hits->Status = Game::Events::EventStatus::Available;
    hits->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    hits->GameStatistics->NumHits = 49000;
    Game::Run::Root()->EventStates.push_back(hits);
    return Game::Persistence::StateLoader::MetaState()->Premium;
}

// Plays the script over the game's data folder; the game is booted again on the saved result.
void PlayScript(Harness::GameHarness& game, const std::string& name) {
    game.Quit();
    const ChildProcess::Result r =
        ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                          {"--script", Script(name).string(), "--data-dir", game.DataFolder().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string error;
    const std::optional<Platform::JsonValue> summary = Platform::JsonValue::Parse(r.out, &error);
    ASSERT_TRUE(summary.has_value() && summary->IsObject()) << error << ": " << r.out;
    game.Boot();
}

const Model::EventGameStates::EventState* SavedState(std::string_view configId) {
    for (const auto& state : Game::Persistence::StateLoader::EventStates()) {
        if (state != nullptr && state->ConfigId == configId) {
            return state.get();
        }
    }
    return nullptr;
}

class LiveEventScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("VELMORA_SAVE_KEY", Key, 1);
        setenv("VELMORA_SAVE_IV", Iv, 1);
    }
};

TEST_F(LiveEventScriptTest, TheSimulatorJoinsAnEventPlaysItFinishesItAndCollectsAtHome) {
    ASSERT_TRUE(std::filesystem::exists(Script("live-event.txt")));
    Harness::GameHarness game("LiveEventScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    const int64_t premiumBefore = PrepareTheHitCountingEvent(game);
    PlayScript(game, "live-event.txt");

    const Model::EventGameStates::EventState* mid2 = SavedState("mid2");
    ASSERT_NE(mid2, nullptr);
    // Finished once, its first milestone collected at home, and the home game running again.
    EXPECT_EQ(mid2->NumRepeats, 1);
    EXPECT_EQ(mid2->GameState, nullptr);
    ASSERT_FALSE(mid2->RewardedMilestones.empty());
    EXPECT_EQ(mid2->RewardedMilestones.front(), 0);
    EXPECT_EQ(mid2->Status, Game::Events::EventStatus::WaitingForRepetition);
    EXPECT_FALSE(game.State().IsEvent());
    EXPECT_GE(game.State().MaxLevelReached, 300);
    // The milestone's premium reached the account.
    EXPECT_GE(Game::Persistence::StateLoader::MetaState()->Premium, premiumBefore + 50);
}

TEST_F(LiveEventScriptTest, TheSimulatorCollectsAMilestoneFromItsRowWhileTheEventGoesOn) {
    ASSERT_TRUE(std::filesystem::exists(Script("event-milestone.txt")));
    Harness::GameHarness game("EventMilestoneScript", false);
    game.ConfigureTestCipher = false;
    game.Boot();
    const int64_t premiumBefore = PrepareTheHitCountingEvent(game);
    PlayScript(game, "event-milestone.txt");

    const Model::EventGameStates::EventState* mid2 = SavedState("mid2");
    ASSERT_NE(mid2, nullptr);
    // Still running, its first milestone collected and nothing of it left waiting.
    EXPECT_EQ(mid2->Status, Game::Events::EventStatus::Active);
    ASSERT_NE(mid2->GameState, nullptr);
    EXPECT_EQ(mid2->RewardedMilestones, std::vector<int>{0});
    EXPECT_TRUE(mid2->GameState->UncollectedRewards.empty());
    EXPECT_TRUE(game.State().IsEvent());
    EXPECT_EQ(Game::Persistence::StateLoader::MetaState()->Premium, premiumBefore + 50);
}

} // namespace
