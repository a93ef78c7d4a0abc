#pragma once

namespace Platform {

// A plain 2D vector of floats: positions, offsets and scales in the plane.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

} // namespace Platform
