#pragma once

#include "Platform/Math/Vec2.h"

namespace Library {

// 2D vector helpers.
class VectorExtensions {
public:
    VectorExtensions() = delete;

    // Turns the vector counter-clockwise by the angle; degrees become radians with pi/180 as a float.
    static Platform::Vec2 RotateByDegrees(Platform::Vec2 v, float degrees);
};

} // namespace Library
