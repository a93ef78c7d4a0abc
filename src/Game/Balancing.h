#pragma once

#include "Game/LevelCurve.h"
#include "Game/Skills/SkillRarity.h"

#include <array>
#include <cstdint>
#include <utility>

namespace Game {

// The game's tuning constants, built in code once and never written afterwards: merge size, offline
// limits, skill thresholds, damage table, price bases, hit-point factors, boost durations, soul sparks,
// safe and boost-item limits and the delays of timed offers.
struct Balancing {
    // The one record, made on first use.
    static const Balancing& Instance();

    // Sparks of one merge level that merge into one of the next; also the base of the spark-count powers.
    int BallsPerMerge = 10;
    Game::LevelCurve LevelCurve;
    // Shortest absence that counts as offline.
    int OfflineProgressThresholdSeconds = 30;
    // Share of the field's damage earned offline.
    double OfflineGainsFactor = 0.1;
    // Base cap of credited offline time.
    int64_t OfflineGainsCapInSeconds = 14400;
    // Seconds without a hit after which a spark re-aims.
    float SecondsToStartTargetingObstacle = 6.0f;
    int NumSkillsToPickFrom = 2;
    // Highest premium price of a skill-pick reroll.
    int RerollPremiumCostsMax = 20;
    // Level-up counts of a merge level at which a skill pick is granted.
    std::array<int, 31> SkillUnlockUpgradeLevels{25,   50,   75,   100,  150,  200,  250,   300,    350,    400,  450,
                                                 500,  600,  700,  800,  900,  1000, 1100,  1200,   1300,   1400, 1500,
                                                 2000, 2500, 3000, 3500, 4000, 5000, 10000, 100000, 1000000};
    // Fragment counts at which a skill reaches Common, Uncommon, Rare, Epic, Legendary.
    std::array<int, 5> SkillRarityUnlockNumFragments{0, 10, 50, 100, 250};
    // Weight factor of each rarity in skill picks, in insertion order (Common first).
    std::array<std::pair<Skills::SkillRarity, int>, 5> SkillRarityDropWeightFactors{{
        {Skills::SkillRarity::Common, 9},
        {Skills::SkillRarity::Uncommon, 5},
        {Skills::SkillRarity::Rare, 3},
        {Skills::SkillRarity::Epic, 2},
        {Skills::SkillRarity::Legendary, 1},
    }};
    // Base damage of one hit by merge level; each entry after 40 is the previous one times 39, 38, ... 31.
    std::array<double, 11> BallDamages{
        1.0,          40.0,          1560.0,          59280.0,          2193360.0,         78960960.0,
        2763633600.0, 93963542400.0, 3100796899200.0, 99225500774400.0, 3075990524006400.0};
    // Price factor of a spark.
    float BallCostFactor = 30.0f;
    // Growth base of spark prices; single precision, so the prices use double(1.11f).
    float BallCostBase = 1.11f;
    double BallLevelUpCostBase = 200.0;
    // Growth base of level-up prices: the single-precision value of 1.3, widened.
    double BallLevelUpCostExp = static_cast<double>(1.3f);
    // Damage gained per level-up.
    float BallDamageBoostPerBallLevel = 0.25f;
    // Level-up price factor by merge level.
    std::array<double, 6> BallLevelUpCostPerLevelFactors{1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0};
    // Factor of a level's total hit points.
    float LevelTotalHpFactor = 25.0f;
    // Extra factor on every tenth level.
    float LevelTotalHpSpecialFactor = 2.5f;
    int BoostAutoCollectDurationSeconds = 1200;
    int BoostDamageTimesTwoDurationSeconds = 3600;
    int BoostMoneyTimesTwoDurationSeconds = 5400;
    int BoostSpeedUpDurationSeconds = 1200;
    // Offline time added by the prolong-offline boost.
    int64_t ProlongOfflineGainsSeconds = 14400;
    // Ad-offer double-damage and double-money boosts.
    int BoostDamageAndMoneyDurationSeconds = 7200;
    int BoostSuddenDeathOverrideDurationSeconds = 180;
    // Damage bonus per soul spark.
    double BonusPerSoulBall = 0.1;
    int SoulballDivisor = 1000000;
    double SoulballExponent = 0.21;
    // Soul sparks needed before the ascension is offered.
    int SoulballsRequiredForAscension = 10;
    // Premium stored in the safe per player action.
    int SafePrismsPerPlayerAction = 3;
    // Boost items that may run at once.
    int MaxNumActiveBoostItems = 2;
    float RandomFindDelayMin = 90.0f;
    float RandomFindDelayMax = 300.0f;
    float GhostSparkDelayMin = 40.0f;
    float GhostSparkDelayMax = 400.0f;
    float RandomAdOfferDelayMin = 90.0f;
    float RandomAdOfferDelayMax = 180.0f;
    float RandomAdOfferDeniedDelayMin = 90.0f;
    float RandomAdOfferDeniedDelayMax = 300.0f;
};

} // namespace Game
