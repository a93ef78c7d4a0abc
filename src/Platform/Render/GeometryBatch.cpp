/*
 * Appends shapes to a shared vertex list and an index list in which every three entries form a
 * triangle, then hands both to the renderer in one call. Indices count from the start of the
 * batch, so they hold only until Clear or Flush empties it.
 */
#include "Platform/Render/GeometryBatch.h"

#include "Platform/Render/Renderer.h"

namespace Platform {

void GeometryBatch::Clear() {
    vertices_.clear();
    indices_.clear();
}

int GeometryBatch::AddVertex(const ColorVertex& vertex) {
    vertices_.push_back(vertex);
    return static_cast<int>(vertices_.size()) - 1;
}

void GeometryBatch::AddIndices(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
}

void GeometryBatch::AddFan(std::span<const RenderPoint> points, Color color) {
    if (points.size() < 3) {
        return;
    }
    const int first = static_cast<int>(vertices_.size());
    for (const RenderPoint& p : points) {
        vertices_.push_back({p, color});
    }
    // Four points starting at index 10 give the triangles 10, 11, 12 and 10, 12, 13.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        AddIndices(first, first + i, first + i + 1);
    }
}

void GeometryBatch::AddRadialFan(RenderPoint center, std::span<const RenderPoint> rim, Color centerColor,
                                 Color rimColor) {
    if (rim.size() < 2) {
        return;
    }
    const int hub = AddVertex({center, centerColor});
    const int first = static_cast<int>(vertices_.size());
    for (const RenderPoint& p : rim) {
        vertices_.push_back({p, rimColor});
    }
    const auto count = static_cast<int>(rim.size());
    for (int i = 0; i < count; ++i) {
        // The remainder closes the rim: with four rim points the last triangle joins the hub,
        // first + 3 and first.
        AddIndices(hub, first + i, first + (i + 1) % count);
    }
}

void GeometryBatch::AddTriangle(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c) {
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    AddIndices(first, first + 1, first + 2);
}

void GeometryBatch::AddQuad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c, const ColorVertex& d) {
    const int first = static_cast<int>(vertices_.size());
    vertices_.push_back(a);
    vertices_.push_back(b);
    vertices_.push_back(c);
    vertices_.push_back(d);
    AddIndices(first, first + 1, first + 2);
    // The quad is split along the diagonal from a to c, so its colours are interpolated separately
    // on either side of it.
    AddIndices(first, first + 2, first + 3);
}

bool GeometryBatch::Flush(Renderer& renderer) {
    // Vertices that no index refers to draw nothing, yet must still be dropped so the next shapes
    // start from index 0.
    if (indices_.empty()) {
        Clear();
        return false;
    }
    const bool drawn = renderer.FillTriangles(vertices_, indices_);
    // The batch is emptied even if the renderer reports failure, so a failed batch is not retried.
    Clear();
    return drawn;
}

} // namespace Platform
