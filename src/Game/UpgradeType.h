/*
 * Defines the key that identifies an upgrade in saves, in the catalogue and in the name table. The
 * numbers must not change or be reused, since saved maps hold them. A new member takes the next
 * number, 28, and needs its name appended to the table at the same position.
 */
#pragma once

#include <optional>
#include <string_view>

namespace Game {

// The run upgrades (0 to 13) and the permanent enhancements (14 to 27); saved as the key of the upgrade map.
enum class UpgradeType : int {
    BallDamage = 0,
    SpecialBallDamage = 1,
    MoneyBonus = 2,
    PriceReductionNewBall = 3,
    SpecialPriceReductionNewBall = 4,
    MegaPriceReductionNewBall = 5,
    PriceReductionLevelUp = 6,
    SpecialPriceReductionLevelUp = 7,
    MegaPriceReductionLevelUp = 8,
    BallSpeedMin = 9,
    BallSpeedMax = 10,
    SuddenDeath = 11,
    SuddenDeathDelay = 12,
    SuddenDeathTargetInterval = 13,
    PermanentOfflineGainsDuration = 14,
    PermanentOfflineGainsPercentage = 15,
    PermanentSoulSparksEffectBonus = 16,
    PermanentBoostDuration = 17,
    PermanentDamageBonus = 18,
    PermanentMoneyBonus = 19,
    PermanentSpeedBonus = 20,
    PermanentAddBallCostReduction = 21,
    PermanentLevelUpCostReduction = 22,
    PermanentTimeToTargetingReduction = 23,
    PermanentMergeDurationFactor = 24,
    PermanentHoldButtonDelayFactor = 25,
    PermanentNimbraControlsUnlock = 26,
    PermanentBoostDurationTwo = 27,
};

// Returns an empty view for a value outside 0 to 27.
std::string_view ToString(UpgradeType type);
// Returns nullopt for a name not in the table.
std::optional<UpgradeType> ParseUpgradeType(std::string_view name);

} // namespace Game
