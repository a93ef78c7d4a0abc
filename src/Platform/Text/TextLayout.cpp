/*
 * Turns parsed text elements into positioned glyphs, sprites and lines at a font size that is
 * either given or searched for. Build picks the candidate sizes, and LayOutAt runs one complete
 * trial per size with a fresh LinePlacer, so no pen state leaks between trials. Within a trial,
 * elements move a pen along the open line and glyphs get their x and line number at once. Vertical
 * positions have to wait for Finish, because a line's height depends on its tallest piece. The
 * splitsWord flag and the measured extent then tell the size search whether the trial fits.
 */
#include "Platform/Text/TextLayout.h"

#include "Platform/Text/FontLibrary.h"
#include "Platform/Text/Utf8.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

namespace Platform::Text {

namespace {

// Lays out at one size; `scale` multiplies absolute <size=NN> values as auto-size shrinks the text.
class LinePlacer {
public:
    // The scale is the trial size over the label's own size: a label of 40 tried at 20 gives 0.5,
    // so an absolute size of 30 becomes 15. The floor of 1 keeps a zero font size from dividing by
    // zero.
    LinePlacer(const TextLayoutSettings& settings, float fontSize, FontLibrary& fonts, LaidOutText& out)
        : settings_(settings), fontSize_(fontSize), scale_(fontSize / std::max(settings.fontSize, 1.0f)), fonts_(fonts),
          out_(out) {
        out_.fontSize = fontSize;
        out_.dependsOnWidth = settings.wrap || settings.autoSize;
    }

    void Add(const TextElement& element) {
        switch (element.kind) {
        case TextElement::Kind::Characters:
            AddCharacters(element);
            break;
        case TextElement::Kind::Sprite:
            AddSprite(element);
            break;
        case TextElement::Kind::LineBreak:
            NewLine();
            break;
        case TextElement::Kind::Position:
            out_.dependsOnWidth = true;
            if (std::isfinite(settings_.width)) {
                // At 50 percent of a width of 300 the pen jumps to 150; negative results stop at
                // 0. The jump may go backwards, which is why line ends are tracked as a maximum
                // rather than read from the pen.
                penX_ = std::max(0.0f, settings_.width * element.percent / 100.0f);
                // A jump counts as a word boundary too, so later wrapping can break here.
                breakGlyph_ = out_.glyphs.size();
            }
            break;
        }
    }

    // Must run once, after the last element: it closes the open line, so that the line number of
    // its glyphs becomes a valid index, and it adds to baselines in place.
    void Finish() {
        CloseLine();
        float top = 0.0f;
        const float baseLine = fonts_.LineHeight(Pixels(fontSize_)) * settings_.lineSpacing;
        const float baseAscent = fonts_.Ascent(Pixels(fontSize_));
        std::vector<float> ascents(out_.lines.size(), 0.0f);
        std::vector<float> heights(out_.lines.size(), 0.0f);
        for (std::size_t i = 0; i < out_.glyphs.size(); ++i) {
            const uint32_t line = out_.glyphs[i].line;
            ascents[line] = std::max(ascents[line], ascent_[i]);
            heights[line] = std::max(heights[line], lineHeight_[i]);
        }
        for (std::size_t line = 0; line < out_.lines.size(); ++line) {
            // Lines without glyphs, whether empty or holding just spaces, take the label's base
            // height. Empty text therefore still yields one line of normal height.
            if (heights[line] <= 0.0f) {
                heights[line] = baseLine;
                ascents[line] = baseAscent;
            }
            out_.lines[line].top = top;
            out_.lines[line].height = heights[line];
            // From here the entry is the baseline's distance from the top of the whole text, not
            // of its line.
            ascents[line] += top;
            top += heights[line];
        }
        for (std::size_t i = 0; i < out_.glyphs.size(); ++i) {
            // Until now the baseline held just the superscript rise, hence the addition.
            out_.glyphs[i].baseline += ascents[out_.glyphs[i].line];
        }
        out_.height = top;
        out_.width = 0.0f;
        for (const TextLine& line : out_.lines) {
            out_.width = std::max(out_.width, line.width);
        }
    }

private:
    static int Pixels(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

    float SizeOf(const TextStyle& style) const {
        float size = style.absoluteSize > 0.0f ? style.absoluteSize * scale_ : fontSize_ * style.sizeScale;
        if (style.superscript) {
            size *= TextLayout::SuperscriptScale;
        }
        return size;
    }

    void AddCharacters(const TextElement& element) {
        const float size = SizeOf(element.style);
        // The superscript reduction is divided out again, so a raised character claims the line
        // height of the full-size text around it.
        const float lineHeight =
            fonts_.LineHeight(Pixels(size / (element.style.superscript ? TextLayout::SuperscriptScale : 1.0f))) *
            settings_.lineSpacing;
        // Negative moves up, since line tops grow downwards. At size 40 a superscript is 23.2 high
        // and rises by 23.2 / 0.58 * 0.42 = 16.8.
        const float rise =
            element.style.superscript ? -size / TextLayout::SuperscriptScale * TextLayout::SuperscriptRise : 0.0f;
        std::size_t pos = 0;
        while (pos < element.text.size()) {
            char32_t c = Utf8::Next(element.text, pos);
            if (c == '\r') {
                continue;
            }
            float glyphSize = size;
            if (element.style.smallCaps && u_islower(static_cast<UChar32>(c))) {
                c = static_cast<char32_t>(u_toupper(static_cast<UChar32>(c)));
                glyphSize *= TextLayout::SmallCapsScale;
            }
            const int pixels = Pixels(glyphSize);
            const FontLibrary::Glyph glyph = fonts_.Measure(element.style.bold, element.style.italic, pixels, c);
            // Spaces move the pen but leave no glyph, so trailing ones don't widen the line and
            // the current glyph count is the index of the next word's first glyph.
            if (c == ' ' || c == '\t') {
                penX_ += glyph.advance;
                breakGlyph_ = out_.glyphs.size();
                continue;
            }
            // Has to come before Place, whose glyph takes its x from the pen that wrapping may
            // reset.
            WrapBefore(glyph.advance);
            Place(
                {c, glyph.face, pixels, -1, penX_, rise, glyph.advance, 0, element.style.hasColor, element.style.color},
                fonts_.Ascent(pixels), lineHeight);
        }
    }

    void AddSprite(const TextElement& element) {
        const float size = SizeOf(element.style);
        const int pixels = Pixels(size);
        int index = -1;
        for (std::size_t i = 0; i < out_.spriteNames.size(); ++i) {
            if (out_.spriteNames[i] == element.text) {
                index = static_cast<int>(i);
            }
        }
        if (index < 0) {
            index = static_cast<int>(out_.spriteNames.size());
            out_.spriteNames.push_back(element.text);
        }
        // A sprite sits on the baseline like a capital and advances by its width plus a hair of space.
        const float advance = static_cast<float>(pixels) * 1.05f;
        WrapBefore(advance);
        Place(
            {0, FontFace::Regular, pixels, index, penX_, 0.0f, advance, 0, element.style.hasColor, element.style.color},
            static_cast<float>(pixels) * 0.9f, fonts_.LineHeight(pixels) * settings_.lineSpacing);
    }

    // Keeps ascent_ and lineHeight_ parallel to the glyphs; Finish indexes all three alike. The
    // open line isn't in the list yet, so the list's size is its number.
    void Place(PlacedGlyph glyph, float ascent, float lineHeight) {
        glyph.line = static_cast<uint32_t>(out_.lines.size());
        penX_ += glyph.advance;
        lineEnd_ = std::max(lineEnd_, penX_);
        out_.glyphs.push_back(glyph);
        ascent_.push_back(ascent);
        lineHeight_.push_back(lineHeight);
    }

    // Breaks the line before a piece of the given advance when it would pass the width.
    void WrapBefore(float advance) {
        // The first piece of a line stays even when it is too wide; otherwise wrapping would add
        // empty lines without placing it. The 0.01 absorbs rounding in the summed advances.
        if (!settings_.wrap || !std::isfinite(settings_.width) || penX_ + advance <= settings_.width + 0.01f ||
            out_.glyphs.size() == lineStart_) {
            return;
        }
        // With width 100 and advances of 10, "hello world" overflows at "d". The first line closes
        // at 50, "worl" shifts left by 60 to start at 0, and "d" follows at 40.
        if (breakGlyph_ > lineStart_ && breakGlyph_ < out_.glyphs.size()) {
            // Move the word after the last space down to the new line.
            const std::size_t moved = breakGlyph_;
            float end = 0.0f;
            for (std::size_t i = lineStart_; i < moved; ++i) {
                end = std::max(end, out_.glyphs[i].x + out_.glyphs[i].advance);
            }
            lineEnd_ = end;
            // Closing first makes the line count the number of the new line, which the moved
            // glyphs take below.
            CloseLine();
            const float shift = out_.glyphs[moved].x;
            for (std::size_t i = moved; i < out_.glyphs.size(); ++i) {
                out_.glyphs[i].x -= shift;
                out_.glyphs[i].line = static_cast<uint32_t>(out_.lines.size());
                lineEnd_ = std::max(lineEnd_, out_.glyphs[i].x + out_.glyphs[i].advance);
            }
            penX_ -= shift;
            lineStart_ = moved;
        } else {
            // No space on this line before the piece: unless the piece starts a word, the word is cut.
            out_.splitsWord = out_.splitsWord || breakGlyph_ != out_.glyphs.size();
            CloseLine();
            penX_ = 0.0f;
            lineStart_ = out_.glyphs.size();
        }
        breakGlyph_ = lineStart_;
    }

    void CloseLine() {
        // Top and height stay 0 until Finish fills them in.
        out_.lines.push_back({lineEnd_, 0.0f, 0.0f});
        lineEnd_ = 0.0f;
    }

    void NewLine() {
        CloseLine();
        penX_ = 0.0f;
        lineStart_ = out_.glyphs.size();
        breakGlyph_ = lineStart_;
    }

    const TextLayoutSettings& settings_;
    float fontSize_;
    float scale_;
    FontLibrary& fonts_;
    LaidOutText& out_;
    float penX_ = 0.0f;
    float lineEnd_ = 0.0f;
    std::size_t lineStart_ = 0;     // first glyph of the open line
    std::size_t breakGlyph_ = 0;    // first glyph after the line's last space
    std::vector<float> ascent_;     // per glyph
    std::vector<float> lineHeight_; // per glyph
};

LaidOutText LayOutAt(const std::vector<TextElement>& elements, const TextLayoutSettings& settings, float fontSize,
                     FontLibrary& fonts) {
    LaidOutText out;
    if (!fonts.IsUsable()) {
        out.fontSize = fontSize;
        return out;
    }
    LinePlacer placer(settings, fontSize, fonts, out);
    for (const TextElement& element : elements) {
        placer.Add(element);
    }
    placer.Finish();
    return out;
}

bool Fits(const LaidOutText& text, const TextLayoutSettings& settings) {
    // Infinite limits pass, so an unbounded label can fail here just through a cut word.
    return !text.splitsWord && text.width <= settings.width + 0.01f && text.height <= settings.height + 0.01f;
}

// The largest whole size in [low, high] whose layout fits, by halving; the layout at `low` when none does.
LaidOutText LargestFitting(const std::vector<TextElement>& elements, const TextLayoutSettings& settings, int low,
                           int high, FontLibrary& fonts) {
    LaidOutText best = LayOutAt(elements, settings, static_cast<float>(low), fonts);
    if (!Fits(best, settings)) {
        return best;
    }
    while (low < high) {
        // Rounds up so that the range shrinks on success: with 10 and 11 left it tries 11, whereas
        // rounding down would retry 10 forever. Throughout, best is the layout at low.
        const int middle = low + (high - low + 1) / 2;
        LaidOutText attempt = LayOutAt(elements, settings, static_cast<float>(middle), fonts);
        if (Fits(attempt, settings)) {
            low = middle;
            best = std::move(attempt);
        } else {
            high = middle - 1;
        }
    }
    return best;
}

} // namespace

LaidOutText TextLayout::Build(const std::vector<TextElement>& elements, const TextLayoutSettings& settings,
                              FontLibrary& fonts) {
    // Rounds up so that whole sizes don't drop below the minimum: 10.4 gives 11.
    const int low = std::max(1, static_cast<int>(std::ceil(settings.minSize)));
    if (!settings.autoSize) {
        LaidOutText text = LayOutAt(elements, settings, settings.fontSize, fonts);
        if (!text.splitsWord) {
            return text;
        }
        // A word wider than the line shrinks the whole text (to the smallest size at most) rather than being cut.
        const int high = static_cast<int>(std::floor(settings.fontSize)) - 1;
        // The search also applies the height limit, not just the ban on cut words. With no smaller
        // whole size allowed, the layout with the cut word stands.
        return high < low ? text : LargestFitting(elements, settings, low, high, fonts);
    }
    // Best fit: the largest whole size that fits without cutting a word; the smallest size when none does.
    const int high = std::max(low, static_cast<int>(std::floor(settings.maxSize)));
    return LargestFitting(elements, settings, low, high, fonts);
}

} // namespace Platform::Text
