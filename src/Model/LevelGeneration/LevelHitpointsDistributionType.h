#pragma once

namespace Model::LevelGeneration {

// How a level's total hit points are spread over its obstacles when the theme asks for a spread.
enum class LevelHitpointsDistributionType { Default = 0, Circular = 1, ObstacleArea = 2, DistanceToLine = 3 };

} // namespace Model::LevelGeneration
