/*
 * Fits a canvas into an output at one uniform scale, centred between equal bars, and maps output
 * points back to canvas units.
 */
#include "Platform/Render/CanvasTransform.h"

namespace Platform {

CanvasTransform CanvasTransform::Letterbox(float outputWidth, float outputHeight, float canvasWidth,
                                           float canvasHeight) {
    // The negated comparisons also reject NaN; the zero scale returned here is what ToCanvas tests
    // before dividing.
    if (!(outputWidth > 0.0f) || !(outputHeight > 0.0f) || !(canvasWidth > 0.0f) || !(canvasHeight > 0.0f)) {
        return {0.0f, 0.0f, 0.0f};
    }
    // The limiting side gets no bar at all, rather than a rounding error's worth of one.
    CanvasTransform t;
    const float byWidth = outputWidth / canvasWidth;
    const float byHeight = outputHeight / canvasHeight;
    // A 100 x 100 canvas in a 200 x 100 output gets scale 1 and offsetX 50.
    if (byWidth <= byHeight) {
        t.scale = byWidth;
        t.offsetY = (outputHeight - canvasHeight * t.scale) * 0.5f;
    } else {
        t.scale = byHeight;
        t.offsetX = (outputWidth - canvasWidth * t.scale) * 0.5f;
    }
    return t;
}

RenderPoint CanvasTransform::ToCanvas(RenderPoint output) const {
    if (scale == 0.0f) {
        return {0.0f, 0.0f};
    }
    return {(output.x - offsetX) / scale, (output.y - offsetY) / scale};
}

} // namespace Platform
