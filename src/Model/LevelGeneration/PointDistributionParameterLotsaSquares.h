#pragma once

#include "Platform/Math/Vec2.h"

#include <vector>

namespace Model::LevelGeneration {

// What the LotsaSquares layout leaves for the level builder: a blocker list it never fills, so it makes no
// blockers.
struct PointDistributionParameterLotsaSquares {
    std::vector<Platform::Vec2> ObstacleBlockers;
};

} // namespace Model::LevelGeneration
