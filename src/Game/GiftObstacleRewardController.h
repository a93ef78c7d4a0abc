#pragma once

#include "Game/WorldPoint.h"

#include <memory>

namespace Game {

class Obstacle;
class Reward;

// Turns destroyed gift obstacles into mystery rewards: stored at once in the run's uncollected rewards,
// flown to the screen and applied by the ceremony; also brings back every pending reward nothing shows.
class GiftObstacleRewardController {
public:
    static GiftObstacleRewardController& Instance();

    // Subscribes to ObstacleDestroyed and UncollectedRewardsChanged for good (once, however often called).
    void Initialize();

    void OnObstacleDestroyed(Obstacle& obstacle);
    // Draws a gift reward with the random value in [0, 1], stores it at the front of the uncollected
    // rewards (unannounced) and shows it.
    void EmitReward(WorldPoint sitePosition, float randomValue);
    // Shows the pending rewards that are neither displayed nor purchase rewards at (0, -1), (0, -2), ...
    void OnUncollectedRewardsChanged();
    void Show(WorldPoint position, const std::shared_ptr<Reward>& reward);

    // Removes the subscriptions so Initialize can run again (test harness).
    void ResetForTests();

private:
    bool _initialized = false;
};

} // namespace Game
