#pragma once

#include "Platform/Render/Color.h"

namespace Platform::Ui {

// A corner of a UI triangle: position in canvas units (y down), texture coordinates 0-1, and colour.
struct UiVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color color;
};

} // namespace Platform::Ui
