/*
 * Looks glyphs up by face, size and character, and on a miss rasterises them into the last texture
 * page. Glyphs are packed left to right on shelves, and shelves top to bottom; a full page is left
 * as it is and a new one started.
 */
#include "Platform/Ui/GlyphAtlas.h"

#include "Platform/Text/FontLibrary.h"
#include "Platform/Text/GlyphBitmap.h"

#include <algorithm>

namespace Platform::Ui {

namespace {

constexpr int Padding = 1; // keeps linear filtering from bleeding between neighbours

} // namespace

GlyphAtlas::GlyphAtlas(Text::FontLibrary& fonts) : fonts_(fonts) {}

GlyphAtlas& GlyphAtlas::Shared() {
    static GlyphAtlas atlas(Text::FontLibrary::Shared());
    return atlas;
}

const GlyphAtlas::Entry& GlyphAtlas::Find(Text::FontFace face, int pixelSize, char32_t character) {
    // The face sits from bit 56 up, the size in bits 32 to 55 and the character in the low 32, so
    // the three cannot overlap.
    const uint64_t key = (static_cast<uint64_t>(face) << 56) | (static_cast<uint64_t>(pixelSize & 0xFFFFFF) << 32) |
                         static_cast<uint64_t>(character);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        return found->second;
    }
    // Entries are not erased and the map's nodes do not move on a rehash, so the returned
    // reference stays valid as the atlas grows.
    return entries_.emplace(key, Add(face, pixelSize, character)).first->second;
}

GlyphAtlas::Entry GlyphAtlas::Add(Text::FontFace face, int pixelSize, char32_t character) {
    Text::GlyphBitmap bitmap;
    // The empty entry is stored by Find as well, so a glyph that fails is not rasterised again.
    if (!fonts_.Rasterize(face, pixelSize, character, bitmap)) {
        return {};
    }
    // A glyph larger than 1022 pixels is cropped to fit a page with its padding.
    const int width = std::min(bitmap.width, PageSize - 2 * Padding);
    const int height = std::min(bitmap.height, PageSize - 2 * Padding);
    if (pages_.empty() || penX_ + width + Padding > PageSize) {
        penX_ = Padding;
        // A shelf at y 1 whose tallest glyph is 20 high puts the next one at y 22.
        penY_ += shelfHeight_ + Padding;
        shelfHeight_ = 0;
    }
    if (pages_.empty() || penY_ + height + Padding > PageSize) {
        pages_.push_back(std::make_shared<UiTexture>(PageSize, PageSize, std::vector<uint8_t>()));
        penX_ = Padding;
        penY_ = Padding;
        shelfHeight_ = 0;
    }
    UiTexture& page = *pages_.back();
    std::vector<uint8_t>& pixels = page.MutablePixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at =
                (static_cast<std::size_t>(penY_ + y) * PageSize + static_cast<std::size_t>(penX_ + x)) * 4;
            pixels[at] = 255;
            pixels[at + 1] = 255;
            pixels[at + 2] = 255;
            // Rows step by the bitmap's full width, so a cropped glyph is not skewed.
            pixels[at + 3] = bitmap.coverage[static_cast<std::size_t>(y * bitmap.width + x)];
        }
    }
    page.Touch();
    Entry entry{pages_.back(), penX_, penY_, width, height, bitmap.ascent};
    penX_ += width + Padding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return entry;
}

} // namespace Platform::Ui
