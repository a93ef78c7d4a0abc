/*
 * Relates current offline damage to the running level's hit points, as a number and as diagnostic
 * text. Both read the live game state at each call and store nothing.
 */
#include "Game/PlayerProgressController.h"

#include "Game/Calculate.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Library/StringExtensions.h"

#include <cmath>

namespace Game {

namespace {
double TotalHitpoints() {
    return GameState::Instance != nullptr ? GameState::Instance->CurrentLevelState.TotalHitpoints : 0.0;
}
} // namespace

PlayerProgressController& PlayerProgressController::Instance() {
    static PlayerProgressController instance;
    return instance;
}

double PlayerProgressController::CalculateProgressIndicator() const {
    const double hitpoints = TotalHitpoints();
    // Written as a negation so that NaN hit points also take this exit.
    if (!(hitpoints > 0.0)) {
        return 1.0;
    }
    // At 2 damage per second against 4000 hit points this gives 2000 / 4000 = 0.5.
    const double indicator = Calculate::OfflineDamagePerSecond() * 1000.0 / hitpoints;
    return std::isnan(indicator) ? 1.0 : indicator;
}

std::string PlayerProgressController::GetProgressIndicatorText() const {
    const std::string indicator = Library::StringExtensions::DefaultNumberText(CalculateProgressIndicator());
    return "dmg=" + Game::Format::Damage(Calculate::OfflineDamagePerSecond() * 1000.0, false) +
           ", hp=" + Game::Format::Damage(TotalHitpoints(), false) + ", pi=" + indicator;
}

} // namespace Game
