/*
 * Builds the placement of a rectangle from offset, angle and scale, and undoes it; Compose skips
 * the trigonometry when there is no rotation.
 */
#include "Platform/Ui/Affine2D.h"

#include <cmath>
#include <numbers>

namespace Platform::Ui {

Affine2D Affine2D::Compose(Vec2 offset, float degrees, Vec2 scale) {
    if (degrees == 0.0f) {
        return {scale.x, 0.0f, 0.0f, scale.y, offset.x, offset.y};
    }
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cos = std::cos(radians);
    const float sin = std::sin(radians);
    // At 90 degrees with scale (2, 3) this is about (0, 2, -3, 0), so the point (1, 0) lands on
    // (0, 2).
    return {cos * scale.x, sin * scale.x, -sin * scale.y, cos * scale.y, offset.x, offset.y};
}

Affine2D Affine2D::Inverse() const {
    const float det = a * d - b * c;
    if (det == 0.0f || !std::isfinite(det)) {
        return {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    }
    const float inv = 1.0f / det;
    // The translation is the old one negated and sent through the inverted linear part.
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

} // namespace Platform::Ui
