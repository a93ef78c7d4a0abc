#pragma once

#include "Platform/Math/ColorF.h"

#include <string>
#include <string_view>

namespace Library {

// Colour helpers for rich text: hexadecimal colour tags, alpha and grey variants, and the warning red.
class ColorExtensions {
public:
    // Supplies the text highlight colour of the current UI colour theme.
    using HighlightColorSource = Platform::ColorF (*)();

    ColorExtensions() = delete;

    static constexpr Platform::ColorF WARNING_RED{0.95f, 0.4f, 0.3f, 1.0f};

    // "#RRGGBB", upper case; each channel clamped to [0, 1], scaled by 255 and rounded to nearest with halves
    // rounding up (0.3 gives 4D); alpha dropped.
    static std::string ToHex(Platform::ColorF c);
    // "<color=#RRGGBB>" + text + "</color>".
    static std::string Color(std::string_view text, Platform::ColorF c);
    // The text in the current theme's highlight colour.
    static std::string Highlight(std::string_view text);
    static Platform::ColorF WithAlpha(Platform::ColorF c, float alpha);
    // Luma grey 0.299 r + 0.587 g + 0.114 b in all three channels, opaque.
    static Platform::ColorF ToGrayscale(Platform::ColorF c);

    // The UI installs its theme's colour here; until then (and after nullptr) highlights are white.
    static void SetHighlightColorSource(HighlightColorSource source);
};

} // namespace Library
