#pragma once

#include "Platform/Render/RenderPoint.h"
#include "Platform/Ui/UiDrawBatch.h"
#include "Platform/Ui/UiVertex.h"

#include <array>
#include <memory>
#include <vector>

namespace Platform::Ui {

// What one UI pass draws, in drawing order: triangles in canvas units grouped into batches by texture and clip.
// Kept from frame to frame so that a pass reuses its buffers.
class UiDrawList {
public:
    void Clear();
    // Applies to what is added from now on; clipped false draws everywhere.
    void SetClip(bool clipped, RenderRect clip);

    // Corners and texture coordinates in the same order, going round the quad.
    void AddQuad(const std::shared_ptr<const UiTexture>& texture, const std::array<RenderPoint, 4>& corners,
                 const std::array<RenderPoint, 4>& uvs, Color color);
    // A fan of triangles around vertices[0].
    void AddFan(const std::shared_ptr<const UiTexture>& texture, const UiVertex* vertices, int count);
    // A render target stretched over an axis-aligned rectangle.
    void AddTarget(RenderTargetId target, RenderRect dest);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<int>& Indices() const { return indices_; }
    const std::vector<UiDrawBatch>& Batches() const { return batches_; }
    // Quads (or quad-sized pieces of fans) added since Clear.
    std::size_t QuadCount() const { return indices_.size() / 6; }

private:
    UiDrawBatch& BatchFor(const std::shared_ptr<const UiTexture>& texture);

    std::vector<UiVertex> vertices_;
    std::vector<int> indices_;
    std::vector<UiDrawBatch> batches_;
    bool clipped_ = false;
    RenderRect clip_;
};

} // namespace Platform::Ui
