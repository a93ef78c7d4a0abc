#pragma once

#include <optional>
#include <string_view>

namespace Game {

// The kinds of boost; saved by name in rewards and by value in active boosts and boost items.
enum class BoostType : int {
    DamageTimesTwo = 0,
    MoneyTimesTwo = 1,
    AutoCollect = 2,
    ProlongOfflineTime = 3,
    SuddenDeathOverride = 4,
    ItemDamageTimesTen = 5,
    ItemDamageTimesTwo = 6,
    ItemGhostSpark = 7,
    ItemMoneyTimesTen = 8,
    ItemAutoCollect = 9,
    ItemDamageTimesTenLong = 10,
    ItemMoneyTimesTenLong = 11,
    ItemAutoSpeedup = 12,
    AdOfferDamageTimesTwo = 13,
    AdOfferMoneyTimesTwo = 14,
    ItemFrenzySpurt = 15,
    AdsFreeBoosts5d = 16,
    ItemSparkSpawner = 17,
    ItemSparkDrill = 18,
    None = 19,
    BallSpeedPlus50Percent = 20,
    SpeedUp = 21,
};

std::string_view ToString(BoostType type);
// The boost type with exactly this member name; nullopt for any other text.
std::optional<BoostType> ParseBoostType(std::string_view name);

} // namespace Game
