#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Render/CanvasTransform.h"
#include "Platform/Render/ReferenceCanvas.h"
#include "Platform/Render/RenderPoint.h"
#include "Platform/Ui/UiComponent.h"

namespace Platform::Ui {

class RectTransform;

// The top of a UI tree: a rectangle of the reference size (1080 x 1920 canvas units) whose lower-left corner is
// the world origin, fitted into the window with letterbox bars. World space has y upwards; the renderer's canvas
// space (and pointer positions) has y downwards from the top-left corner.
class Canvas final : public UiComponent {
public:
    Vec2 ReferenceSize() const { return referenceSize_; }
    void SetReferenceSize(Vec2 size);

    // The window (or offscreen picture) the canvas is shown in, in pixels.
    void SetScreenSize(int width, int height);
    const CanvasTransform& ScreenTransform() const { return screen_; }

    Vec2 CanvasToWorld(RenderPoint canvas) const { return {canvas.x, referenceSize_.y - canvas.y}; }
    RenderPoint WorldToCanvas(Vec2 world) const { return {world.x, referenceSize_.y - world.y}; }
    Vec2 ScreenToWorld(RenderPoint pixels) const { return CanvasToWorld(screen_.ToCanvas(pixels)); }

    // Lays out every layout group and size fitter under the canvas (the render pass does this each frame).
    void RebuildLayout();

    Component& CloneOnto(GameObject& copy) const override;

protected:
    void Awake() override;

private:
    void ApplySize();

    Vec2 referenceSize_{ReferenceCanvas::Width, ReferenceCanvas::Height};
    CanvasTransform screen_;
};

} // namespace Platform::Ui
