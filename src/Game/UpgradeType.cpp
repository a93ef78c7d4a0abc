/*
 * Converts upgrade types to names and back through one table whose index is the enum value. Both
 * directions rely on the table following the enum's order. UpgradeModel also builds its default
 * text terms from these names, so they are more than log output.
 */
#include "Game/UpgradeType.h"

#include <array>

namespace Game {

namespace {
// Member names by value; the values run from 0 without gaps.
constexpr std::array<std::string_view, 28> Names = {
    "BallDamage",
    "SpecialBallDamage",
    "MoneyBonus",
    "PriceReductionNewBall",
    "SpecialPriceReductionNewBall",
    "MegaPriceReductionNewBall",
    "PriceReductionLevelUp",
    "SpecialPriceReductionLevelUp",
    "MegaPriceReductionLevelUp",
    "BallSpeedMin",
    "BallSpeedMax",
    "SuddenDeath",
    "SuddenDeathDelay",
    "SuddenDeathTargetInterval",
    "PermanentOfflineGainsDuration",
    "PermanentOfflineGainsPercentage",
    "PermanentSoulSparksEffectBonus",
    "PermanentBoostDuration",
    "PermanentDamageBonus",
    "PermanentMoneyBonus",
    "PermanentSpeedBonus",
    "PermanentAddBallCostReduction",
    "PermanentLevelUpCostReduction",
    "PermanentTimeToTargetingReduction",
    "PermanentMergeDurationFactor",
    "PermanentHoldButtonDelayFactor",
    "PermanentNimbraControlsUnlock",
    "PermanentBoostDurationTwo",
};
} // namespace

std::string_view ToString(UpgradeType type) {
    // A negative value turns into a huge unsigned index, so the single comparison below catches
    // both ends of the range and yields an empty view.
    const auto index = static_cast<std::size_t>(type);
    return index < Names.size() ? Names[index] : std::string_view{};
}

std::optional<UpgradeType> ParseUpgradeType(std::string_view name) {
    for (std::size_t i = 0; i < Names.size(); ++i) {
        // The match is exact and case-sensitive; an empty name matches nothing.
        if (Names[i] == name) {
            return static_cast<UpgradeType>(i);
        }
    }
    return std::nullopt;
}

} // namespace Game
