#pragma once

#include "Model/LevelGeneration/PointDistributionParameterLotsaSquares.h"
#include "Model/LevelGeneration/SubdivisionRect.h"
#include "Model/LevelGeneration/SubdivisionTriangle.h"
#include "Platform/Math/Vec2.h"

#include <variant>
#include <vector>

namespace Model::LevelGeneration {

// What a point layout leaves for the polygon builder and the level builder: nothing, the rectangle list, the
// triangle list, the ConcentricCircles blocker points, or the LotsaSquares record.
using PointDistributionParameter =
    std::variant<std::monostate, std::vector<SubdivisionRect>, std::vector<SubdivisionTriangle>,
                 std::vector<Platform::Vec2>, PointDistributionParameterLotsaSquares>;

} // namespace Model::LevelGeneration
