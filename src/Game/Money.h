#pragma once

#include "Game/PremiumSpendType.h"

#include <functional>

namespace Game::Persistence {
class MetaState;
}

namespace Game {

// Every purchase with money or premium currency goes through here: affordability, deduction, notice.
// Money is GameState::Instance->Money, premium currency MetaState::Instance->Premium.
class Money {
public:
    // The cap of money, uncollected money and every credit (the cap prices use too).
    static constexpr double MaxCredit = 1e308;

    Money() = delete;

    static bool CanAfford(double costs);
    // Deducts when affordable, calls onSuccess, then unless skipEvent raises MoneyChanged(money, true).
    static bool TryBuy(double costs, const std::function<void()>& onSuccess, bool skipEvent);
    static bool CanAffordPremium(const Persistence::MetaState& metaState, int costs);
    // Raises PremiumSpent before the deduction and MetaStateChanged after it.
    static bool BuyPremium(int costs, PremiumSpendType premiumSpendType);

    // A credit or total brought into [0, MaxCredit]; NaN counts as 0.
    static double ClampCredit(double value);
};

} // namespace Game
