#pragma once

#include "Platform/Render/Color.h"
#include "Platform/Render/RenderPoint.h"

namespace Platform {

// One corner of a filled triangle; colours are interpolated across the triangle.
struct ColorVertex {
    RenderPoint position;
    Color color;
};

} // namespace Platform
