#pragma once

#include "Game/RewardType.h"
#include "Game/SpecialSparkType.h"

#include <cstdint>

namespace Game {

namespace Persistence {
class MetaState;
}

// Stateless formulas: the damage of one hit, the offline rates and the cap of credited offline time,
// upgrade prices, the safe's payouts and sizes, the ads-free bundle's duration and the sudden-death
// timings. Each reads the running game, the effect holders and Balancing, and changes nothing.
class Calculate {
public:
    // Damage of one hit. Normal sparks pass their merge level and None; special sparks pass -1 and their
    // type. A type outside None..Drill throws std::out_of_range naming "specialSparkType"; 0 while no
    // game runs.
    static double BallDamage(int mergeLevel, SpecialSparkType specialSparkType, bool isCriticalHit);

    // The longest offline time credited; -1 while an effect holder it reads does not exist yet.
    static int64_t OfflineDurationSeconds();
    static double OfflineDamagePerSecond();
    static double OfflineMoneyPerSecond(double offlineDamagePerSecond);
    // The extra soul-spark damage per second that skills add offline.
    static double SoulSparkBonusDamagePerSecond();
    // The average hit rate of one spark offline.
    static double OfflineHitsPerSecond();

    // The total damage at which numSoulballs soul sparks are reached.
    static double GetRequiredDamageForSoulballs(double numSoulballs);

    // An upgrade level's price from the catalogue's own price of that level, with the remote-event and
    // chapter factors, at most 1e308.
    static double UpgradeCost(double modelCost);

    static float SuddenDeathStartDelay();
    static float SuddenDeathTargetingInterval();

    // Premium the safe holds from the unpaid player actions, at most 10000.
    static int CurrentSafeNumActions(const Persistence::MetaState& metaState);
    static int CurrentSafeReward(const Persistence::MetaState& metaState);
    static int CurrentSafeBonus(const Persistence::MetaState& metaState);
    static int CurrentSafeSizeBonus(const Persistence::MetaState& metaState);
    static int BaseMaxSafeSize(const Persistence::MetaState& metaState);
    static int MaxSafeSizeForCurrentLevel(const Persistence::MetaState& metaState);
    static float SafeBonusPrismsPercentage(const Persistence::MetaState& metaState);
    static float SafeBonusPrismsPercentageByLevel(int safeLevel);

    // Seconds the ads-free bundle lasts as texts and the reward show it; 0 (with a warning) for any
    // other reward type.
    static int CurrentAdsFreeBoostDuration(const Persistence::MetaState& metaState, RewardType rewardType);
};

} // namespace Game
