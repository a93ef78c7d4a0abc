/*
 * Turns the destruction of a gift obstacle into a stored, displayed reward, and shows again those
 * pending rewards that have no display. A destroyed obstacle goes through GiftObstacleQuery to
 * EmitReward, which draws from the gift table, puts the reward into the game state's list and
 * calls Show. Taking a shown reward raises UncollectedRewardsChanged, which leads back here to
 * scan the same list. The IsBeingDisplayed flag on each reward keeps those two paths from showing
 * one reward twice.
 */
#include "Game/GiftObstacleRewardController.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/GiftObstacleQuery.h"
#include "Game/Loot.h"
#include "Game/LootTable.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Platform/Random/SharedRandom.h"

namespace Game {

GiftObstacleRewardController& GiftObstacleRewardController::Instance() {
    static GiftObstacleRewardController instance;
    return instance;
}

void GiftObstacleRewardController::Initialize() {
    if (_initialized) {
        return;
    }
    _initialized = true;
    // The subscriptions are keyed by this, which is how ResetForTests finds them again.
    EventBus::OnObstacleDestroyed.Add(this, [this](Obstacle& obstacle) { OnObstacleDestroyed(obstacle); });
    EventBus::OnUncollectedRewardsChanged.Add(this, [this] { OnUncollectedRewardsChanged(); });
}

void GiftObstacleRewardController::ResetForTests() {
    EventBus::OnObstacleDestroyed.Remove(this);
    EventBus::OnUncollectedRewardsChanged.Remove(this);
    _initialized = false;
}

void GiftObstacleRewardController::OnObstacleDestroyed(Obstacle& obstacle) {
    if (GiftObstacleQuery::Instance == nullptr) {
        return;
    }
    if (const auto position = GiftObstacleQuery::Instance->GiftSitePosition(obstacle)) {
        EmitReward(*position, Platform::SharedRandom::Value());
    }
}

void GiftObstacleRewardController::EmitReward(WorldPoint sitePosition, float randomValue) {
    if (GameState::Instance == nullptr) {
        return;
    }
    const RewardModel* model = Loot::GiftObstacleLootTable().GetReward(randomValue);
    if (model == nullptr) {
        return;
    }
    std::shared_ptr<Reward> reward = Reward::FromRewardModel(*model, false);
    // Set before the reward enters the list, so a scan set off by Show passes over it.
    reward->IsBeingDisplayed = true;
    auto& pending = GameState::Instance->UncollectedRewards;
    pending.insert(pending.begin(), {reward});
    Show(sitePosition, reward);
}

void GiftObstacleRewardController::OnUncollectedRewardsChanged() {
    // The copied pointer keeps the state alive even if a view replaces the instance meanwhile.
    const std::shared_ptr<GameState> state = GameState::Instance;
    if (state == nullptr) {
        return;
    }
    // Show may reach a view that changes the list: walk a copy.
    const std::vector<std::shared_ptr<Reward>> pending = state->UncollectedRewards;
    int k = 0;
    for (const auto& reward : pending) {
        if (reward == nullptr || reward->IsBeingDisplayed || reward->IsIapReward) {
            continue;
        }
        reward->IsBeingDisplayed = true;
        // Counts shown rewards only: with one displayed and two waiting, the waiting ones go to
        // (0, -1) and (0, -2).
        ++k;
        Show(WorldPoint{0.0f, static_cast<float>(-k)}, reward);
    }
}

void GiftObstacleRewardController::Show(WorldPoint position, const std::shared_ptr<Reward>& reward) {
    Game::PresentationPort* ui = Game::PresentationPort::Instance;
    if (ui == nullptr) {
        return;
    }
    // Taking the reward only announces it: the reward stays in the saved list until the ceremony has applied
    // it (Apply removes it), so closing the app between the tap and the grant loses nothing.
    ui->ShowGiftObstacleReward(position, reward, [] { EventBus::UncollectedRewardsChanged(); });
}

} // namespace Game
