#pragma once

#include "Platform/Text/TextElement.h"
#include "Platform/Text/TextMode.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace Platform::Text {

// Turns a label's text into styled elements. Known tags (<b>, <i>, <smallcaps>, <sup>, <size=NN%>, <size=NN>,
// <color=#RRGGBB[AA]>, <pos=NN%>, <sprite name=x> with or without quotes, and their closers) are read in any case
// and may stay unclosed; anything else between angle brackets is shown as text. Plain mode shows every tag as text.
class RichTextParser {
public:
    // Deeper nesting of size and colour tags is still read, but no longer changes the style; it bounds the work
    // a hostile text can cause.
    static constexpr std::size_t MaxNesting = 32;

    static std::vector<TextElement> Parse(std::string_view text, TextMode mode = TextMode::Rich);
};

} // namespace Platform::Text
