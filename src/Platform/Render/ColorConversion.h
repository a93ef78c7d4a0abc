#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Render/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Platform {

// The renderer's 8-bit colour of a float colour: channels clamped to [0, 1] and rounded; NaN becomes 0.
inline Color ToColor(ColorF c) {
    auto channel = [](float v) {
        const float scaled = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f) * 255.0f;
        return static_cast<uint8_t>(std::lround(scaled));
    };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

} // namespace Platform
