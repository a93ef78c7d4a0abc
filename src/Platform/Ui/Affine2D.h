#pragma once

#include "Platform/Math/Vec2.h"

namespace Platform::Ui {

// A 2D affine map x' = a x + c y + tx, y' = b x + d y + ty: the placement of a rectangle in its parent or in the
// canvas (translation, rotation and scale combined).
struct Affine2D {
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static Affine2D Translation(Vec2 offset) { return {1.0f, 0.0f, 0.0f, 1.0f, offset.x, offset.y}; }
    // Scale first, then rotate by `degrees` counter-clockwise, then move by `offset`.
    static Affine2D Compose(Vec2 offset, float degrees, Vec2 scale);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The inverse map; a degenerate map (zero scale) inverts to one that sends everything to the origin.
    Affine2D Inverse() const;
    // (this * other)(p) = this(other(p)).
    friend Affine2D operator*(const Affine2D& m, const Affine2D& n) {
        return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
                m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }
};

} // namespace Platform::Ui
