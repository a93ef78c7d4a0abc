/*
 * Gives each texture an id counted up from 1 and a pixel buffer that matches its clamped size.
 */
#include "Platform/Ui/UiTexture.h"

#include <algorithm>

namespace Platform::Ui {

namespace {

uint64_t NextId() {
    static uint64_t last = 0;
    return ++last;
}

} // namespace

UiTexture::UiTexture(int width, int height, std::vector<uint8_t> rgba)
    : id_(NextId()), width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(rgba)) {
    // Widened before multiplying, so that large sizes do not overflow int.
    const std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (pixels_.size() != expected) {
        pixels_.assign(expected, 0);
    }
}

} // namespace Platform::Ui
