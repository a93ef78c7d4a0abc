#pragma once

namespace Game::Collectibles {

// How a level theme gives each obstacle one of its gradients: a weighted draw, or cycling by site index.
enum class ObstacleGradientPickType { DefaultRandom = 0, Alternating = 1 };

} // namespace Game::Collectibles
