#pragma once

#include <cstdint>

namespace Game::Persistence::Statistics {

// Counters of one live event, online and offline.
struct EventStatistics {
    double TotalDamageDealt = 0.0;
    uint64_t NumHits = 0;
};

} // namespace Game::Persistence::Statistics
