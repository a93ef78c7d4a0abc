#pragma once

namespace Model::LevelGeneration {

// The layout that places a level's site points; a value outside the list is laid out like Random.
enum class LevelPointDistributionType {
    Random = 0,
    GridEqualSpread = 1,
    RectangularSubdivisions = 2,
    TriangularSubdivisions = 3,
    ConcentricCircles = 4,
    LotsaSquares = 5,
};

} // namespace Model::LevelGeneration
