#pragma once

#include <limits>

namespace Platform::Text {

// What a text is laid out for: the label's size, its width when it wraps, and the best-fit range.
struct TextLayoutSettings {
    float fontSize = 36.0f;
    bool wrap = false;
    // The line width: where wrapped lines break and what <pos=NN%> is a fraction of. Infinite means unbounded.
    float width = std::numeric_limits<float>::infinity();
    // Multiplies the font's distance between baselines.
    float lineSpacing = 1.0f;
    // Best fit: the largest whole size in [minSize, maxSize] whose text fits width x height.
    bool autoSize = false;
    float minSize = 10.0f;
    float maxSize = 72.0f;
    float height = std::numeric_limits<float>::infinity();

    friend bool operator==(const TextLayoutSettings&, const TextLayoutSettings&) = default;
};

} // namespace Platform::Text
