/*
 * Converts boost types to their names and back through one table indexed by enum value, so the
 * table order must match the enumeration.
 */
#include "Game/BoostType.h"

#include <array>

namespace Game {

namespace {
// Member names by value; the values run from 0 without gaps.
constexpr std::array<std::string_view, 22> Names = {
    "DamageTimesTwo",
    "MoneyTimesTwo",
    "AutoCollect",
    "ProlongOfflineTime",
    "SuddenDeathOverride",
    "ItemDamageTimesTen",
    "ItemDamageTimesTwo",
    "ItemGhostSpark",
    "ItemMoneyTimesTen",
    "ItemAutoCollect",
    "ItemDamageTimesTenLong",
    "ItemMoneyTimesTenLong",
    "ItemAutoSpeedup",
    "AdOfferDamageTimesTwo",
    "AdOfferMoneyTimesTwo",
    "ItemFrenzySpurt",
    "AdsFreeBoosts5d",
    "ItemSparkSpawner",
    "ItemSparkDrill",
    "None",
    "BallSpeedPlus50Percent",
    "SpeedUp",
};
} // namespace

std::string_view ToString(BoostType type) {
    // A negative value becomes a huge unsigned index, so one comparison rejects both ends of the
    // range.
    const auto index = static_cast<std::size_t>(type);
    return index < Names.size() ? Names[index] : std::string_view{};
}

std::optional<BoostType> ParseBoostType(std::string_view name) {
    // The match is case-sensitive, and the text "None" yields BoostType::None rather than nullopt.
    for (std::size_t i = 0; i < Names.size(); ++i) {
        if (Names[i] == name) {
            return static_cast<BoostType>(i);
        }
    }
    return std::nullopt;
}

} // namespace Game
