/*
 * Turns shapes into pixels by walking the whole cell. Fill, Erase and Glow take each pixel centre
 * back to design units through the top transform; Fill and Erase then ask the shape for its
 * distance and turn that into coverage. Fill and Glow hand the coverage to Blend, while Erase
 * lowers the alpha itself. Push and Pop affect the drawing calls made after them, not the shapes,
 * which hold no painter state and can be reused.
 */
#include "IconPainter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// Projects p onto the line and clamps to the ends: for a (0, 0), b (10, 0) and p (13, 4), t is
// 1.3, clamped to 1, and the distance is 5. When a equals b, t is 0 and the distance to that point
// remains.
float SegmentDistance(IconPainter::Point p, IconPainter::Point a, IconPainter::Point b) {
    const float bx = b.x - a.x;
    const float by = b.y - a.y;
    const float lengthSquared = bx * bx + by * by;
    const float t =
        lengthSquared > 0.0f ? std::clamp(((p.x - a.x) * bx + (p.y - a.y) * by) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length(p.x - (a.x + t * bx), p.y - (a.y + t * by));
}

} // namespace

// The pixels are held by reference, so the vector must outlive the painter. It needs four bytes
// per pixel and the cell must lie inside the picture, as no index is checked.
IconPainter::IconPainter(std::vector<uint8_t>& rgba, int pictureWidth, int cellX, int cellY, int cellSize)
    : rgba_(rgba), width_(pictureWidth), cellX_(cellX), cellY_(cellY), cellSize_(cellSize) {
    // The identity transform at the bottom; the other methods call back() and rely on the stack
    // not being empty.
    stack_.push_back({});
}

// Offsets are scaled by the transform above: Push(0.5, 10, 0) and then Push(0.5, 4, 0) give scale
// 0.25 and dx 10 + 0.5 * 4 = 12. s must be above zero, since later steps divide by it.
void IconPainter::Push(float s, float dx, float dy) {
    const Transform& top = stack_.back();
    // New design point q maps to the old one as c + s (q - c) + d, composed with the transform above.
    stack_.push_back({top.s * s, top.dx + top.s * dx, top.dy + top.s * dy});
}

// A surplus Pop is ignored, which keeps the identity in place.
void IconPainter::Pop() {
    if (stack_.size() > 1) {
        stack_.pop_back();
    }
}

IconPainter::Point IconPainter::ToDesign(int px, int py) const {
    const Transform& t = stack_.back();
    const float half = Design / 2.0f;
    // Pixel centre in cell design units, then undone through the transform.
    const float x = (static_cast<float>(px - cellX_) + 0.5f) * Design / static_cast<float>(cellSize_);
    const float y = (static_cast<float>(py - cellY_) + 0.5f) * Design / static_cast<float>(cellSize_);
    // In a 64-pixel cell the first pixel centre is at 1; with scale 0.5 it maps to (1 - 64) / 0.5
    // + 64 = -62, outside the design square, so the icon shrinks towards the centre.
    return {(x - half - t.dx) / t.s + half, (y - half - t.dy) / t.s + half};
}

float IconPainter::UnitsPerPixel() const {
    return Design / static_cast<float>(cellSize_) / stack_.back().s;
}

void IconPainter::Blend(int px, int py, Rgba color, float coverage) {
    const float a = std::clamp(color.a * coverage, 0.0f, 1.0f);
    // Also keeps outA above zero for the division below.
    if (a <= 0.0f) {
        return;
    }
    uint8_t* dst =
        &rgba_[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)) * 4];
    const float dstA = static_cast<float>(dst[3]) / 255.0f;
    const float outA = a + dstA * (1.0f - a);
    const float src[3] = {color.r, color.g, color.b};
    for (int i = 0; i < 3; ++i) {
        const float d = static_cast<float>(dst[i]) / 255.0f;
        // Colours are stored unmultiplied by alpha, hence the division. Over a fully transparent
        // pixel the result is the source colour itself, whatever colour bytes were there.
        const float value = (src[i] * a + d * dstA * (1.0f - a)) / outA;
        dst[i] = static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    }
    dst[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

void IconPainter::Fill(const Shape& shape, Rgba color) {
    const float unitsPerPixel = UnitsPerPixel();
    for (int py = cellY_; py < cellY_ + cellSize_; ++py) {
        for (int px = cellX_; px < cellX_ + cellSize_; ++px) {
            // Measured in pixels, so edges stay one pixel wide at any scale: coverage is 0.5 on
            // the outline, 1 half a pixel inside and 0 half a pixel outside.
            const float distance = shape(ToDesign(px, py)) / unitsPerPixel;
            Blend(px, py, color, std::clamp(0.5f - distance, 0.0f, 1.0f));
        }
    }
}

void IconPainter::Erase(const Shape& shape) {
    const float unitsPerPixel = UnitsPerPixel();
    for (int py = cellY_; py < cellY_ + cellSize_; ++py) {
        for (int px = cellX_; px < cellX_ + cellSize_; ++px) {
            const float coverage = std::clamp(0.5f - shape(ToDesign(px, py)) / unitsPerPixel, 0.0f, 1.0f);
            uint8_t& alpha =
                rgba_[(static_cast<std::size_t>(py) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(px)) *
                          4 +
                      3];
            // Lowers alpha and leaves the colour bytes. It cuts through everything drawn in the
            // cell so far, not just the last shape.
            alpha = static_cast<uint8_t>(std::lround(static_cast<float>(alpha) * (1.0f - coverage)));
        }
    }
}

void IconPainter::Glow(Point centre, float radius, Rgba color) {
    for (int py = cellY_; py < cellY_ + cellSize_; ++py) {
        for (int px = cellX_; px < cellX_ + cellSize_; ++px) {
            const Point p = ToDesign(px, py);
            // Squared below for a soft falloff: halfway to the radius t is 0.5 and the coverage
            // 0.25. The radius must not be zero.
            const float t = std::clamp(1.0f - Length(p.x - centre.x, p.y - centre.y) / radius, 0.0f, 1.0f);
            Blend(px, py, color, t * t);
        }
    }
}

IconPainter::Shape IconPainter::Circle(Point c, float r) {
    return [c, r](Point p) { return Length(p.x - c.x, p.y - c.y) - r; };
}

// The width is centred on r: radius 40 and width 8 cover 36 to 44.
IconPainter::Shape IconPainter::Ring(Point c, float r, float width) {
    return [c, r, width](Point p) { return std::fabs(Length(p.x - c.x, p.y - c.y) - r) - width / 2.0f; };
}

IconPainter::Shape IconPainter::Arc(Point c, float r, float width, float a0, float a1) {
    const float toRadians = std::numbers::pi_v<float> / 180.0f;
    const Point e0{c.x + r * std::cos(a0 * toRadians), c.y + r * std::sin(a0 * toRadians)};
    const Point e1{c.x + r * std::cos(a1 * toRadians), c.y + r * std::sin(a1 * toRadians)};
    return [=](Point p) {
        // atan2 gives -180 to 180, and the loop lifts the angle to a0 or above: for an arc from
        // 270 to 400, a point at 30 becomes 390 and lies on it. The angle is not lowered, so a0
        // should be -180 or more and a1 not below a0.
        float angle = std::atan2(p.y - c.y, p.x - c.x) / toRadians;
        while (angle < a0) {
            angle += 360.0f;
        }
        if (angle <= a1) {
            return std::fabs(Length(p.x - c.x, p.y - c.y) - r) - width / 2.0f;
        }
        // Beyond the arc the nearer end point counts, which makes the ends round.
        return std::min(Length(p.x - e0.x, p.y - e0.y), Length(p.x - e1.x, p.y - e1.y)) - width / 2.0f;
    };
}

IconPainter::Shape IconPainter::Capsule(Point a, Point b, float width) {
    return [a, b, width](Point p) { return SegmentDistance(p, a, b) - width / 2.0f; };
}

// The radius is part of the half sizes and must not exceed the smaller one. The first term
// measures outside the inner box, the second inside it.
IconPainter::Shape IconPainter::RoundedBox(Point c, float halfWidth, float halfHeight, float radius) {
    return [=](Point p) {
        const float qx = std::fabs(p.x - c.x) - (halfWidth - radius);
        const float qy = std::fabs(p.y - c.y) - (halfHeight - radius);
        return Length(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

IconPainter::Shape IconPainter::Polygon(std::vector<Point> points) {
    return [points = std::move(points)](Point p) {
        float distance = 1e9f;
        bool inside = false;
        // j trails i and starts at the last point, which closes the outline. Without points the
        // loop is skipped and everything is outside.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[j];
            const Point b = points[i];
            distance = std::min(distance, SegmentDistance(p, a, b));
            // Even-odd test with a ray to the right. The first condition rules out level edges, so
            // the division has no zero divisor.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) {
                inside = !inside;
            }
        }
        return inside ? -distance : distance;
    };
}

IconPainter::Shape IconPainter::Star(Point c, float outer, float inner, int points, float rotationDegrees) {
    std::vector<Point> corners;
    // Half the angle between two tips, as outer and inner corners alternate: 5 points give 10
    // corners 36 degrees apart.
    const float step = std::numbers::pi_v<float> / static_cast<float>(points);
    const float start = rotationDegrees * std::numbers::pi_v<float> / 180.0f;
    for (int i = 0; i < points * 2; ++i) {
        const float r = i % 2 == 0 ? outer : inner;
        const float angle = start + step * static_cast<float>(i);
        corners.push_back({c.x + r * std::cos(angle), c.y + r * std::sin(angle)});
    }
    return Polygon(std::move(corners));
}

IconPainter::Shape IconPainter::Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Point p) { return std::min(a(p), b(p)); };
}

// Negating b swaps its inside and outside, so the maximum is negative just where a point is in a
// and not in b.
IconPainter::Shape IconPainter::Subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Point p) { return std::max(a(p), -b(p)); };
}

IconPainter::Shape IconPainter::Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Point p) { return std::max(a(p), b(p)); };
}
