#pragma once

#include "Platform/Text/LaidOutText.h"
#include "Platform/Text/TextLayoutSettings.h"
#include "Platform/Text/TextMode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Platform::Text {

class FontLibrary;

// Shaped texts by text, mode and layout settings, so that labels showing the same text (or a label switching
// back and forth) parse and lay it out once. Bounded: when full it starts over.
class TextLayoutCache {
public:
    static constexpr std::size_t Capacity = 2048;

    static TextLayoutCache& Shared();

    std::shared_ptr<const LaidOutText> Get(std::string_view text, TextMode mode, const TextLayoutSettings& settings,
                                           FontLibrary& fonts);
    // Texts parsed and laid out so far (cache misses).
    uint64_t Builds() const { return builds_; }
    void Clear() { entries_.clear(); }

private:
    struct Key {
        std::string text;
        TextMode mode;
        TextLayoutSettings settings;
        const FontLibrary* fonts;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, std::shared_ptr<const LaidOutText>, KeyHash> entries_;
    uint64_t builds_ = 0;
};

} // namespace Platform::Text
