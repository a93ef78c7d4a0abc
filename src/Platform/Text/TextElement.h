#pragma once

#include "Platform/Text/TextStyle.h"

#include <cstdint>
#include <string>

namespace Platform::Text {

// One piece of parsed text: a run of characters of one style, an inline sprite, a line break, or a jump of the
// pen to a fraction of the line width (<pos=NN%>).
struct TextElement {
    enum class Kind : uint8_t { Characters, Sprite, LineBreak, Position };

    Kind kind = Kind::Characters;
    // UTF-8 characters for Characters, the sprite name for Sprite; empty otherwise.
    std::string text;
    TextStyle style;
    // For Position: the pen's x as a percentage of the line width.
    float percent = 0.0f;

    friend bool operator==(const TextElement&, const TextElement&) = default;
};

} // namespace Platform::Text
