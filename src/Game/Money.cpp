/*
 * Checks, deducts and announces spending in the two currencies, and bounds credited amounts. Both
 * purchase methods return false without changing a balance or raising an event when the price is
 * refused or the state is absent.
 */
#include "Game/Money.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"

#include <cmath>

namespace Game {

bool Money::CanAfford(double costs) {
    const auto& state = GameState::Instance;
    return state != nullptr && costs <= state->Money;
}

bool Money::TryBuy(double costs, const std::function<void()>& onSuccess, bool skipEvent) {
    // A NaN or negative price would pass the comparison and raise money: refused.
    if (!CanAfford(costs) || std::isnan(costs) || costs < 0.0) {
        return false;
    }
    // The balance is already reduced when onSuccess runs, and the event afterwards reports the
    // balance as the callback left it.
    GameState& state = *GameState::Instance;
    state.Money -= costs;
    if (onSuccess) {
        onSuccess();
    }
    if (!skipEvent) {
        EventBus::MoneyChanged(state.Money, true);
    }
    return true;
}

bool Money::CanAffordPremium(const Persistence::MetaState& metaState, int costs) {
    return metaState.Premium >= costs;
}

bool Money::BuyPremium(int costs, PremiumSpendType premiumSpendType) {
    const auto& metaState = Persistence::MetaState::Instance;
    // A negative price would pass the affordability test and add premium.
    if (metaState == nullptr || costs < 0 || !CanAffordPremium(*metaState, costs)) {
        return false;
    }
    EventBus::PremiumSpent(costs, premiumSpendType);
    metaState->Premium -= costs;
    EventBus::MetaStateChanged(*metaState);
    return true;
}

double Money::ClampCredit(double value) {
    if (std::isnan(value) || value < 0.0) {
        return 0.0;
    }
    // Positive infinity is cut to MaxCredit here as well.
    return value > MaxCredit ? MaxCredit : value;
}

} // namespace Game
