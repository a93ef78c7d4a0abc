/*
 * Opens fonts on demand, measures characters and renders them to coverage bitmaps. The constructor
 * records which font files exist; Font then picks a face, falls back where one is absent, and
 * caches each opened font by face and size. Measure tries the Latin face before the Hangul one and
 * caches its answer per style, size and character. The face it reports can be given to Rasterize,
 * which goes through Font again and so follows the same fallback.
 */
#include "Platform/Text/FontLibrary.h"

#include "Platform/Log/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <system_error>

namespace Platform::Text {

namespace {

bool IsHangul(FontFace face) {
    return face == FontFace::HangulRegular || face == FontFace::HangulBold;
}

// The Debian package that brings the face's file (scripts/setup installs each).
const char* PackageOf(FontFace face) {
    switch (face) {
    case FontFace::Regular:
    case FontFace::Bold:
        return "fonts-dejavu-core";
    case FontFace::Italic:
    case FontFace::BoldItalic:
        return "fonts-dejavu-extra";
    case FontFace::HangulRegular:
    case FontFace::HangulBold:
        break;
    }
    return "fonts-nanum";
}

FontFace LatinFace(bool bold, bool italic) {
    if (bold) {
        return italic ? FontFace::BoldItalic : FontFace::Bold;
    }
    return italic ? FontFace::Italic : FontFace::Regular;
}

// Applied before a size enters a cache key, so all sizes beyond a limit share one entry.
int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, FontLibrary::MinPixelSize, FontLibrary::MaxPixelSize);
}

} // namespace

FontLibrary::Paths FontLibrary::SystemPaths() {
    const std::filesystem::path dejavu = "/usr/share/fonts/truetype/dejavu";
    const std::filesystem::path nanum = "/usr/share/fonts/truetype/nanum";
    // The order must follow the FontFace enumerators, because paths_ is indexed by their values.
    return {dejavu / "DejaVuSans.ttf",         dejavu / "DejaVuSans-Bold.ttf",
            dejavu / "DejaVuSans-Oblique.ttf", dejavu / "DejaVuSans-BoldOblique.ttf",
            nanum / "NanumGothic.ttf",         nanum / "NanumGothicBold.ttf"};
}

FontLibrary& FontLibrary::Shared() {
    // Built on the first call, which is when SDL_ttf is started and the files are looked for.
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary(Paths paths) : paths_(std::move(paths)) {
    // SDL_ttf counts its initialisations, so it is started only when nobody has done so yet.
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        error_ = std::string("cannot start SDL_ttf: ") + SDL_GetError();
        Log::Error("Text: " + error_);
        return;
    }
    for (int i = 0; i < FontFaceCount; ++i) {
        std::error_code ignored;
        present_[i] = std::filesystem::is_regular_file(paths_[i], ignored);
        if (!present_[i]) {
            const char* package = PackageOf(static_cast<FontFace>(i));
            // Missing fonts are collected into one text, separated by "; ", and logged once after
            // the loop.
            error_ += (error_.empty() ? "" : "; ") + std::string("missing font ") + paths_[i].string() + " (install " +
                      package + ")";
        }
    }
    // Only the regular Latin face is required. The absence of another face is reported but leaves
    // the library usable.
    usable_ = present_[static_cast<int>(FontFace::Regular)];
    if (!error_.empty()) {
        Log::Error("Text: " + error_);
    }
}

FontLibrary::~FontLibrary() {
    // The cache owns the fonts, so pointers returned by Font must not be used after the library is
    // gone.
    for (auto& [key, font] : fonts_) {
        TTF_CloseFont(font);
    }
}

TTF_Font* FontLibrary::Font(FontFace face, int pixelSize) {
    FontFace use = face;
    // A missing styled face falls back to the regular one of its family.
    if (!present_[static_cast<int>(use)]) {
        use = IsHangul(face) ? FontFace::HangulRegular : FontFace::Regular;
    }
    // Still absent after the fallback means that the family's regular face is missing too. Callers
    // must expect null.
    if (!present_[static_cast<int>(use)]) {
        return nullptr;
    }
    const int size = ClampSize(pixelSize);
    // Built from the face after the fallback, so a missing bold shares the font opened for
    // regular. Bold (1) at size 20 gives 65536 + 20 = 65556. The size has the low 16 bits, so
    // MaxPixelSize must stay below 65536.
    const uint32_t key = (static_cast<uint32_t>(use) << 16) | static_cast<uint32_t>(size);
    if (const auto found = fonts_.find(key); found != fonts_.end()) {
        return found->second;
    }
    TTF_Font* font = TTF_OpenFont(paths_[static_cast<int>(use)].c_str(), size);
    if (font == nullptr) {
        Log::Error("Text: cannot open " + paths_[static_cast<int>(use)].string() + ": " + SDL_GetError());
        // Keeps the same file from being tried and logged again at any size. From the next call
        // on, a styled face uses the regular one of its family.
        present_[static_cast<int>(use)] = false;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_.emplace(key, font);
    return font;
}

FontLibrary::Glyph FontLibrary::Measure(bool bold, bool italic, int pixelSize, char32_t character) {
    const int size = ClampSize(pixelSize);
    // The character fills the low 32 bits, the size starts at bit 32, and italic and bold are bits
    // 60 and 61. Bold "A" at size 20 is 2^61 + 20 * 2^32 + 65. The parts cannot overlap while the
    // size stays below 2^28.
    const uint64_t key = (static_cast<uint64_t>(bold) << 61) | (static_cast<uint64_t>(italic) << 60) |
                         (static_cast<uint64_t>(size) << 32) | static_cast<uint64_t>(character);
    if (const auto found = glyphs_.find(key); found != glyphs_.end()) {
        return found->second;
    }
    Glyph glyph;
    const FontFace latin = LatinFace(bold, italic);
    // The Hangul family has no italic faces, so italic does not affect this choice.
    const FontFace hangul = bold ? FontFace::HangulBold : FontFace::HangulRegular;
    // Latin comes first, so a character that both families contain is taken from the Latin font.
    for (const FontFace face : {latin, hangul}) {
        TTF_Font* font = Font(face, size);
        if (font != nullptr && TTF_GlyphIsProvided32(font, static_cast<Uint32>(character)) != 0) {
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            TTF_GlyphMetrics32(font, static_cast<Uint32>(character), &minX, &maxX, &minY, &maxY, &advance);
            // Stores the requested face even when Font used a fallback; asking Font for it again
            // resolves the same way.
            glyph = {static_cast<float>(advance), face, true};
            break;
        }
    }
    if (!glyph.provided) {
        // Neither font has the character. It still gets a width from the Latin font where that
        // opens, with provided false; otherwise the glyph keeps its defaults.
        if (TTF_Font* font = Font(latin, size)) {
            int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
            TTF_GlyphMetrics32(font, static_cast<Uint32>(character), &minX, &maxX, &minY, &maxY, &advance);
            glyph = {static_cast<float>(advance), latin, false};
        }
    }
    // Failed lookups are cached as well, so an unsupported character does not search both fonts
    // each time.
    glyphs_.emplace(key, glyph);
    return glyph;
}

float FontLibrary::Ascent(int pixelSize) {
    // The regular face alone sets the line's measures, so bold, italic or Hangul text does not
    // change them. Without that font the result is 0.
    TTF_Font* font = Font(FontFace::Regular, pixelSize);
    return font != nullptr ? static_cast<float>(TTF_FontAscent(font)) : 0.0f;
}

float FontLibrary::LineHeight(int pixelSize) {
    TTF_Font* font = Font(FontFace::Regular, pixelSize);
    return font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
}

// The early returns leave out untouched. The last one can be false after out was filled, when the
// bitmap has no area.
bool FontLibrary::Rasterize(FontFace face, int pixelSize, char32_t character, GlyphBitmap& out) {
    TTF_Font* font = Font(face, pixelSize);
    if (font == nullptr) {
        return false;
    }
    // White at full opacity leaves the glyph's shape in the alpha channel alone.
    SDL_Surface* rendered =
        TTF_RenderGlyph32_Blended(font, static_cast<Uint32>(character), SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) {
        return false;
    }
    // RGBA32 fixes the byte order in memory on every platform, which puts alpha at byte 3 of each
    // pixel.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) {
        return false;
    }
    out.width = surface->w;
    out.height = surface->h;
    out.ascent = TTF_FontAscent(font);
    out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < out.height; ++y) {
        // Rows are pitch bytes apart, which may exceed width * 4. With a pitch of 48 and a width
        // of 10, row 2 starts at byte 96, not 80.
        const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < out.width; ++x) {
            // Keeps alpha only and packs the rows without padding: in a bitmap 10 wide, x = 2 in
            // row 1 reads byte 11 of that row and fills entry 12.
            out.coverage[static_cast<std::size_t>(y * out.width + x)] = row[x * 4 + 3];
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return out.width > 0 && out.height > 0;
}

} // namespace Platform::Text
