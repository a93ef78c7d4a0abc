#include "Game/BoostEffectType.h"

#include <array>

namespace Game {

namespace {
// Member names by value; the values run from 0 without gaps.
constexpr std::array<std::string_view, 14> Names = {
    "DamageTimesTwo",
    "MoneyTimesTwo",
    "AutoCollect",
    "ProlongOfflineTime",
    "SuddenDeathOverride",
    "DamageTimesTen",
    "GhostSpark",
    "MoneyTimesTen",
    "AutoSpeedup",
    "AdsFreeBoosts",
    "SparkSpawner",
    "SparkDrill",
    "None",
    "BallSpeedPlus50Percent",
};
} // namespace

std::string_view ToString(BoostEffectType effect) {
    const auto index = static_cast<std::size_t>(effect);
    return index < Names.size() ? Names[index] : std::string_view{};
}

} // namespace Game
