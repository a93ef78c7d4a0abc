#pragma once

#include "Platform/Render/Color.h"
#include "Platform/Render/RenderRect.h"

#include <cstdint>

namespace Platform {

class Renderer;

// What the screen shows beneath every scene: bars outside the canvas, the canvas background and the empty field
// square with its border, or the field's picture in that square. Positions are canvas units.
struct Backdrop {
    Color letterbox{0, 0, 0, 255};
    Color background{16, 18, 24, 255};
    RenderRect field{40.0f, 300.0f, 1000.0f, 1000.0f};
    Color fieldFill{44, 52, 66, 255};
    Color fieldBorder{196, 206, 222, 255};
    // The border lies inside the field square, so the square keeps its size.
    float borderWidth = 4.0f;
    // A render target of the renderer shown stretched over the field square, under its border; 0 for none.
    uint32_t fieldPicture = 0;

    // Draws through the renderer's current transform, which should map the reference canvas onto the output.
    void Draw(Renderer& renderer) const;
};

} // namespace Platform
