/*
 * Books hits and offline gains into the counters of one run, then forwards the same input to the
 * account's lifetime record if there is one. That record is looked up at each call, so a replaced
 * account is followed without registration, and without an account only the run counts.
 */
#include "Game/Persistence/Statistics/GameStatistics.h"

#include "Game/Money.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Statistics/StatisticsText.h"
#include "Library/NumericCasts.h"

namespace Game::Persistence::Statistics {
namespace {

// The pointer is borrowed from the account and meant for use within the current call.
MetaStatistics* LifetimeStatistics() {
    const auto& metaState = MetaState::Instance;
    return metaState != nullptr ? metaState->MetaStatistics.get() : nullptr;
}

} // namespace

void GameStatistics::ProcessDamage(double damage) {
    TotalDamageDealt += damage;
    TotalNumBallCollisions += 1;
    if (MetaStatistics* lifetime = LifetimeStatistics()) {
        lifetime->ProcessDamage(damage);
    }
}

void GameStatistics::ProcessOfflineGains(const OfflineGains& gains) {
    const auto hits = Library::SaturatingCast<uint64_t>(gains.NumHits);
    const double damage = gains.Damage + gains.SoulSparkBonusDamage;
    // Offline amounts go into both the total and the offline counter, so the latter is a part of
    // the former: 100 live hits and 40 offline ones give 140 and 40.
    TotalNumBallCollisions += hits;
    OfflineNumBallCollisions += hits;
    TotalDamageDealt += damage;
    OfflineDamageDealt += damage;
    TotalMoneyEarned = Money::ClampCredit(TotalMoneyEarned + gains.Money);
    OfflineMoneyEarned = Money::ClampCredit(OfflineMoneyEarned + gains.Money);
    OfflineLevelsProgressed += gains.LevelsProgressed;
    // The lifetime record gets the raw gains and rounds them itself. Damage of 0.5 therefore adds
    // 0.5 here and nothing there.
    if (MetaStatistics* lifetime = LifetimeStatistics()) {
        lifetime->ProcessOfflineGains(gains);
    }
}

std::string GameStatistics::ToString() const {
    StatisticsText text;
    text.Add("LastRestartTimestamp", LastRestartTimestamp)
        .Add("TotalDamageDealt", TotalDamageDealt)
        .Add("TotalMoneyEarned", TotalMoneyEarned)
        .Add("TotalPremiumEarned", TotalPremiumEarned)
        .Add("TotalNumBallCollisions", TotalNumBallCollisions)
        .Add("OfflineDamageDealt", OfflineDamageDealt)
        .Add("OfflineMoneyEarned", OfflineMoneyEarned)
        .Add("OfflineNumBallCollisions", OfflineNumBallCollisions)
        .Add("OfflineLevelsProgressed", OfflineLevelsProgressed)
        .Add("NumBallsPurchased", NumBallsPurchased)
        .Add("NumBallLevelUps", NumBallLevelUps)
        .Add("NumSkillsPicked", NumSkillsPicked)
        .Add("NumUpgradesPurchased", NumUpgradesPurchased)
        .Add("SpeedUpButtonHeldDownSeconds", SpeedUpButtonHeldDownSeconds)
        .Add("SpecialSparksStarted", SpecialSparksStarted)
        .Add("BoostsActivated", BoostsActivated);
    return text.Take();
}

} // namespace Game::Persistence::Statistics
