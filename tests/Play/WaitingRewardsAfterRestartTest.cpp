#include "Harness/GameHarness.h"

#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "UI/Floater/Floater.h"
#include "UI/Floater/FloatersController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A gift the run kept from before a restart shows in the floater row as soon as the game is back, and a tap on it
// hands it over.
TEST(WaitingRewardsAfterRestartTest, AGiftKeptFromBeforeARestartShowsAtTheColdStartAndIsTakenByATap) {
    Harness::GameHarness game("WaitingRewardsAfterRestart", false);
    game.UseMainScreen = true;
    game.Boot();
    game.Advance(0.5);
    Game::RewardModel model;
    model.RewardType = Game::RewardType::Premium;
    model.NumValue = 7;
    game.State().UncollectedRewards.push_back(Game::Reward::FromRewardModel(model, false));
    game.Restart();
    ASSERT_EQ(game.State().UncollectedRewards.size(), 1u) << "the save kept the gift";
    const int premium = Game::Persistence::MetaState::Instance->Premium;

    game.Advance(2.0);
    ASSERT_EQ(UI::Floater::FloatersController::Instance->Floaters().size(), 1u) << "the gift shows at once";
    game.Tap("MainScreen/Floaters/Floater");
    game.Advance(1.0);
    game.Hold("MainScreen/Popups/RewardCeremony", 2.0);
    game.Tap("MainScreen/Popups/RewardCeremony");
    game.Advance(2.0);
    EXPECT_EQ(Game::Persistence::MetaState::Instance->Premium, premium + 7);
    EXPECT_TRUE(game.State().UncollectedRewards.empty());
    game.Quit();
}

} // namespace
