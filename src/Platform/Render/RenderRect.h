#pragma once

namespace Platform {

// An axis-aligned rectangle by its top-left corner and size (y grows downwards).
struct RenderRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

} // namespace Platform
