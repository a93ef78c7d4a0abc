#pragma once

#include "Platform/Render/RenderPoint.h"
#include "Platform/Ui/Affine2D.h"

namespace Platform::Ui {

class UiDrawList;

// What a graphic needs to draw itself: where its local space lands on the canvas (y down) and the opacity of the
// groups above it.
struct PaintContext {
    UiDrawList& list;
    Affine2D toCanvas;
    float alpha = 1.0f;

    RenderPoint Map(float x, float y) const {
        const Vec2 p = toCanvas.Apply({x, y});
        return {p.x, p.y};
    }
};

} // namespace Platform::Ui
