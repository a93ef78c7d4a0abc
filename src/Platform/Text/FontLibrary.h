#pragma once

#include "Platform/Text/FontFace.h"
#include "Platform/Text/GlyphBitmap.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

typedef struct _TTF_Font TTF_Font;

namespace Platform::Text {

// The fonts of every label, opened through SDL_ttf from the system's font packages (no window is needed, so text
// is measured headless). Glyph metrics are cached per face, size and character. A character the Latin family
// lacks comes from the Hangul font.
class FontLibrary {
public:
    using Paths = std::array<std::filesystem::path, FontFaceCount>;

    // DejaVu Sans (regular and bold from fonts-dejavu-core, the oblique faces from fonts-dejavu-extra) and
    // NanumGothic (fonts-nanum) in their Debian folders.
    static Paths SystemPaths();
    // The library every label uses, opened from SystemPaths on first use.
    static FontLibrary& Shared();

    explicit FontLibrary(Paths paths = SystemPaths());
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;
    ~FontLibrary();

    // False when the regular Latin face is missing: then nothing is drawn and every text measures empty.
    bool IsUsable() const { return usable_; }
    // Names each missing file and the package that brings it; empty when all are there.
    const std::string& Error() const { return error_; }

    struct Glyph {
        float advance = 0.0f;
        FontFace face = FontFace::Regular;
        // False when no face has the character: it is then drawn as the face's missing-glyph box.
        bool provided = false;
    };
    Glyph Measure(bool bold, bool italic, int pixelSize, char32_t character);
    float Ascent(int pixelSize);
    // Distance between baselines of consecutive lines.
    float LineHeight(int pixelSize);
    // False when the face or glyph cannot be drawn (missing file, empty glyph such as a space).
    bool Rasterize(FontFace face, int pixelSize, char32_t character, GlyphBitmap& out);

    // Sizes are clamped to this range before fonts are opened.
    static constexpr int MinPixelSize = 1;
    static constexpr int MaxPixelSize = 512;

private:
    TTF_Font* Font(FontFace face, int pixelSize);

    Paths paths_;
    std::array<bool, FontFaceCount> present_{};
    bool usable_ = false;
    std::string error_;
    std::unordered_map<uint32_t, TTF_Font*> fonts_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
};

} // namespace Platform::Text
