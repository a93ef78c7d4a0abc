#pragma once

namespace Game {

// Saved remaining hit points of one site of the running level. The field issue owns its behaviour.
struct ObstacleState {
    double Hitpoints = 0.0;
};

} // namespace Game
