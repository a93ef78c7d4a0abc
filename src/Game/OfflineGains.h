#pragma once

#include "Game/BoostType.h"
#include "Game/Reward.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace Game {

// The result of one offline calculation: what a run earned while the player was away, the boosts that ran out
// and the gift rewards of the levels it finished. Booked into the run by OfflineController::Apply.
struct OfflineGains {
    // What happened to one boost during the absence.
    struct BoostExpiration {
        // The boost outlasted the absence.
        static constexpr int64_t ActiveWholeTime = std::numeric_limits<int32_t>::min();
        // The offline-time prolongation was used up by this absence.
        static constexpr int64_t UsedUp = std::numeric_limits<int32_t>::max();
        // With ProlongOfflineTime: the prolongation is still held.
        static constexpr int64_t StillActive = -1;

        Game::BoostType BoostType = Game::BoostType::None;
        // Seconds the boost ran during the absence, or one of the special values above.
        int64_t HasBeenActiveForSeconds = 0;

        // The translated line the offline view shows for this boost.
        std::string GetText() const;

        bool operator==(const BoostExpiration&) const = default;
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
    // The offline-time prolongation was held and not used up.
    bool HasKeptOfflineBoostProlongation = false;
    int LevelsProgressed = 0;
    // Rewards of gift obstacles destroyed during the absence; emptied by Apply.
    std::vector<std::shared_ptr<Reward>> GiftRewards;
    // The ads-free bundle was running when the calculation started.
    bool WasAdsFreeBundleActive = false;

    // Adds the other result's amounts, away times and levels; the lists and flags stay this one's.
    void AddFrom(const OfflineGains& other);
};

} // namespace Game
