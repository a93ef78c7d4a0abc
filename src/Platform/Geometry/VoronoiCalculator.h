#pragma once

#include "Platform/Geometry/VoronoiDiagram.h"
#include "Platform/Math/Vec2.h"

#include <span>

namespace Platform {

// Builds the Voronoi diagram of a list of points. The cells themselves are cut on demand by VoronoiClipper; the
// build draws no random numbers, so a seeded caller sees the same generator state before and after.
class VoronoiCalculator {
public:
    // The diagram of the sites in input order. Throws std::out_of_range for input it cannot handle: a site with a
    // non-finite coordinate, or two sites at the same point.
    VoronoiDiagram Compute(std::span<const Vec2> sites) const;
};

} // namespace Platform
