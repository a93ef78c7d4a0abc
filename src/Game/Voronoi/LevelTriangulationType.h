#pragma once

namespace Game::Voronoi {

// How the site points of a level become obstacle polygons; each value has its own FieldCalculator builder.
enum class LevelTriangulationType {
    Voronoi = 0,
    ExperimentOne = 1,
    RectangularSubdivisions = 2,
    TriangularSubdivisions = 3
};

} // namespace Game::Voronoi
