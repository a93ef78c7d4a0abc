/*
 * Computes area, containment and vertex mean straight from a span of vertices, keeping no state.
 * The loops over edges pair each vertex with the one before it, beginning with the closing edge
 * from the last vertex to the first.
 */
#include "Platform/Geometry/Polygon.h"

#include <cmath>
#include <cstddef>

namespace Platform {

double Polygon::TwiceSignedArea(std::span<const Vec2> polygon) {
    const std::size_t n = polygon.size();
    double sum = 0.0;
    // For the square (0, 0), (1, 0), (1, 1), (0, 1) the terms are 0, 0, 1 and 1, so the sum is 2.
    // Without vertices n - 1 wraps around, but the body never runs.
    for (std::size_t i = 0, prev = n - 1; i < n; prev = i++) {
        sum +=
            static_cast<double>(polygon[prev].x) * polygon[i].y - static_cast<double>(polygon[i].x) * polygon[prev].y;
    }
    return sum;
}

float Polygon::Area(std::span<const Vec2> polygon) {
    const std::size_t n = polygon.size();
    if (n == 0) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (std::size_t i = 0, prev = n - 1; i < n; prev = i++) {
        sum += (polygon[prev].x + polygon[i].x) * (polygon[prev].y - polygon[i].y);
    }
    return std::fabs(sum) / 2.0f;
}

bool Polygon::ConvexContains(std::span<const Vec2> polygon, Vec2 point) {
    const std::size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    bool anyPositive = false;
    bool anyNegative = false;
    for (std::size_t i = 0, prev = n - 1; i < n; prev = i++) {
        const double ex = static_cast<double>(polygon[i].x) - polygon[prev].x;
        const double ey = static_cast<double>(polygon[i].y) - polygon[prev].y;
        const double px = static_cast<double>(point.x) - polygon[prev].x;
        const double py = static_cast<double>(point.y) - polygon[prev].y;
        const double cross = ex * py - ey * px;
        // The sign tells on which side of the edge the point lies. Seeing both signs means it is
        // outside; zero counts as neither, which keeps boundary points in.
        anyPositive = anyPositive || cross > 0.0;
        anyNegative = anyNegative || cross < 0.0;
        if (anyPositive && anyNegative) {
            return false;
        }
    }
    return true;
}

Vec2 Polygon::VertexMean(std::span<const Vec2> polygon) {
    if (polygon.empty()) {
        return {};
    }
    float x = 0.0f;
    float y = 0.0f;
    for (const Vec2& p : polygon) {
        x += p.x;
        y += p.y;
    }
    const auto n = static_cast<float>(polygon.size());
    return {x / n, y / n};
}

} // namespace Platform
