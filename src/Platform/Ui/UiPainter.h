#pragma once

#include "Platform/Render/CanvasTransform.h"

namespace Platform::Ui {

class UiDrawList;

// Turns a UI pass's triangles into pixels; the canvas transform maps canvas units to output pixels.
class UiPainter {
public:
    virtual ~UiPainter() = default;
    virtual void Paint(const UiDrawList& list, const CanvasTransform& transform) = 0;
};

} // namespace Platform::Ui
