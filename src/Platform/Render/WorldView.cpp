/*
 * Turns picture pixels back into world positions, inverting ToPixels; with a zero scale every
 * pixel yields the centre.
 */
#include "Platform/Render/WorldView.h"

namespace Platform {

Vec2 WorldView::ToWorld(RenderPoint pixel) const {
    const float k = PixelsPerUnit();
    if (k == 0.0f) {
        return center;
    }
    const float half = static_cast<float>(pixels) * 0.5f;
    return {center.x + (pixel.x - half) / k, center.y - (pixel.y - half) / k};
}

} // namespace Platform
