#include "Game/LevelState.h"

namespace Game {

double LevelState::CurrentHitpoints() const {
    double sum = 0.0;
    for (const auto& [index, site] : Sites) {
        sum += site.Hitpoints;
    }
    return sum;
}

} // namespace Game
