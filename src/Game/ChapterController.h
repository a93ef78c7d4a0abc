#pragma once

#include <cstdint>

namespace Game {

// The lasting bonuses of the collected chapter rewards that the price and offline formulas read.
// This stand-in holds the values with no chapter collected; the chapters issue folds in the rewards.
class ChapterController {
public:
    // The controller in effect; null until the game creates it.
    static ChapterController* Instance;

    // Instance, or a controller with no chapter collected while none exists.
    static const ChapterController& Current();

    // Seconds added to the longest offline duration.
    int64_t OfflineTimeSeconds = 0;
    // Factor on the price of the next spark.
    double AddBallPriceFactor = 1.0;
    // Factor on level-up prices.
    double LevelUpBallPriceFactor = 1.0;
    // Factor on run-upgrade prices.
    double UpgradesCostFactor = 1.0;
};

} // namespace Game
