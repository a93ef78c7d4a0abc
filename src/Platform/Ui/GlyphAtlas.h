#pragma once

#include "Platform/Text/FontFace.h"
#include "Platform/Ui/UiTexture.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Platform::Text {
class FontLibrary;
}

namespace Platform::Ui {

// Rasterised glyphs packed into texture pages (white, the coverage in alpha) so that labels draw as tinted quads.
// A glyph is rasterised the first time it is drawn and stays for the life of the atlas.
class GlyphAtlas {
public:
    static constexpr int PageSize = 1024;

    struct Entry {
        std::shared_ptr<const UiTexture> page; // null for a glyph with no pixels (a space)
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int ascent = 0; // the bitmap's top above the baseline
    };

    explicit GlyphAtlas(Text::FontLibrary& fonts);
    // The atlas of the shared font library.
    static GlyphAtlas& Shared();

    const Entry& Find(Text::FontFace face, int pixelSize, char32_t character);
    std::size_t PageCount() const { return pages_.size(); }

private:
    Entry Add(Text::FontFace face, int pixelSize, char32_t character);

    Text::FontLibrary& fonts_;
    std::vector<std::shared_ptr<UiTexture>> pages_;
    std::unordered_map<uint64_t, Entry> entries_;
    int penX_ = 0;
    int penY_ = 0;
    int shelfHeight_ = 0;
};

} // namespace Platform::Ui
