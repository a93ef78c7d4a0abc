#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <string>

namespace Game {
class GameState;
struct OfflineGains;
} // namespace Game

namespace Game::Persistence::Statistics {

class GameStatistics;

// The account's lifetime counters; the two big totals are exact whole numbers of any size.
class MetaStatistics {
public:
    using BigInt = boost::multiprecision::cpp_int;

    // Unix seconds of the account's start; -1 when repaired at loading.
    int64_t RegisterTimestamp = -1;
    BigInt TotalDamageDealt = 0;
    BigInt TotalMoneyEarned = 0;
    uint64_t TotalPremiumEarned = 0;
    uint64_t TotalNumBallCollisions = 0;
    // Finished runs: ascensions and finished events.
    int64_t NumRestarts = 0;
    // Sum over finished runs of (highest level reached - 1).
    int64_t TotalLevelsCleared = 0;
    // Best level of any finished home run; events do not count.
    int64_t HighestLevelEverReached = 0;
    int64_t NumBallsPurchased = 0;
    int64_t NumBallLevelUps = 0;
    int64_t NumSkillsPicked = 0;
    int64_t NumUpgradesPurchased = 0;
    int64_t NumEnhancementsPurchased = 0;
    float SpeedUpButtonHeldDownSeconds = 0.0f;
    int SpecialSparksStarted = 0;
    int BoostsActivated = 0;
    int NumEventStarts = 0;

    explicit MetaStatistics(int64_t registerTimestamp) : RegisterTimestamp(registerTimestamp) {}

    // The account's player actions (not saved: MetaState keeps them); 0 without a running account.
    int64_t NumPlayerActions() const;

    void ProcessDamage(double damage);
    void ProcessOfflineGains(const OfflineGains& gains);
    // End of a run: counts the restart and the levels cleared, then raises MetaStatisticsChanged.
    void ProcessGameStatistics(const GameState& gameState, const GameStatistics& gameStatistics);

    // "Name: value" for every counter in declaration order, then NumPlayerActions, joined by ", ", for logs.
    std::string ToString() const;

    // Adds the whole part (truncated toward zero) of a value to a big total. Non-finite values add nothing:
    // a credit of +inf must never throw inside the hit path.
    static void AddWholePart(BigInt& total, double value);
};

} // namespace Game::Persistence::Statistics
