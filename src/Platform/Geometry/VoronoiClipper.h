#pragma once

#include "Platform/Geometry/VoronoiDiagram.h"
#include "Platform/Math/Vec2.h"

#include <span>
#include <vector>

namespace Platform {

// Cuts one Voronoi cell out of a convex polygon: the polygon is clipped by the bisector half-plane of the site
// against every other site near enough to matter. Keeps scratch buffers between calls, so one clipper serves one
// caller at a time.
class VoronoiClipper {
public:
    // Fills out with the cell of site siteIndex intersected with the convex polygon (either winding), as a
    // counter-clockwise polygon without a repeated first vertex; empty when the two do not meet in an area.
    // Throws std::out_of_range for a site index outside the diagram.
    void ClipSite(const VoronoiDiagram& diagram, std::span<const Vec2> convexPolygon, int siteIndex,
                  std::vector<Vec2>& out);

private:
    struct Point {
        double x;
        double y;
    };

    // Keeps the part of work_ where nx * x + ny * y <= c. Returns false when nothing is left.
    bool ClipHalfPlane(double nx, double ny, double c);

    std::vector<Point> work_;
    std::vector<Point> next_;
};

} // namespace Platform
