/*
 * Turns a level's obstacle points into polygons and picks the first obstacle with enough room
 * around it. The Voronoi, rectangle and triangle builders all end in
 * FindFirstSiteIndexByDistanceToEdge and return nullopt when no site qualifies, while the
 * experimental builder skips that test. Polygon i has to belong to obstacle i throughout. The
 * Voronoi builder keeps its diagram in the object, so calls on the shared Instance must not
 * overlap.
 */
#include "Game/Voronoi/FieldCalculator.h"

#include "Model/LevelGeneration/LevelGenerationContext.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Geometry/Polygon.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace Game::Voronoi {

namespace {

using Model::LevelGeneration::LevelGenerationContext;
using Model::LevelGeneration::LevelModel;
using Model::LevelGeneration::SubdivisionRect;
using Model::LevelGeneration::SubdivisionTriangle;
using Platform::Vec2;

// The nearest-site test must never reject a site the exact edge test would accept: keep a margin for the single
// precision of the cell vertices.
constexpr double NearestSiteMargin = 1e-3;

// Strict on both axes: a point on the border counts as outside, and so does a NaN coordinate.
bool InsideField(Vec2 p) {
    return std::fabs(p.x) < FieldCalculator::SIZE / 2 && std::fabs(p.y) < FieldCalculator::SIZE / 2;
}

} // namespace

FieldCalculator& FieldCalculator::Instance() {
    static FieldCalculator instance;
    return instance;
}

// On failure, go by the empty optional and not by the index: an empty cell or a failed computation
// leaves firstSiteIndex at 0, while a missing start sets it to -1.
std::optional<std::vector<FieldCalculator::Polygon>>
FieldCalculator::BuildFieldVoronoi(int& firstSiteIndex, const LevelModel& levelModel,
                                   const LevelGenerationContext* /*context*/) {
    firstSiteIndex = 0;
    std::vector<Vec2> sites;
    sites.reserve(levelModel.ObstacleModels.size());
    for (const auto& model : levelModel.ObstacleModels) {
        sites.push_back(model.Vector);
    }
    try {
        _diagram = _calculator.Compute(sites);
    } catch (const std::out_of_range& e) {
        Platform::Log::Warning(std::string("Out-of-range failure while calculating the Voronoi diagram: ") + e.what());
        return std::nullopt;
    }
    // Reads the diagram just computed, so Compute has to come first. It spares clipping the cells
    // when no site can pass the exact test later.
    const bool mayStart = AnySiteCanStart();
    std::vector<Polygon> polygons(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        // Without a possible start the attempt fails either way; only a cell that misses the field (a site on or
        // outside the border) decides whether it fails silently.
        if (!mayStart && InsideField(sites[i])) {
            continue;
        }
        _clipper.ClipSite(_diagram, border, static_cast<int>(i), polygons[i]);
        if (polygons[i].empty()) {
            return std::nullopt;
        }
    }
    firstSiteIndex = mayStart ? FindFirstSiteIndexByDistanceToEdge(polygons, levelModel) : -1;
    if (firstSiteIndex == -1) {
        Platform::Log::Info("nooope");
        return std::nullopt;
    }
    return polygons;
}

// A necessary test, not a sufficient one. The edge between two neighbouring cells lies halfway
// between their sites, so a clearance of MinStartClearance needs every other site more than twice
// that far away, and the field border more than once. True only means that clipping is worthwhile.
bool FieldCalculator::AnySiteCanStart() const {
    const std::vector<Vec2>& sites = _diagram.Sites();
    // The margin loosens both limits. With a clearance of 0.5, reach is 0.999 and a site may come
    // within 0.499 of the border, so rounding lets a site through rather than dropping a valid
    // one.
    const double reach = 2.0 * MinStartClearance - NearestSiteMargin;
    const double limit = SIZE / 2 - (MinStartClearance - NearestSiteMargin);
    // One ring more than reach needs, because the site may sit at the very edge of its own grid
    // cell. A reach of 2.5 cells gives 3 + 1 = 4.
    const int rings = static_cast<int>(std::ceil(reach / _diagram.CellSize())) + 1;
    for (int i = 0; i < _diagram.SiteCount(); ++i) {
        const Vec2 p = sites[static_cast<std::size_t>(i)];
        // Negating the whole condition also skips a site with a NaN coordinate.
        if (!(std::fabs(p.x) < limit && std::fabs(p.y) < limit)) {
            continue;
        }
        bool crowded = false;
        for (int ring = 0; ring <= rings && !crowded; ++ring) {
            const bool inGrid = _diagram.VisitRing(i, ring, [&](int j) {
                // The site itself, at distance 0, would otherwise count as crowding. Another site
                // at the same point still does.
                if (j == i) {
                    return;
                }
                const Vec2 q = sites[static_cast<std::size_t>(j)];
                const double dx = static_cast<double>(q.x) - p.x;
                const double dy = static_cast<double>(q.y) - p.y;
                crowded = crowded || dx * dx + dy * dy <= reach * reach;
            });
            if (!inGrid) {
                break;
            }
        }
        if (!crowded) {
            return true;
        }
    }
    return false;
}

// Places a triangle or square of random size and rotation on each obstacle, without regard to
// neighbours or the border. The first index is 0 even when the level has no obstacles.
std::vector<FieldCalculator::Polygon> FieldCalculator::BuildFieldExperimentOne(int& firstSiteIndex,
                                                                               const LevelModel& levelModel) {
    firstSiteIndex = 0;
    std::vector<Polygon> polygons;
    polygons.reserve(levelModel.ObstacleModels.size());
    for (const auto& model : levelModel.ObstacleModels) {
        const Vec2 c = model.Vector;
        // Takes three draws per obstacle in this order, whichever shape comes out. Another number
        // or order of draws would shift the shared random sequence and change the levels.
        const float r1 = Platform::SharedRandom::Value();
        const float r2 = Platform::SharedRandom::Value();
        const float r3 = Platform::SharedRandom::Value();
        // A draw from 0 to 1 gives 0.3 to 0.6, so squares have sides of 0.6 to 1.2.
        const float half = 0.3f + 0.3f * r1;
        // 360 times a draw, taken as radians: any angle is as good, and released levels depend on it.
        const float angle = 360.0f * r2;
        Polygon shape;
        if (r3 > 0.5f) {
            shape = {{0.0f, -half}, {half, half / 2.0f}, {-half, half / 2.0f}};
        } else {
            shape = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        }
        for (Vec2& corner : shape) {
            // The corners are laid out around the origin, so they are moved to the obstacle before
            // turning around it.
            corner = RotateAround(c, angle, c + corner);
        }
        polygons.push_back(std::move(shape));
    }
    return polygons;
}

std::optional<std::vector<FieldCalculator::Polygon>>
FieldCalculator::BuildFieldRectangularSubdivisions(int& firstSiteIndex, const LevelModel& levelModel,
                                                   const LevelGenerationContext* context) {
    // get_if gives null when the context holds another kind of distribution. That is a setup error
    // and throws, whereas a layout without a valid start returns nullopt.
    const auto* rects =
        context != nullptr ? std::get_if<std::vector<SubdivisionRect>>(&context->PointDistributionParameter) : nullptr;
    if (rects == nullptr) {
        Platform::Log::Error(
            "Cannot generate rectangular subdivisions without PointDistribution=RectangularSubdivisions");
        throw std::runtime_error("can't generate level");
    }
    std::vector<Polygon> polygons;
    polygons.reserve(rects->size());
    for (const SubdivisionRect& r : *rects) {
        polygons.push_back({{r.X, r.Y}, {r.X + r.Width, r.Y}, {r.X + r.Width, r.Y + r.Height}, {r.X, r.Y + r.Height}});
    }
    firstSiteIndex = FindFirstSiteIndexByDistanceToEdge(polygons, levelModel);
    if (firstSiteIndex == -1) {
        return std::nullopt;
    }
    return polygons;
}

std::optional<std::vector<FieldCalculator::Polygon>>
FieldCalculator::BuildFieldTriangularSubdivisions(int& firstSiteIndex, const LevelModel& levelModel,
                                                  const LevelGenerationContext* context) {
    // Handles a missing or different distribution like the rectangle builder, but throws without
    // logging.
    const auto* triangles = context != nullptr
                                ? std::get_if<std::vector<SubdivisionTriangle>>(&context->PointDistributionParameter)
                                : nullptr;
    if (triangles == nullptr) {
        throw std::runtime_error("can't generate level with this");
    }
    std::vector<Polygon> polygons;
    polygons.reserve(triangles->size());
    for (const SubdivisionTriangle& t : *triangles) {
        polygons.push_back({t[0], t[1], t[2]});
    }
    firstSiteIndex = FindFirstSiteIndexByDistanceToEdge(polygons, levelModel);
    if (firstSiteIndex == -1) {
        return std::nullopt;
    }
    return polygons;
}

// Returns the lowest index that qualifies, not the one with the most room, so the order of the
// obstacles decides.
int FieldCalculator::FindFirstSiteIndexByDistanceToEdge(const std::vector<Polygon>& polygons,
                                                        const LevelModel& levelModel) {
    const std::size_t count = std::min(polygons.size(), levelModel.ObstacleModels.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Vec2 site = levelModel.ObstacleModels[i].Vector;
        // Containment has to be tested first: the distance to an edge has no sign, so a site far
        // outside its polygon would seem to have plenty of clearance.
        if (!InsideField(site) || !Platform::Polygon::ConvexContains(polygons[i], site)) {
            continue;
        }
        if (ShortestDistanceToEdge(polygons[i], site) > MinStartClearance) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

float FieldCalculator::ShortestDistanceToEdge(std::span<const Vec2> polygon, Vec2 point) {
    float best = std::numeric_limits<float>::max();
    const std::size_t n = polygon.size();
    // Starting prev at the last corner includes the closing edge. The distances are compared
    // squared, so one root at the end is enough.
    for (std::size_t i = 0, prev = n - 1; i < n; prev = i++) {
        best = std::min(best, SquaredDistanceToEdge(point, polygon[prev], polygon[i]));
    }
    return std::sqrt(best);
}

float FieldCalculator::SquaredDistanceToEdge(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const Vec2 ap = p - a;
    const float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    // Clamping keeps the nearest point on the segment. For a = (0, 0), b = (4, 0) and p = (5, 3),
    // t is 20 / 16, cut to 1, and the result is 1 + 9 = 10. An edge of zero length uses a, which
    // avoids dividing by 0.
    const float t = lengthSquared > 0.0f ? std::clamp((ap.x * ab.x + ap.y * ab.y) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    const Vec2 d = p - (a + ab * t);
    return d.x * d.x + d.y * d.y;
}

float FieldCalculator::CalculateArea(std::span<const Vec2> polygon) {
    return Platform::Polygon::Area(polygon);
}

Platform::TriangleMesh FieldCalculator::TriangulateMesh(std::span<const Vec2> polygon, Vec2 offset) {
    return Platform::TriangleMesh::Fan(polygon, offset, 0.1f);
}

// The angle is in radians. A quarter turn around the origin takes (1, 0) to (0, 1).
Vec2 FieldCalculator::RotateAround(Vec2 center, float angle, Vec2 p) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const Vec2 d = p - center;
    return {center.x + c * d.x - s * d.y, center.y + s * d.x + c * d.y};
}

} // namespace Game::Voronoi
