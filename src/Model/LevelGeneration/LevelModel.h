#pragma once

#include "Model/LevelGeneration/ObstacleModel.h"
#include "Platform/Math/Vec2.h"

#include <cstdint>
#include <vector>

namespace Game::Collectibles {
class LevelTheme;
}

namespace Model::LevelGeneration {

// A generated level: obstacle sites, polygons and hit points, the gift obstacle and the empty start cell. Never
// saved: rebuilt from its seed whenever the game needs it, so the same seed, level and theme give the same level.
class LevelModel {
public:
    // Attempts per build with the theme's layout (the first and five retries with the next seeds).
    static constexpr int MaxAttempts = 6;

    double TotalHitpoints = 0.0;
    // The largest starting hit points of one obstacle; obstacles scale their colour by it.
    double ObstacleMaxHitpoints = 0.0;
    // The seed of the attempt that built the level.
    int32_t Seed = 0;
    // The obstacle whose cell stays empty; the sparks start at its site.
    int FirstSiteIndex = 0;
    Platform::Vec2 FirstSitePosition;
    // The N regular obstacles, then the blockers.
    std::vector<ObstacleModel> ObstacleModels;
    // The obstacles' polygons in the same order (equal to each model's Polygons).
    std::vector<std::vector<Platform::Vec2>> ObstaclePolygons;

    // Builds the level from seed mainSeed + level (mainSeed 0: the clock's timestamp plus 17). An attempt whose
    // polygons fail is retried with the seed after the failed one plus the level, up to MaxAttempts; then the level
    // is laid out as plain Voronoi cells around a cleared start at the field centre, which cannot lack a start
    // cell. Throws std::runtime_error("bork!") only if even that fails, and passes on the builders' data errors.
    // The shared generator's state and the retry counter are as before the call on every way out. When the
    // running game gets a gift obstacle here, its LastGiftObstacleLevel becomes the level; a rebuild of that
    // level puts the gift on the same obstacle.
    static LevelModel GetData(int32_t mainSeed, int level, const Game::Collectibles::LevelTheme& theme);
    // The level's total hit points: a table for levels 1 to 10, then the band's base^(level - 1) x 25 (x 2.5 on
    // every 10th level), rounded half to even and held at 1e308 so that no obstacle gets infinite hit points.
    static double GetTotalHitpoints(int level);
    // Whether the running game gets a gift obstacle on this level, by the cadence since the last gift and the
    // progress indicator; one draw from the shared generator when the cadence allows a gift.
    static bool ShouldHaveGiftObstacle(int level);
    static bool IsSpecial(int level) { return level % 10 == 0; }
    // The gift's obstacle among the n regular ones, one draw: never obstacle 0 and never the start cell (whose
    // obstacle the field leaves out, which would lose the gift). With the start cell at 0 it is Range(1, n).
    // -1 when no obstacle qualifies.
    static int PickGiftIndex(int n, int firstSiteIndex);

    // Failed attempts of the build in progress; 0 outside a build.
    static int CircuitBreaker() { return _circuitBreaker; }

private:
    static int _circuitBreaker;
};

} // namespace Model::LevelGeneration
