#pragma once

namespace Game {

// The factors of the run's upgrades that prices, damage, spark speeds and offline gains read.
// This stand-in holds the neutral values only; the upgrades issue fills them from the bought levels.
class UpgradeController {
public:
    // The controller in effect; null until the game creates it.
    static UpgradeController* Instance;

    // Instance, or a neutral controller while none exists.
    static const UpgradeController& Current();

    double BallDamage = 1.0;
    double MoneyFactor = 1.0;
    double NewBallCosts = 1.0;
    double LevelUpCosts = 1.0;
    float BallSpeedMin = 1.0f;
    float BallSpeedMax = 1.0f;
    double MoneyEarnedBonus = 1.0;
    // Sudden death may start once no more obstacles than this remain.
    int SuddenDeathObstacles = 0;
    // Added to the sudden-death start delay; zero or negative.
    float SuddenDeathDelay = 0.0f;
    // Added to the sudden-death targeting interval; zero or negative.
    float SuddenDeathTargetInterval = 0.0f;
    // Added to the offline-gains cap.
    int OfflineGainsDurationSeconds = 0;
    // Added to 1 as the share factor of offline damage.
    float OfflineGainsPercentage = 0.0f;
    // Added to the damage bonus per soul spark.
    double SoulSparksEffectBonus = 0.0;
    // Added to boost durations.
    int PermanentBoostDurationSeconds = 0;
    // Shortens the re-aim wait of sparks.
    float TimeToTargetingReduction = 0.0f;
    float MergeDurationFactor = 1.0f;
    float HoldButtonDelayFactor = 1.0f;
    bool NimbraControlsUnlocked = false;
};

} // namespace Game
