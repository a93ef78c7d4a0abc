#pragma once

#include "Platform/Text/LaidOutText.h"
#include "Platform/Text/TextElement.h"
#include "Platform/Text/TextLayoutSettings.h"

#include <vector>

namespace Platform::Text {

class FontLibrary;

// Places parsed text into lines: glyph sizes from the styles, small caps as reduced capitals, superscripts raised,
// breaks at spaces (or inside a word longer than the line) when wrapping, and best fit when asked.
class TextLayout {
public:
    // Of a small-caps lower-case letter, drawn as a capital; and of a superscript, raised by its own ratio.
    static constexpr float SmallCapsScale = 0.8f;
    static constexpr float SuperscriptScale = 0.58f;
    static constexpr float SuperscriptRise = 0.42f;

    static LaidOutText Build(const std::vector<TextElement>& elements, const TextLayoutSettings& settings,
                             FontLibrary& fonts);
};

} // namespace Platform::Text
