#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Math/Vec3.h"

#include <span>
#include <vector>

namespace Platform {

// An indexed triangle mesh in the plane z = const: what an obstacle or a fragment draws.
struct TriangleMesh {
    std::vector<Vec3> Vertices;
    // Three vertex indices per triangle.
    std::vector<int> Triangles;
    // One unit normal per vertex.
    std::vector<Vec3> Normals;

    // The fan (0, j, j - 1), j = 2 ... n - 1, over the polygon's vertices moved by offset, at height z, with every
    // normal first set to (0, 0, -1) and then recalculated from the triangles. A polygon of fewer than 3 vertices
    // gives a mesh without triangles.
    static TriangleMesh Fan(std::span<const Vec2> polygon, Vec2 offset, float z);

    // Each vertex normal becomes the normalised sum of the face normals (right-handed cross products) of the
    // triangles that use it; a vertex no triangle uses keeps its normal.
    void RecalculateNormals();
};

} // namespace Platform
