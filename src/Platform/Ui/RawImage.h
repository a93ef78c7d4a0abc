#pragma once

#include "Platform/Render/Renderer.h"
#include "Platform/Ui/Graphic.h"

namespace Platform::Ui {

// Shows a render target of the renderer (the field camera's picture) over its rectangle. Drawn axis-aligned at
// the rectangle's world bounds; 0 draws nothing.
class RawImage final : public Graphic {
public:
    RenderTargetId target = 0;

    void Paint(PaintContext& context) const override;
    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
