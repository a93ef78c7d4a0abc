/*
 * Accumulates the account's counters over all runs, fed by GameStatistics during play and by
 * ProcessGameStatistics when a run ends. Damage and money pass through AddWholePart, which keeps
 * the big totals whole and drops fractions at each booking.
 */
#include "Game/Persistence/Statistics/MetaStatistics.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/StatisticsText.h"
#include "Library/NumericCasts.h"

#include <cmath>

namespace Game::Persistence::Statistics {

int64_t MetaStatistics::NumPlayerActions() const {
    return MetaState::Instance != nullptr ? MetaState::Instance->PlayerActions : 0;
}

// The fraction is lost per hit and not carried over: ten hits of 0.4 count ten collisions and no
// damage.
void MetaStatistics::ProcessDamage(double damage) {
    AddWholePart(TotalDamageDealt, damage);
    TotalNumBallCollisions += 1;
}

void MetaStatistics::ProcessOfflineGains(const OfflineGains& gains) {
    // Both parts are summed before truncation, so 0.5 and 0.75 add 1, where separate bookings
    // would add 0.
    AddWholePart(TotalDamageDealt, gains.Damage + gains.SoulSparkBonusDamage);
    TotalNumBallCollisions += Library::SaturatingCast<uint64_t>(gains.NumHits);
    AddWholePart(TotalMoneyEarned, gains.Money);
}

void MetaStatistics::ProcessGameStatistics(const GameState& gameState, const GameStatistics& /*gameStatistics*/) {
    NumRestarts += 1;
    // The highest level reached does not count as cleared, so a run that reached level 25 adds 24.
    TotalLevelsCleared += static_cast<int64_t>(gameState.MaxLevelReached) - 1;
    if (gameState.MaxLevelReached > HighestLevelEverReached && !gameState.IsEvent()) {
        HighestLevelEverReached = gameState.MaxLevelReached;
    }
    // Raised last, so listeners read all three counters already updated.
    EventBus::MetaStatisticsChanged();
}

std::string MetaStatistics::ToString() const {
    StatisticsText text;
    text.Add("RegisterTimestamp", RegisterTimestamp)
        .Add("TotalDamageDealt", TotalDamageDealt)
        .Add("TotalMoneyEarned", TotalMoneyEarned)
        .Add("TotalPremiumEarned", TotalPremiumEarned)
        .Add("TotalNumBallCollisions", TotalNumBallCollisions)
        .Add("NumRestarts", NumRestarts)
        .Add("TotalLevelsCleared", TotalLevelsCleared)
        .Add("HighestLevelEverReached", HighestLevelEverReached)
        .Add("NumBallsPurchased", NumBallsPurchased)
        .Add("NumBallLevelUps", NumBallLevelUps)
        .Add("NumSkillsPicked", NumSkillsPicked)
        .Add("NumUpgradesPurchased", NumUpgradesPurchased)
        .Add("NumEnhancementsPurchased", NumEnhancementsPurchased)
        .Add("SpeedUpButtonHeldDownSeconds", SpeedUpButtonHeldDownSeconds)
        .Add("SpecialSparksStarted", SpecialSparksStarted)
        .Add("BoostsActivated", BoostsActivated)
        .Add("NumEventStarts", NumEventStarts)
        .Add("NumPlayerActions", NumPlayerActions());
    return text.Take();
}

void MetaStatistics::AddWholePart(BigInt& total, double value) {
    if (!std::isfinite(value)) {
        return;
    }
    const double whole = std::trunc(value);
    // Values between -1 and 1 end here, including -0.4, whose truncated -0.0 equals 0.0. Larger
    // negative values do lower the total: -2.7 adds -2.
    if (whole == 0.0) {
        return;
    }
    // Exact for every finite double: cpp_int takes the value's binary expansion.
    total += BigInt(whole);
}

} // namespace Game::Persistence::Statistics
