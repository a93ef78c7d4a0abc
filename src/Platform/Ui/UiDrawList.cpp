/*
 * Appends quads and fans to shared vertex and index buffers and cuts the index buffer into
 * batches. Only the last batch is ever extended, so drawing order is kept even when textures
 * alternate. The indices of a batch are contiguous from firstIndex, which holds because each add
 * picks its batch first and appends its indices straight after.
 */
#include "Platform/Ui/UiDrawList.h"

namespace Platform::Ui {

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clipped_ = false;
}

void UiDrawList::SetClip(bool clipped, RenderRect clip) {
    clipped_ = clipped;
    clip_ = clip;
}

// Gives the batch to extend. The reference is good only until the next batch is added, and the
// caller must raise indexCount to match the indices it appends.
UiDrawBatch& UiDrawList::BatchFor(const std::shared_ptr<const UiTexture>& texture) {
    if (!batches_.empty()) {
        UiDrawBatch& last = batches_.back();
        // While clipping is off the rectangle is ignored, so a leftover one does not split
        // batches.
        const bool sameClip = last.clipped == clipped_ &&
                              (!clipped_ || (last.clip.x == clip_.x && last.clip.y == clip_.y &&
                                             last.clip.width == clip_.width && last.clip.height == clip_.height));
        if (last.target == 0 && last.texture == texture && sameClip) {
            return last;
        }
    }
    UiDrawBatch batch;
    batch.texture = texture;
    batch.clipped = clipped_;
    batch.clip = clip_;
    batch.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(std::move(batch));
    return batches_.back();
}

void UiDrawList::AddQuad(const std::shared_ptr<const UiTexture>& texture, const std::array<RenderPoint, 4>& corners,
                         const std::array<RenderPoint, 4>& uvs, Color color) {
    UiDrawBatch& batch = BatchFor(texture);
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        vertices_.push_back({corners[i].x, corners[i].y, uvs[i].x, uvs[i].y, color});
    }
    // With 8 vertices already stored, the two triangles are 8, 9, 10 and 8, 10, 11.
    for (const int index : {0, 1, 2, 0, 2, 3}) {
        indices_.push_back(base + index);
    }
    batch.indexCount += 6;
}

void UiDrawList::AddFan(const std::shared_ptr<const UiTexture>& texture, const UiVertex* vertices, int count) {
    if (count < 3) {
        return;
    }
    UiDrawBatch& batch = BatchFor(texture);
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    // Five vertices give triangles 0-1-2, 0-2-3 and 0-3-4, which is 9 indices.
    for (int i = 1; i + 1 < count; ++i) {
        indices_.push_back(base);
        indices_.push_back(base + i);
        indices_.push_back(base + i + 1);
        batch.indexCount += 3;
    }
}

void UiDrawList::AddTarget(RenderTargetId target, RenderRect dest) {
    // Adds no indices, so indexCount stays 0; a nonzero target keeps BatchFor from merging later
    // triangles into this batch.
    UiDrawBatch batch;
    batch.target = target;
    batch.dest = dest;
    batch.clipped = clipped_;
    batch.clip = clip_;
    batch.firstIndex = static_cast<uint32_t>(indices_.size());
    batches_.push_back(std::move(batch));
}

} // namespace Platform::Ui
