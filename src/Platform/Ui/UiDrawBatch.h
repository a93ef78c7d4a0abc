#pragma once

#include "Platform/Render/RenderRect.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Ui/UiTexture.h"

#include <cstdint>
#include <memory>

namespace Platform::Ui {

// A run of triangles drawn alike: one texture (none: plain colour) or one render target, one clip rectangle.
struct UiDrawBatch {
    std::shared_ptr<const UiTexture> texture;
    // A render target shown by a raw image; 0 for triangles.
    RenderTargetId target = 0;
    RenderRect dest; // where a render target is drawn, canvas units
    bool clipped = false;
    RenderRect clip; // canvas units
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

} // namespace Platform::Ui
