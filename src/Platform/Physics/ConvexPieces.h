#pragma once

#include "Platform/Math/Vec2.h"

#include <span>
#include <vector>

namespace Platform {

// Cuts a convex polygon, wound either way, into counter-clockwise convex pieces of at most MaxVertices vertices
// that the physics engine accepts as they are: near-duplicate and collinear vertices are dropped first, and a
// polygon too thin or too small to collide with gives no piece at all.
class ConvexPieces {
public:
    ConvexPieces() = delete;

    // The physics engine's vertex limit per polygon shape.
    static constexpr int MaxVertices = 8;
    // Vertices closer than this are one vertex (the engine's linear slop).
    static constexpr float WeldDistance = 0.005f;
    // Pieces with a smaller area are left out.
    static constexpr float MinPieceArea = 1e-5f;

    // The cleaned outline, counter-clockwise; empty when fewer than 3 vertices or no area are left.
    static std::vector<Vec2> Clean(std::span<const Vec2> polygon);
    // Fan pieces of the cleaned outline sharing its first vertex; each holds 3 to MaxVertices vertices.
    static std::vector<std::vector<Vec2>> Split(std::span<const Vec2> polygon);
    // Signed area: positive for a counter-clockwise outline.
    static float SignedArea(std::span<const Vec2> polygon);
};

} // namespace Platform
