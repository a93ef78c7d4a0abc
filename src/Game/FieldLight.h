#pragma once

#include "Platform/Math/ColorF.h"

namespace Game {

// The field's one light: the colour and intensity the renderer's glow is drawn with. Shared-owned by the camera
// so that its tweens can name it as their target.
struct FieldLight {
    Platform::ColorF Color{1.0f, 1.0f, 1.0f, 1.0f};
    float Intensity = 0.3f;
};

} // namespace Game
