#pragma once

#include "Platform/Geometry/TriangleMesh.h"
#include "Platform/Geometry/VoronoiCalculator.h"
#include "Platform/Geometry/VoronoiClipper.h"
#include "Platform/Geometry/VoronoiDiagram.h"
#include "Platform/Math/Vec2.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace Model::LevelGeneration {
class LevelModel;
struct LevelGenerationContext;
} // namespace Model::LevelGeneration

namespace Game::Voronoi {

// The field's geometry: the square field, the four ways of turning a level's sites into obstacle polygons, the
// choice of the empty start cell, polygon area and the fan mesh an obstacle draws. Main thread only: the last
// diagram and the clipper's buffers are shared.
class FieldCalculator {
public:
    using Polygon = std::vector<Platform::Vec2>;

    static constexpr float SIZE = 5.6f;
    // The field square, counter-clockwise.
    static constexpr std::array<Platform::Vec2, 4> border{
        Platform::Vec2{-SIZE / 2, -SIZE / 2}, Platform::Vec2{SIZE / 2, -SIZE / 2}, Platform::Vec2{SIZE / 2, SIZE / 2},
        Platform::Vec2{-SIZE / 2, SIZE / 2}};
    // A start site needs more clearance than this from every edge of its cell.
    static constexpr float MinStartClearance = 0.198f;

    static FieldCalculator& Instance();

    // Each builder returns one polygon per obstacle model (model order) and writes the start cell's index, or
    // returns nothing when the attempt must be retried with another seed.

    // Cells of all sites, blockers included, clipped to the field. Nothing when the diagram cannot be built, a
    // cell misses the field, or no site qualifies as start. The context is not read (the field editor has none).
    std::optional<std::vector<Polygon>>
    BuildFieldVoronoi(int& firstSiteIndex, const Model::LevelGeneration::LevelModel& levelModel,
                      const Model::LevelGeneration::LevelGenerationContext* context);
    // Loose squares and triangles, turned at random about each site; never fails, start cell 0. Draws three
    // values per obstacle.
    std::vector<Polygon> BuildFieldExperimentOne(int& firstSiteIndex,
                                                 const Model::LevelGeneration::LevelModel& levelModel);
    // The rectangles of the RectangularSubdivisions layout. Throws std::runtime_error("can't generate level") when
    // the context holds no rectangle list.
    std::optional<std::vector<Polygon>>
    BuildFieldRectangularSubdivisions(int& firstSiteIndex, const Model::LevelGeneration::LevelModel& levelModel,
                                      const Model::LevelGeneration::LevelGenerationContext* context);
    // The triangles of the TriangularSubdivisions layout. Throws std::runtime_error("can't generate level with
    // this") when the context holds no triangle list.
    std::optional<std::vector<Polygon>>
    BuildFieldTriangularSubdivisions(int& firstSiteIndex, const Model::LevelGeneration::LevelModel& levelModel,
                                     const Model::LevelGeneration::LevelGenerationContext* context);

    // The first index i whose site lies inside the field and inside polygon i, more than MinStartClearance from
    // the polygon's nearest edge; -1 when there is none. (The clearance alone would accept a site outside the
    // field whose clipped cell is a strip along the border, and the sparks would start outside the walls.)
    static int FindFirstSiteIndexByDistanceToEdge(const std::vector<Polygon>& polygons,
                                                  const Model::LevelGeneration::LevelModel& levelModel);
    // Distance from the point to the polygon's nearest edge, closing edge included; sqrt(FLT_MAX) when empty.
    static float ShortestDistanceToEdge(std::span<const Platform::Vec2> polygon, Platform::Vec2 point);
    // Squared distance from p to the segment a-b (to a when the segment has no length).
    static float SquaredDistanceToEdge(Platform::Vec2 p, Platform::Vec2 a, Platform::Vec2 b);
    // Shoelace area, the same for either winding; 0 when empty.
    static float CalculateArea(std::span<const Platform::Vec2> polygon);
    // The fan mesh of a polygon of at least 3 vertices, moved by offset, at z = 0.1, facing the viewer.
    static Platform::TriangleMesh TriangulateMesh(std::span<const Platform::Vec2> polygon, Platform::Vec2 offset);
    // center + R(angle) (p - center), angle in radians.
    static Platform::Vec2 RotateAround(Platform::Vec2 center, float angle, Platform::Vec2 p);

    const Platform::VoronoiCalculator& Calculator() const { return _calculator; }
    Platform::VoronoiClipper& Clipper() { return _clipper; }
    // The diagram of the last Voronoi build.
    const Platform::VoronoiDiagram& Diagram() const { return _diagram; }

private:
    FieldCalculator() = default;

    // False when no site can be a start site: its nearest other site is within twice the clearance (the bisector
    // with it is then a cell edge within the clearance) or it lies within the clearance of the border. Skips the
    // clipping of attempts that must fail, which is most attempts on very high levels.
    bool AnySiteCanStart() const;

    Platform::VoronoiCalculator _calculator;
    Platform::VoronoiClipper _clipper;
    Platform::VoronoiDiagram _diagram;
};

} // namespace Game::Voronoi
