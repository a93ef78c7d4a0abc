#pragma once

#include "Game/ObstacleState.h"

#include <map>

namespace Game {

// Saved hit points of the running level: the level's total and the remaining points per site index.
// Only the members the run state needs today; the field issue adds offline damage.
class LevelState {
public:
    double TotalHitpoints = 0.0;
    // Site index -> remaining hit points; a destroyed site is removed.
    std::map<int, ObstacleState> Sites;

    // Sum of the hit points of all sites (not saved).
    double CurrentHitpoints() const;
};

} // namespace Game
