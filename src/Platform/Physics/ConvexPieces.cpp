/*
 * Turns a raw polygon into outlines that collision code can use. Split first sends its input
 * through Clean, which refuses non-finite points, welds close ones, settles the winding and
 * removes flat corners; a long outline is then cut into a fan around vertex 0. Each fan piece goes
 * through Clean again, because the cut gives it new corners. Clean calls SignedArea twice, for the
 * winding and for the final size test. Nothing is kept between calls.
 */
#include "Platform/Physics/ConvexPieces.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Platform {

namespace {

float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

float LengthSquared(Vec2 v) {
    return v.x * v.x + v.y * v.y;
}

bool IsFinite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

} // namespace

float ConvexPieces::SignedArea(std::span<const Vec2> polygon) {
    // Summed in double because the products of a small polygon far from the origin are large and
    // nearly cancel. A counter-clockwise unit square at the origin sums to 2 and gives 1.
    double twice = 0.0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Vec2 a = polygon[i];
        const Vec2 b = polygon[(i + 1) % polygon.size()];
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(twice * 0.5);
}

std::vector<Vec2> ConvexPieces::Clean(std::span<const Vec2> polygon) {
    std::vector<Vec2> points;
    points.reserve(polygon.size());
    for (const Vec2 p : polygon) {
        if (!IsFinite(p)) {
            return {};
        }
        if (!points.empty() && LengthSquared(p - points.back()) < WeldDistance * WeldDistance) {
            continue;
        }
        points.push_back(p);
    }
    // The loop above compares only with the previous kept point, so the seam between last and
    // first is welded here.
    while (points.size() > 1 && LengthSquared(points.front() - points.back()) < WeldDistance * WeldDistance) {
        points.pop_back();
    }
    if (points.size() < 3) {
        return {};
    }
    if (SignedArea(points) < 0.0f) {
        std::reverse(points.begin(), points.end());
    }

    // A vertex on the line through its neighbours adds nothing and makes the engine's hull reject the piece.
    bool removed = true;
    while (removed && points.size() >= 3) {
        removed = false;
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Vec2 prev = points[(i + points.size() - 1) % points.size()];
            const Vec2 next = points[(i + 1) % points.size()];
            const Vec2 e1 = points[i] - prev;
            const Vec2 e2 = next - points[i];
            const float scale = std::sqrt(LengthSquared(e1) * LengthSquared(e2));
            // The cross product over scale is the sine of the turn, so this drops turns below
            // about 1e-4 radians and also clockwise ones. Erasing changes the neighbours' edges,
            // hence the new scan from the start.
            if (Cross(e1, e2) <= 1e-4f * scale) {
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                break;
            }
        }
    }
    if (points.size() < 3 || SignedArea(points) < MinPieceArea) {
        return {};
    }
    return points;
}

std::vector<std::vector<Vec2>> ConvexPieces::Split(std::span<const Vec2> polygon) {
    const std::vector<Vec2> outline = Clean(polygon);
    std::vector<std::vector<Vec2>> pieces;
    if (outline.empty()) {
        return pieces;
    }
    const std::size_t n = outline.size();
    if (n <= static_cast<std::size_t>(MaxVertices)) {
        pieces.push_back(outline);
        return pieces;
    }
    // Fan pieces [0, k .. k + 6]: neighbours share the edge from vertex 0 to vertex k, so the pieces cover the
    // polygon without gaps; each is convex because the polygon is.
    const std::size_t step = static_cast<std::size_t>(MaxVertices) - 2;
    // With 10 vertices the pieces are 0 with 1 to 7, then 0 with 7 to 9. The condition k + 1 < n
    // guarantees two vertices besides vertex 0.
    for (std::size_t k = 1; k + 1 < n; k += step) {
        std::vector<Vec2> piece;
        piece.push_back(outline[0]);
        const std::size_t last = std::min(k + step, n - 1);
        for (std::size_t j = k; j <= last; ++j) {
            piece.push_back(outline[j]);
        }
        std::vector<Vec2> cleaned = Clean(piece);
        if (!cleaned.empty()) {
            pieces.push_back(std::move(cleaned));
        }
    }
    return pieces;
}

} // namespace Platform
