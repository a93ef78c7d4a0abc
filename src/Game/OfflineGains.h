#pragma once

#include "Game/BoostType.h"
#include "Game/Reward.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Game {

// The result of one offline calculation: what a run earned while the player was away. Shown by the offline view
// and booked into the state when it closes.
struct OfflineGains {
    // What happened to one boost during the absence.
    struct BoostExpiration {
        Game::BoostType BoostType = Game::BoostType::None;
        int64_t HasBeenActiveForSeconds = 0;
    };

    double Money = 0.0;
    double Damage = 0.0;
    // Extra damage that counts towards soul sparks; added to the run's total damage with Damage.
    double SoulSparkBonusDamage = 0.0;
    double NumHits = 0.0;
    // Seconds that earned something (after the duration cap and the event's end).
    int64_t ActiveAwaySeconds = 0;
    // Seconds between last activity and now.
    int64_t TotalAwaySeconds = 0;
    std::vector<BoostExpiration> ExpiredBoosts;
    bool HasKeptOfflineBoostProlongation = false;
    int LevelsProgressed = 0;
    std::vector<std::shared_ptr<Reward>> GiftRewards;
    bool WasAdsFreeBundleActive = false;
};

} // namespace Game
