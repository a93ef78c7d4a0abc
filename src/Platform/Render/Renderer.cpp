/*
 * Turns shapes in canvas units into indexed triangles in target pixels. Each shape is rebuilt in
 * the shared scratch buffers vertices_ and indices_, passed through the transform once, and handed
 * to the backend's DrawGeometry. Fans and caller-supplied triangles go through Submit, which
 * checks the indices first; rectangles go through DrawFilledRect, which a backend may replace.
 */
#include "Platform/Render/Renderer.h"

#include <cmath>

namespace Platform {

void Renderer::FillRect(const RenderRect& rect, Color color) {
    // Written as a negated comparison so that NaN sizes are turned away along with zero and
    // negative ones.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f)) {
        return;
    }
    const RenderPoint topLeft = transform_.ToOutput({rect.x, rect.y});
    DrawFilledRect({topLeft.x, topLeft.y, rect.width * transform_.scale, rect.height * transform_.scale}, color);
}

// Takes pixels, not canvas units, so the transform must already be applied. The four corners run
// round from the top left and both triangles share the diagonal from corner 0 to corner 2.
void Renderer::DrawFilledRect(const RenderRect& pixels, Color color) {
    vertices_.clear();
    vertices_.push_back({{pixels.x, pixels.y}, color});
    vertices_.push_back({{pixels.x + pixels.width, pixels.y}, color});
    vertices_.push_back({{pixels.x + pixels.width, pixels.y + pixels.height}, color});
    vertices_.push_back({{pixels.x, pixels.y + pixels.height}, color});
    indices_.assign({0, 1, 2, 0, 2, 3});
    DrawGeometry(vertices_, indices_);
}

void Renderer::DrawRectOutline(const RenderRect& rect, float width, Color color) {
    if (!(width > 0.0f) || !(rect.width > 0.0f) || !(rect.height > 0.0f)) {
        return;
    }
    // The strips would meet or overlap: a border of 30 on a height of 60 leaves no hole, so the
    // whole rectangle is filled.
    if (2.0f * width >= rect.width || 2.0f * width >= rect.height) {
        FillRect(rect, color);
        return;
    }
    // The side strips fit between the top and bottom ones, so a translucent colour is not laid
    // twice at the corners. A 100 x 60 frame of width 10 has sides 40 high.
    const float inner = rect.height - 2.0f * width;
    FillRect({rect.x, rect.y, rect.width, width}, color);
    FillRect({rect.x, rect.y + rect.height - width, rect.width, width}, color);
    FillRect({rect.x, rect.y + width, width, inner}, color);
    FillRect({rect.x + rect.width - width, rect.y + width, width, inner}, color);
}

void Renderer::DrawLine(RenderPoint from, RenderPoint to, float width, Color color) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    if (!(width > 0.0f) || !(length > 0.0f)) {
        return;
    }
    // Half the width along the segment's normal. From (0, 0) to (10, 0) at width 4 this gives (0,
    // 2), so the quad spans y from -2 to 2. The length check above keeps the division from meeting
    // zero.
    const float nx = -dy / length * width * 0.5f;
    const float ny = dx / length * width * 0.5f;
    const RenderPoint corners[] = {
        {from.x + nx, from.y + ny}, {to.x + nx, to.y + ny}, {to.x - nx, to.y - ny}, {from.x - nx, from.y - ny}};
    FillFan(corners, color);
}

void Renderer::FillFan(std::span<const RenderPoint> points, Color color) {
    if (points.size() < 3) {
        return;
    }
    vertices_.clear();
    indices_.clear();
    for (const RenderPoint& p : points) {
        vertices_.push_back({transform_.ToOutput(p), color});
    }
    // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
    for (size_t i = 1; i + 1 < points.size(); ++i) {
        indices_.push_back(0);
        indices_.push_back(static_cast<int>(i));
        indices_.push_back(static_cast<int>(i + 1));
    }
    Submit();
}

bool Renderer::FillTriangles(std::span<const RenderPoint> points, std::span<const int> indices, Color color) {
    vertices_.clear();
    for (const RenderPoint& p : points) {
        vertices_.push_back({transform_.ToOutput(p), color});
    }
    indices_.assign(indices.begin(), indices.end());
    return Submit();
}

// Like the overload above, but each vertex keeps its own colour.
bool Renderer::FillTriangles(std::span<const ColorVertex> vertices, std::span<const int> indices) {
    vertices_.clear();
    for (const ColorVertex& v : vertices) {
        vertices_.push_back({transform_.ToOutput(v.position), v.color});
    }
    indices_.assign(indices.begin(), indices.end());
    return Submit();
}

bool Renderer::Submit() {
    // A stray index would read outside the vertex array in the backend: refuse the whole shape instead.
    if (indices_.empty() || indices_.size() % 3 != 0) {
        return false;
    }
    const auto count = static_cast<int>(vertices_.size());
    for (int index : indices_) {
        if (index < 0 || index >= count) {
            return false;
        }
    }
    DrawGeometry(vertices_, indices_);
    return true;
}

} // namespace Platform
