/*
 * Turns a flat polygon into a triangle mesh. Fan writes vertices and indices first and then calls
 * RecalculateNormals, which derives the normals from them. After a change to the vertices or
 * triangles RecalculateNormals can be called again by itself; each index in Triangles must name an
 * existing vertex.
 */
#include "Platform/Geometry/TriangleMesh.h"

#include <cmath>
#include <cstddef>

namespace Platform {

TriangleMesh TriangleMesh::Fan(std::span<const Vec2> polygon, Vec2 offset, float z) {
    TriangleMesh mesh;
    const std::size_t n = polygon.size();
    mesh.Vertices.reserve(n);
    for (const Vec2& p : polygon) {
        mesh.Vertices.push_back({offset.x + p.x, offset.y + p.y, z});
    }
    // With 0 or 1 vertices 3 * n - 6 would wrap around. Four vertices give (0, 2, 1) and (0, 3,
    // 2); this order makes the faces of a counter-clockwise polygon point towards negative z.
    if (n >= 3) {
        mesh.Triangles.reserve(3 * n - 6);
        for (std::size_t j = 2; j < n; ++j) {
            mesh.Triangles.push_back(0);
            mesh.Triangles.push_back(static_cast<int>(j));
            mesh.Triangles.push_back(static_cast<int>(j - 1));
        }
    }
    mesh.Normals.assign(n, Vec3{0.0f, 0.0f, -1.0f});
    mesh.RecalculateNormals();
    return mesh;
}

void TriangleMesh::RecalculateNormals() {
    std::vector<Vec3> sums(Vertices.size());
    std::vector<bool> used(Vertices.size(), false);
    for (std::size_t t = 0; t + 2 < Triangles.size(); t += 3) {
        const auto i0 = static_cast<std::size_t>(Triangles[t]);
        const auto i1 = static_cast<std::size_t>(Triangles[t + 1]);
        const auto i2 = static_cast<std::size_t>(Triangles[t + 2]);
        const Vec3 a = Vertices[i1] - Vertices[i0];
        const Vec3 b = Vertices[i2] - Vertices[i0];
        // Left unnormalised: its length is twice the triangle's area, so larger triangles weigh
        // more in the vertex sums.
        const Vec3 face{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        for (std::size_t i : {i0, i1, i2}) {
            sums[i] = sums[i] + face;
            used[i] = true;
        }
    }
    Normals.resize(Vertices.size(), Vec3{0.0f, 0.0f, -1.0f});
    for (std::size_t i = 0; i < Vertices.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        const Vec3& s = sums[i];
        const float length = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        // A degenerate fan (collinear vertices) has no direction to give; keep what the vertex had.
        if (length > 0.0f) {
            Normals[i] = s * (1.0f / length);
        }
    }
}

} // namespace Platform
