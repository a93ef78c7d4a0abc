#pragma once

#include "Platform/Math/Vec2.h"

namespace Platform::Ui {

// An axis-aligned rectangle in a UI space (y grows upwards): its lower-left corner and size.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Lower bounds inclusive, upper bounds exclusive, so touching rectangles never both contain a point.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

} // namespace Platform::Ui
