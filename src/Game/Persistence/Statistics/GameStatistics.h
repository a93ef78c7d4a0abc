#pragma once

#include <cstdint>
#include <string>

namespace Game {
struct OfflineGains;
}

namespace Game::Persistence::Statistics {

// The counters of one run (home game or one event's game); replaced at every ascension. Feeds the statistics
// popups, the reset ceremony and the achievements; changes nothing in the rules.
class GameStatistics {
public:
    // Unix seconds when this run's statistics started; -1 when made by loading, migration or repair.
    int64_t LastRestartTimestamp = -1;
    // Damage of the run, online and offline, including the offline soul-spark bonus damage.
    double TotalDamageDealt = 0.0;
    double TotalMoneyEarned = 0.0;
    uint64_t TotalPremiumEarned = 0;
    uint64_t TotalNumBallCollisions = 0;
    double OfflineDamageDealt = 0.0;
    double OfflineMoneyEarned = 0.0;
    uint64_t OfflineNumBallCollisions = 0;
    int OfflineLevelsProgressed = 0;
    // Sparks bought, counted in merge-level-0 sparks.
    int64_t NumBallsPurchased = 0;
    int NumBallLevelUps = 0;
    int NumSkillsPicked = 0;
    int NumUpgradesPurchased = 0;
    float SpeedUpButtonHeldDownSeconds = 0.0f;
    int SpecialSparksStarted = 0;
    int BoostsActivated = 0;

    // All counters 0; also how a saved record is made before its members are read.
    explicit GameStatistics(int64_t restartTimestamp) : LastRestartTimestamp(restartTimestamp) {}

    // One hit: counts the damage and the collision here and in the account's lifetime statistics.
    void ProcessDamage(double damage);
    // Books an offline calculation here and in the account's lifetime statistics.
    void ProcessOfflineGains(const OfflineGains& gains);

    // "Name: value" for every counter in declaration order, joined by ", ", for logs.
    std::string ToString() const;
};

} // namespace Game::Persistence::Statistics
