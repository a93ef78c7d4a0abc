#pragma once

namespace Game {

// The factors and flags of the running boosts that damage, money, spark speed and offline gains read.
// This stand-in holds the values with no boost running; the boosts issue fills them from the boosts.
class BoostController {
public:
    // The controller in effect; null until the game creates it.
    static BoostController* Instance;

    // Instance, or a controller with no boost running while none exists.
    static const BoostController& Current();

    double BallDamage = 1.0;
    // Money of a hit goes straight to the balance.
    bool AutoCollect = false;
    // Sparks are held at speed-up.
    bool AutoSpeedup = false;
    float BallSpeed = 1.0f;
    double MoneyFactor = 1.0;
    // The prolong-offline boost runs.
    bool OfflineTimeProlonged = false;
    // Sudden death starts at once.
    bool SuddenDeathOverride = false;
};

} // namespace Game
