#pragma once

#include "Platform/Render/RenderPoint.h"

namespace Platform {

// Maps canvas units to output pixels by a uniform scale and an offset; Letterbox fits a canvas into an output
// keeping its aspect ratio and centring it, so bars appear on the sides that are too long.
struct CanvasTransform {
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;

    static CanvasTransform Letterbox(float outputWidth, float outputHeight, float canvasWidth, float canvasHeight);

    RenderPoint ToOutput(RenderPoint canvas) const { return {canvas.x * scale + offsetX, canvas.y * scale + offsetY}; }
    // Inverse of ToOutput; an empty output (scale 0) maps everything to the canvas origin.
    RenderPoint ToCanvas(RenderPoint output) const;
};

} // namespace Platform
