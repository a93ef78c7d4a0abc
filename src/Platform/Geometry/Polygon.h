#pragma once

#include "Platform/Math/Vec2.h"

#include <span>

namespace Platform {

// Plane-geometry queries on a simple polygon given as its vertices in order around the boundary, either winding,
// without repeating the first vertex.
class Polygon {
public:
    // Twice the signed area in double precision: positive for counter-clockwise winding.
    static double TwiceSignedArea(std::span<const Vec2> polygon);
    // The unsigned area by the shoelace sum in single precision, starting with the closing edge; 0 when empty.
    static float Area(std::span<const Vec2> polygon);
    // True when the point lies inside the convex polygon or on its boundary, for either winding. A polygon of
    // fewer than 3 vertices contains nothing.
    static bool ConvexContains(std::span<const Vec2> polygon, Vec2 point);
    // The mean of the vertices; the origin for an empty polygon.
    static Vec2 VertexMean(std::span<const Vec2> polygon);
};

} // namespace Platform
