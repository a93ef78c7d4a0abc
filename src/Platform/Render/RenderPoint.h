#pragma once

namespace Platform {

// A position handed to the renderer: canvas units before the transform, target pixels after it.
struct RenderPoint {
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace Platform
