#pragma once

#include "Model/LevelGeneration/LevelGenerationContext.h"
#include "Platform/Math/Vec2.h"

#include <vector>

namespace Game::Collectibles {
class LevelTheme;
}

namespace Model::LevelGeneration {

// Places the site points of one level by the layout its theme names, drawing only from the shared generator in a
// fixed order, so a seeded build repeats exactly. Released levels are rebuilt from their seed at every start: the
// draws and their order must never change.
class RandomPointGenerator {
public:
    // The sites of the level, as many as context.NumObstacles on return (LotsaSquares sets that count itself;
    // TriangularSubdivisions gives 2 sites when N < 3). May leave shapes or blocker points in
    // context.PointDistributionParameter.
    static std::vector<Platform::Vec2> GetRandomPoints(const Game::Collectibles::LevelTheme& theme,
                                                       LevelGenerationContext& context);
    // n sites for a level no theme layout could build: the field centre first, then scattered points as in the
    // Random layout, each pushed out of the disc of radius 0.45 around the centre. The centre's cell then keeps
    // every edge at least 0.225 away, so the level always has a start cell.
    static std::vector<Platform::Vec2> GetPointsWithClearStart(int n);

    static std::vector<Platform::Vec2> Polygon(Platform::Vec2 v1, Platform::Vec2 v2, Platform::Vec2 v3) {
        return {v1, v2, v3};
    }
    static Platform::Vec2 V2(float x, float y) { return {x, y}; }
};

} // namespace Model::LevelGeneration
