#pragma once

#include <cstdint>

namespace Platform::Text {

// The font files a label draws with: the Latin/Cyrillic family in four styles and the Hangul fallback.
enum class FontFace : uint8_t { Regular, Bold, Italic, BoldItalic, HangulRegular, HangulBold };

inline constexpr int FontFaceCount = 6;

} // namespace Platform::Text
