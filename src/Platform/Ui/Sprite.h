#pragma once

#include "Platform/Render/RenderRect.h"
#include "Platform/Ui/UiTexture.h"

#include <memory>
#include <string>

namespace Platform::Ui {

// A named part of a texture. The border (in texture pixels) marks the edges a sliced image keeps unstretched.
struct Sprite {
    std::string name;
    std::shared_ptr<const UiTexture> texture;
    RenderRect rect; // in texture pixels, y from the top
    float borderLeft = 0.0f;
    float borderRight = 0.0f;
    float borderTop = 0.0f;
    float borderBottom = 0.0f;
};

} // namespace Platform::Ui
