/*
 * Drives the gift controller against a faked game and checks the shared list
 * State().UncollectedRewards, where a reward stays until it has been applied. Emitting a gift puts
 * it into that list and onto the faked UI in one step, and finishing its flight through Done
 * raises the event that brings up the rewards still waiting. The IsBeingDisplayed flag ties the
 * two together, since it marks rewards that already have a gift on screen. The last test covers
 * the progress indicator of the player progress controller.
 */
#include "Game/GiftObstacleRewardController.h"
#include "Game/GameState.h"

#include "Fakes/GameTestEnvironment.h"
#include "Fakes/RecordingHub.h"
#include "Game/Calculate.h"
#include "Game/PlayerProgressController.h"
#include "Game/Reward.h"

#include <gtest/gtest.h>

namespace {

using Fakes::GameTestEnvironment;
using Game::GiftObstacleRewardController;
using Game::Reward;

TEST(GiftObstacleRewardControllerTest, GiftGoesToTheFrontUnannouncedAndFlies) {
    GameTestEnvironment env;
    auto older = std::make_shared<Reward>();
    env.State().UncollectedRewards = {older};
    // The hub has to exist before EmitReward, or an unwanted announcement would go unrecorded and
    // the empty list below would prove nothing.
    Fakes::RecordingHub hub;

    GiftObstacleRewardController::Instance().EmitReward(Game::WorldPoint{1.5f, -2.0f}, 0.0f);

    ASSERT_EQ(env.State().UncollectedRewards.size(), 2u);
    const auto gift = env.State().UncollectedRewards.front();
    EXPECT_TRUE(gift->IsBeingDisplayed);
    EXPECT_EQ(env.State().UncollectedRewards.back(), older);
    EXPECT_TRUE(hub.Events.empty());
    ASSERT_EQ(env.Ui.Gifts.size(), 1u);
    EXPECT_EQ(env.Ui.Gifts[0].Reward, gift);
    EXPECT_EQ(env.Ui.Gifts[0].Position, (Game::WorldPoint{1.5f, -2.0f}));
}

TEST(GiftObstacleRewardControllerTest, PendingRewardsAreShownBelowEachOtherSkippingShownAndBought) {
    GameTestEnvironment env;
    auto shown = std::make_shared<Reward>();
    shown->IsBeingDisplayed = true;
    auto bought = std::make_shared<Reward>();
    bought->IsIapReward = true;
    auto first = std::make_shared<Reward>();
    auto second = std::make_shared<Reward>();
    // The null entry must be skipped without taking a place: first and second sit at indexes 2 and
    // 4, yet land at -1 and -2, because only rewards that get shown count for the position.
    env.State().UncollectedRewards = {shown, bought, first, nullptr, second};

    GiftObstacleRewardController::Instance().OnUncollectedRewardsChanged();

    ASSERT_EQ(env.Ui.Gifts.size(), 2u);
    EXPECT_EQ(env.Ui.Gifts[0].Reward, first);
    EXPECT_EQ(env.Ui.Gifts[0].Position, (Game::WorldPoint{0.0f, -1.0f}));
    EXPECT_EQ(env.Ui.Gifts[1].Reward, second);
    EXPECT_EQ(env.Ui.Gifts[1].Position, (Game::WorldPoint{0.0f, -2.0f}));
    EXPECT_TRUE(first->IsBeingDisplayed);
    EXPECT_FALSE(bought->IsBeingDisplayed);
}

// Taking a gift announces it and brings up the others, but the gift stays saved until the ceremony grants it.
TEST(GiftObstacleRewardControllerTest, TakenGiftStaysPendingUntilApplied) {
    GameTestEnvironment env;
    GiftObstacleRewardController::Instance().Initialize();
    auto waiting = std::make_shared<Reward>();
    env.State().UncollectedRewards = {waiting};
    GiftObstacleRewardController::Instance().EmitReward(Game::WorldPoint{}, 0.0f);
    // Held as a copy of the pointer, because Done makes Gifts grow and a reference into it could
    // dangle.
    const auto gift = env.Ui.Gifts.at(0).Reward;

    Fakes::RecordingHub hub;
    env.Ui.Gifts[0].Done();
    EXPECT_EQ(hub.Events, std::vector<std::string>{"UncollectedRewardsChanged"});
    ASSERT_EQ(env.Ui.Gifts.size(), 2u);
    EXPECT_EQ(env.Ui.Gifts[1].Reward, waiting);
    EXPECT_EQ(env.State().UncollectedRewards.front(), gift);

    gift->Apply();
    // One Apply may leave the reward unapplied, so a second call follows only in that case.
    if (!gift->IsApplied()) {
        gift->Apply();
    }
    EXPECT_EQ(env.State().UncollectedRewards, std::vector<std::shared_ptr<Reward>>{waiting});
    GiftObstacleRewardController::Instance().ResetForTests();
}

TEST(GiftObstacleRewardControllerTest, ProgressIndicator) {
    GameTestEnvironment env;
    const double perSecond = Game::Calculate::OfflineDamagePerSecond();
    // Hit points worth 2000 seconds of offline damage must give 0.5. The rate has to be above zero
    // here, or the total would be 0 and hit the neutral case tested below.
    env.State().CurrentLevelState.TotalHitpoints = perSecond * 2000.0;
    EXPECT_DOUBLE_EQ(Game::PlayerProgressController::Instance().CalculateProgressIndicator(), 0.5);
    // No level yet: neutral instead of infinite.
    env.State().CurrentLevelState.TotalHitpoints = 0.0;
    EXPECT_EQ(Game::PlayerProgressController::Instance().CalculateProgressIndicator(), 1.0);
}

} // namespace
