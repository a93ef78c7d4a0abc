#pragma once

namespace Platform {

// An RGBA colour with float channels, nominally 0 to 1 (straight alpha); the form colours take while they are
// blended or tweened, before they are quantised to the renderer's 8-bit Color.
struct ColorF {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    friend ColorF operator+(ColorF p, ColorF q) { return {p.r + q.r, p.g + q.g, p.b + q.b, p.a + q.a}; }
    friend ColorF operator-(ColorF p, ColorF q) { return {p.r - q.r, p.g - q.g, p.b - q.b, p.a - q.a}; }
    friend ColorF operator*(ColorF c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
    friend bool operator==(const ColorF&, const ColorF&) = default;
};

} // namespace Platform
