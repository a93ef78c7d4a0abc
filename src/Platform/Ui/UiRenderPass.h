#pragma once

#include "Platform/Ui/UiDrawList.h"

namespace Platform::Ui {

class Canvas;
class UiPainter;

// One frame of UI drawing: lays the canvas out, then walks its tree in drawing order (parents under children,
// earlier siblings under later ones) collecting the triangles of every active graphic, with canvas-group opacity
// and mask clipping applied. Inactive and destroyed objects draw nothing.
class UiRenderPass {
public:
    // Fills the pass's draw list from the canvas.
    const UiDrawList& Build(Canvas& canvas);
    // Build, then hand the list to the painter with the canvas's screen transform.
    void Draw(Canvas& canvas, UiPainter& painter);
    const UiDrawList& List() const { return list_; }

private:
    UiDrawList list_;
};

} // namespace Platform::Ui
