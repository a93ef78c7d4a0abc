#pragma once

#include "Game/Collectibles/Gradient.h"

namespace Game::Collectibles {

// The trail drawn behind a spark of one merge level: how wide it starts, how long a point of it lives, and its
// colours from head (0) to tail (1).
struct TrailView {
    float Width = 0.1f;
    float TimeSeconds = 0.3f;
    Gradient Colors;
};

} // namespace Game::Collectibles
