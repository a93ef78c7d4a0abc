#pragma once

#include <string_view>

namespace Game {

// What a boost does; several boost types share one effect (an item and a video boost both double damage).
enum class BoostEffectType : int {
    DamageTimesTwo = 0,
    MoneyTimesTwo = 1,
    AutoCollect = 2,
    ProlongOfflineTime = 3,
    SuddenDeathOverride = 4,
    DamageTimesTen = 5,
    GhostSpark = 6,
    MoneyTimesTen = 7,
    AutoSpeedup = 8,
    AdsFreeBoosts = 9,
    SparkSpawner = 10,
    SparkDrill = 11,
    None = 12,
    BallSpeedPlus50Percent = 13,
};

// The member name; empty for a value outside the enumeration.
std::string_view ToString(BoostEffectType effect);

} // namespace Game
