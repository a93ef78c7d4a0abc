#pragma once

#include "Platform/Render/ColorVertex.h"

#include <span>
#include <vector>

namespace Platform {

class Renderer;

// Collects many small coloured shapes (in target pixels) so that they reach the renderer as one triangle list.
// Its buffers keep their capacity from frame to frame: once warm, filling and drawing allocate nothing.
class GeometryBatch {
public:
    void Clear();
    bool Empty() const { return indices_.empty(); }
    std::size_t VertexCount() const { return vertices_.size(); }

    // A fan around points[0] with one colour; fewer than 3 points add nothing.
    void AddFan(std::span<const RenderPoint> points, Color color);
    // A fan whose first point has centerColor and whose rim has rimColor (a soft disc when the rim is clear).
    void AddRadialFan(RenderPoint center, std::span<const RenderPoint> rim, Color centerColor, Color rimColor);
    void AddTriangle(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c);
    // Corners in order around the quad.
    void AddQuad(const ColorVertex& a, const ColorVertex& b, const ColorVertex& c, const ColorVertex& d);
    // Index of the next vertex, for callers that add their own indexed shapes.
    int AddVertex(const ColorVertex& vertex);
    void AddIndices(int a, int b, int c);

    // Draws everything through the renderer's current transform and blend mode, then clears; false when there
    // was nothing to draw.
    bool Flush(Renderer& renderer);

    std::span<const ColorVertex> Vertices() const { return vertices_; }
    std::span<const int> Indices() const { return indices_; }

private:
    std::vector<ColorVertex> vertices_;
    std::vector<int> indices_;
};

} // namespace Platform
