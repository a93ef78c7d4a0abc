#pragma once

#include "Game/BoostType.h"

#include <cstdint>
#include <limits>

namespace Game {

// A running boost: its type and the device second at which it ends.
struct ActiveBoost {
    // Marks a boost that never ends.
    static constexpr int64_t NeverEnds = std::numeric_limits<int64_t>::max();

    BoostType Type = BoostType::DamageTimesTwo;
    int64_t EndsAtTimestamp = 0;
};

} // namespace Game
