#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Render/RenderPoint.h"

namespace Platform {

// An orthographic camera over a 2D world with y upwards: a square of the world centred on a point, seen by a
// square picture of the given size in pixels (y downwards from the top-left corner).
struct WorldView {
    Vec2 center;
    // Half the side of the world square the picture shows.
    float halfSize = 1.0f;
    int pixels = 1;

    float PixelsPerUnit() const { return halfSize > 0.0f ? static_cast<float>(pixels) / (2.0f * halfSize) : 0.0f; }
    RenderPoint ToPixels(Vec2 world) const {
        const float k = PixelsPerUnit();
        const float half = static_cast<float>(pixels) * 0.5f;
        return {half + (world.x - center.x) * k, half - (world.y - center.y) * k};
    }
    Vec2 ToWorld(RenderPoint pixel) const;
};

} // namespace Platform
