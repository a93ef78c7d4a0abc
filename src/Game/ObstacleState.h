#pragma once

namespace Game {

// Saved remaining hit points of one site of the running level.
struct ObstacleState {
    double Hitpoints = 0.0;
};

} // namespace Game
