#pragma once

#include "Platform/Render/Color.h"

namespace Platform::Text {

// The look of a stretch of text as the markup leaves it: the label's own size and colour apply where these say
// nothing (sizeScale 1, no colour).
struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool smallCaps = false;
    bool superscript = false;
    // Multiplies the label's font size; an absolute <size=NN> is kept apart so that auto-size can still scale it.
    float sizeScale = 1.0f;
    // An absolute size in canvas units from <size=NN>; 0 when none is in force.
    float absoluteSize = 0.0f;
    bool hasColor = false;
    Color color;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

} // namespace Platform::Text
