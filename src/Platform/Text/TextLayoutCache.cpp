/*
 * Builds layouts on demand and hands out shared, read-only results. Get looks up a key made of
 * text, mode, settings and the font library's address, and only on a miss runs the parser and then
 * the layout. The same text at two widths is therefore laid out twice.
 */
#include "Platform/Text/TextLayoutCache.h"

#include "Platform/Text/RichTextParser.h"
#include "Platform/Text/TextLayout.h"

#include <functional>

namespace Platform::Text {

namespace {

void Mix(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

std::size_t TextLayoutCache::KeyHash::operator()(const Key& key) const {
    std::size_t seed = std::hash<std::string>()(key.text);
    const TextLayoutSettings& s = key.settings;
    Mix(seed, static_cast<std::size_t>(key.mode));
    // Covers the float settings that key equality compares; the two switches follow as bits.
    for (const float value : {s.fontSize, s.width, s.lineSpacing, s.minSize, s.maxSize, s.height}) {
        Mix(seed, std::hash<float>()(value));
    }
    Mix(seed, (s.wrap ? 1u : 0u) | (s.autoSize ? 2u : 0u));
    Mix(seed, std::hash<const void*>()(key.fonts));
    return seed;
}

TextLayoutCache& TextLayoutCache::Shared() {
    static TextLayoutCache cache;
    return cache;
}

std::shared_ptr<const LaidOutText> TextLayoutCache::Get(std::string_view text, TextMode mode,
                                                        const TextLayoutSettings& settings, FontLibrary& fonts) {
    Key key{std::string(text), mode, settings, &fonts};
    if (const auto found = entries_.find(key); found != entries_.end()) {
        return found->second;
    }
    ++builds_;
    auto laidOut =
        std::make_shared<const LaidOutText>(TextLayout::Build(RichTextParser::Parse(text, mode), settings, fonts));
    // Clearing drops only the map's own references, so layouts that callers still hold stay alive.
    if (entries_.size() >= Capacity) {
        entries_.clear();
    }
    entries_.emplace(std::move(key), laidOut);
    return laidOut;
}

} // namespace Platform::Text
