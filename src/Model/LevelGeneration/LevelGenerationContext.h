#pragma once

#include "Model/LevelGeneration/PointDistributionParameter.h"

namespace Model::LevelGeneration {

// The state one level build hands from the level builder to the point layout and on to the polygon builder.
struct LevelGenerationContext {
    int Level = 0;
    // N, the number of regular obstacles; the LotsaSquares layout replaces it.
    int NumObstacles = 0;
    // Every 10th level.
    bool IsSpecial = false;
    LevelGeneration::PointDistributionParameter PointDistributionParameter;
};

} // namespace Model::LevelGeneration
