/*
 * Tracks the size of the output and of each created target, and answers size queries for whichever
 * is current.
 */
#include "Platform/Render/NullRenderer.h"

#include <algorithm>

namespace Platform {

NullRenderer::NullRenderer(int width, int height) : output_{std::max(width, 0), std::max(height, 0)} {}

NullRenderer::Size NullRenderer::CurrentSize() const {
    // The lookup finds its entry because SetTarget admits only known ids and DestroyTarget leaves
    // a target before erasing it.
    return current_ == MainOutput ? output_ : targets_.at(current_);
}

int NullRenderer::OutputWidth() const {
    return CurrentSize().width;
}

int NullRenderer::OutputHeight() const {
    return CurrentSize().height;
}

RenderTargetId NullRenderer::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0) {
        // MainOutput doubles as the failure result.
        return MainOutput;
    }
    const RenderTargetId id = nextTarget_++;
    targets_.emplace(id, Size{width, height});
    return id;
}

void NullRenderer::DestroyTarget(RenderTargetId target) {
    if (current_ == target) {
        current_ = MainOutput;
    }
    targets_.erase(target);
}

bool NullRenderer::SetTarget(RenderTargetId target) {
    if (target != MainOutput && !targets_.contains(target)) {
        return false;
    }
    current_ = target;
    return true;
}

std::vector<uint8_t> NullRenderer::ReadPixels() {
    const Size size = CurrentSize();
    // Widened before multiplying, so large sizes do not overflow int.
    return std::vector<uint8_t>(static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4, 0);
}

} // namespace Platform
