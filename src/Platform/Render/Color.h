#pragma once

#include <cstdint>

namespace Platform {

// An 8-bit-per-channel RGBA colour, straight (not premultiplied) alpha.
struct Color {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace Platform
