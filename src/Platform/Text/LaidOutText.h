#pragma once

#include "Platform/Render/Color.h"
#include "Platform/Text/FontFace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform::Text {

// A glyph or inline sprite placed in the text block: x from its line's start, baseline from the block's top (y
// grows downwards). Lines are left as laid out; the label shifts each line for its alignment.
struct PlacedGlyph {
    char32_t character = 0;
    FontFace face = FontFace::Regular;
    int pixelSize = 0;
    // Index into LaidOutText::spriteNames for an inline sprite (drawn as a square of pixelSize); -1 for a glyph.
    int sprite = -1;
    float x = 0.0f;
    float baseline = 0.0f;
    float advance = 0.0f;
    uint32_t line = 0;
    bool hasColor = false;
    Color color;
};

struct TextLine {
    float width = 0.0f; // trailing spaces left out
    float top = 0.0f;
    float height = 0.0f;
};

// The shaped form of one text for one set of layout settings.
struct LaidOutText {
    std::vector<PlacedGlyph> glyphs;
    std::vector<std::string> spriteNames;
    std::vector<TextLine> lines;
    float width = 0.0f;    // the widest line
    float height = 0.0f;   // all lines
    float fontSize = 0.0f; // the size used (differs from the asked one under auto-size)
    // Wrapping, <pos=NN%> or auto-size made the result depend on the width it was given.
    bool dependsOnWidth = false;
    // A word too wide for the line was cut in two (lines otherwise break only between words).
    bool splitsWord = false;
};

} // namespace Platform::Text
