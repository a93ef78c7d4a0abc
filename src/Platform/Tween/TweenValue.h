#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Math/Vec3.h"
#include "Platform/Render/Color.h"

#include <algorithm>
#include <cmath>
#include <concepts>

namespace Platform {

// The kinds of value a tween can drive.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, double> || std::same_as<T, Vec2> ||
    std::same_as<T, Vec3> || std::same_as<T, ColorF> || std::same_as<T, Color>;

// Arithmetic of a tweened value, done in its working form: the value itself, or float channels for the
// renderer's 8-bit colour, so that small steps and overshooting curves are not lost to rounding on the way.
template <class T> struct TweenValueTraits {
    using Work = T;
    static Work ToWork(T value) { return value; }
    static T FromWork(Work value) { return value; }
};

template <> struct TweenValueTraits<Color> {
    using Work = ColorF;
    static ColorF ToWork(Color c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    static Color FromWork(ColorF c) {
        auto channel = [](float v) {
            // NaN becomes 0; Back and Elastic curves overshoot, so clamp before narrowing.
            const float scaled = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f) * 255.0f;
            return static_cast<uint8_t>(std::lround(scaled));
        };
        return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
    }
};

// Exact at both ends (std::lerp gives b at t = 1), also for curves that leave [0, 1].
inline float LerpValue(float a, float b, float t) {
    return std::lerp(a, b, t);
}
inline double LerpValue(double a, double b, float t) {
    return std::lerp(a, b, static_cast<double>(t));
}
inline Vec2 LerpValue(Vec2 a, Vec2 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t)};
}
inline Vec3 LerpValue(Vec3 a, Vec3 b, float t) {
    return {std::lerp(a.x, b.x, t), std::lerp(a.y, b.y, t), std::lerp(a.z, b.z, t)};
}
inline ColorF LerpValue(ColorF a, ColorF b, float t) {
    return {std::lerp(a.r, b.r, t), std::lerp(a.g, b.g, t), std::lerp(a.b, b.b, t), std::lerp(a.a, b.a, t)};
}

} // namespace Platform
