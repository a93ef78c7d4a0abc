/*
 * Turns the outcome of a boost into a translated line and adds up the amounts of two results. The
 * special values share one field with real seconds, so GetText tests them before it formats a
 * duration.
 */
#include "Game/OfflineGains.h"

#include "Game/Format.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"

#include <string_view>

namespace Game {

namespace {

std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string());
}

} // namespace

std::string OfflineGains::BoostExpiration::GetText() const {
    if (HasBeenActiveForSeconds == ActiveWholeTime) {
        return Translated("OfflineProgress/BoostWasActiveWholeTime");
    }
    if (HasBeenActiveForSeconds == UsedUp) {
        return Translated("OfflineProgress/BoostWasActive");
    }
    if (HasBeenActiveForSeconds == StillActive && BoostType == Game::BoostType::ProlongOfflineTime) {
        return Translated("OfflineProgress/BoostIsActive");
    }
    // What is left counts as seconds: with 90, the text Format::Time makes of 90 replaces
    // {DURATION}.
    return Library::StringExtensions::ReplaceAll(Translated("OfflineProgress/BoostWasActiveFor"), "{DURATION}",
                                                 Game::Format::Time(static_cast<float>(HasBeenActiveForSeconds)));
}

// Plain sums without a clamp; OfflineController::Apply limits the run's money when it books.
void OfflineGains::AddFrom(const OfflineGains& other) {
    Money += other.Money;
    Damage += other.Damage;
    SoulSparkBonusDamage += other.SoulSparkBonusDamage;
    NumHits += other.NumHits;
    ActiveAwaySeconds += other.ActiveAwaySeconds;
    TotalAwaySeconds += other.TotalAwaySeconds;
    LevelsProgressed += other.LevelsProgressed;
}

} // namespace Game
