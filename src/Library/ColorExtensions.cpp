/*
 * Turns float colours into rich-text tags and derives colour variants. Highlight passes its colour
 * to Color, which wraps the text in a tag built from ToHex's digits, and ToHex sends red, green
 * and blue through ToChannel. The one shared state is the installed highlight source.
 */
#include "Library/ColorExtensions.h"

#include <algorithm>
#include <cmath>

namespace Library {

namespace {

// Read on each Highlight call, so a new source affects later texts while strings already built
// keep their tag.
ColorExtensions::HighlightColorSource highlightColorSource = nullptr;

int ToChannel(float value) {
    // NaN compares false everywhere and would survive clamping; treat it as 0.
    const float clamped = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    return static_cast<int>(std::lround(clamped * 255.0f));
}

} // namespace

std::string ColorExtensions::ToHex(Platform::ColorF c) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex = "#";
    for (const float channel : {c.r, c.g, c.b}) {
        const int value = ToChannel(channel);
        // ToChannel stays within 0 to 255, so both indexes stay below 16: 77 gives 4 and 13, hence
        // 4D.
        hex.push_back(digits[value / 16]);
        hex.push_back(digits[value % 16]);
    }
    return hex;
}

std::string ColorExtensions::Color(std::string_view text, Platform::ColorF c) {
    std::string result = "<color=";
    result += ToHex(c);
    result += '>';
    result += text;
    result += "</color>";
    return result;
}

std::string ColorExtensions::Highlight(std::string_view text) {
    return Color(text,
                 highlightColorSource != nullptr ? highlightColorSource() : Platform::ColorF{1.0f, 1.0f, 1.0f, 1.0f});
}

Platform::ColorF ColorExtensions::WithAlpha(Platform::ColorF c, float alpha) {
    c.a = alpha;
    return c;
}

Platform::ColorF ColorExtensions::ToGrayscale(Platform::ColorF c) {
    const float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return Platform::ColorF{grey, grey, grey, 1.0f};
}

void ColorExtensions::SetHighlightColorSource(HighlightColorSource source) {
    highlightColorSource = source;
}

} // namespace Library
