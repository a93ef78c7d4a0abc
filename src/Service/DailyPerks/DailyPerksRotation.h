#pragma once

#include "Service/DailyPerks/DailyPerkTables.h"

#include <cstdint>
#include <map>
#include <memory>

namespace Game {
class Reward;
}

namespace Service::DailyPerks {

// Decides which reward stands behind each numbered daily perk: fixed rewards for some numbers, otherwise a draw
// from the authored tables with a generator seeded by the perk number, so a perk number always gives the same
// reward. Login perks and premium perks (paid with perk tickets) have their own fixed rewards and tables.
class DailyPerksRotation {
public:
    static constexpr uint32_t DefaultSeed = 170419867;

    DailyPerksRotation() = delete;

    // Stores the tables and prepares the fixed rewards anew; the daily-perks service calls it once at start.
    static void Initialize(DailyPerkTables tables);
    // The login perk with this number (perks claimed + 1 for the next), marked as a daily reward. A fixed perk is
    // the same shared reward at every call; the others are new rewards. Before Initialize the fallback tables
    // are used.
    static std::shared_ptr<Game::Reward> GetDailyLoginReward(int day);
    // The premium perk with this number, counted the same way.
    static std::shared_ptr<Game::Reward> GetDailyPremiumReward(int day);

    static const std::map<int, std::shared_ptr<Game::Reward>>& DailySpecials();
    static const std::map<int, std::shared_ptr<Game::Reward>>& PremiumSpecials();
};

} // namespace Service::DailyPerks
