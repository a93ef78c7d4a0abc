/*
 * Rotates a vector with the standard rotation matrix; (1, 0) turned by 90 degrees gives about (0,
 * 1).
 */
#include "Library/VectorExtensions.h"

#include <cmath>

namespace Library {

Platform::Vec2 VectorExtensions::RotateByDegrees(Platform::Vec2 v, float degrees) {
    const float radians = degrees * 0.017453292f;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return Platform::Vec2{v.x * cosine - v.y * sine, v.x * sine + v.y * cosine};
}

} // namespace Library
