#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Text {

// One rasterised glyph: coverage (0-255) per pixel, rows from the top. The bitmap's top row lies `ascent` pixels
// above the baseline and its left column at the pen position.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int ascent = 0;
    std::vector<uint8_t> coverage;
};

} // namespace Platform::Text
