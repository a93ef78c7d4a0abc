/*
 * Lays out a label's text on demand and turns the result into textured quads. Changing the text or
 * mode raises a version number; EnsureLayout compares it and the current settings with those of
 * the layout it holds, and asks the shared TextLayoutCache for another when either differs.
 * Painting and measuring go through EnsureLayout, except that PreferredWidth asks the cache
 * directly for a text that wraps or auto-sizes. The layout count and the default inline sprites
 * are shared by all labels.
 */
#include "Platform/Ui/Label.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Text/FontLibrary.h"
#include "Platform/Text/TextLayoutCache.h"
#include "Platform/Ui/GlyphAtlas.h"
#include "Platform/Ui/PaintContext.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/SpriteAtlas.h"
#include "Platform/Ui/UiDrawList.h"

#include <cmath>
#include <limits>

namespace Platform::Ui {

namespace {

// Raised when EnsureLayout replaces a label's layout; the unbounded measurement in PreferredWidth
// is not counted.
uint64_t& Layouts() {
    static uint64_t count = 0;
    return count;
}

// Null until SetDefaultInlineSprites is called; until then Paint skips the inline sprites of
// labels without an atlas of their own.
std::shared_ptr<const SpriteAtlas>& DefaultSprites() {
    static std::shared_ptr<const SpriteAtlas> atlas;
    return atlas;
}

// Looks for "<pos=" in either letter case: OR-ing 0x20 turns 'P' (0x50) into 'p' (0x70). The tag
// is not checked further, so an unclosed one counts too; the result only decides whether the width
// becomes part of the layout settings.
bool HasPositionTag(std::string_view text) {
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (at + 4 < text.size() && (text[at + 1] | 0x20) == 'p' && (text[at + 2] | 0x20) == 'o' &&
            (text[at + 3] | 0x20) == 's' && text[at + 4] == '=') {
            return true;
        }
    }
    return false;
}

float AlignFactor(HorizontalAlignment alignment) {
    switch (alignment) {
    case HorizontalAlignment::Left:
        return 0.0f;
    case HorizontalAlignment::Center:
        return 0.5f;
    case HorizontalAlignment::Right:
        return 1.0f;
    }
    return 0.0f;
}

} // namespace

void Label::SetText(std::string_view text) {
    // Setting the same text again leaves the version alone, so the held layout stays valid.
    if (text == text_) {
        return;
    }
    text_.assign(text);
    hasPositionTag_ = mode_ == Platform::Text::TextMode::Rich && HasPositionTag(text_);
    ++textVersion_;
}

void Label::SetMode(Platform::Text::TextMode mode) {
    if (mode == mode_) {
        return;
    }
    mode_ = mode;
    // The flag depends on both mode and text, so each setter works it out again.
    hasPositionTag_ = mode_ == Platform::Text::TextMode::Rich && HasPositionTag(text_);
    ++textVersion_;
}

Platform::Text::TextLayoutSettings Label::CurrentSettings() const {
    Platform::Text::TextLayoutSettings settings;
    settings.fontSize = fontSize_;
    settings.wrap = wrap;
    settings.lineSpacing = lineSpacing;
    settings.autoSize = autoSize;
    if (autoSize) {
        settings.minSize = minSize;
        settings.maxSize = maxSize;
    }
    // Only a text that wraps, fits or places by percent depends on the rectangle; leaving the size out of the
    // others keeps them from being laid out again when a layout group resizes them.
    if (wrap || autoSize || hasPositionTag_) {
        // Without a rectangle the size counts as zero, and negative sizes are raised to zero.
        const RectTransform* rect = Rect();
        const Vec2 size = rect != nullptr ? rect->Size() : Vec2{};
        settings.width = std::max(size.x, 0.0f);
        if (autoSize) {
            settings.height = std::max(size.y, 0.0f);
        }
    }
    return settings;
}

const Platform::Text::LaidOutText& Label::EnsureLayout() const {
    const Platform::Text::TextLayoutSettings settings = CurrentSettings();
    // The version covers text and mode. Font size, wrapping, line spacing and the auto-size fields
    // change without raising it, so the comparison of settings is what notices them.
    if (layout_ == nullptr || layoutVersion_ != textVersion_ || !(layoutSettings_ == settings)) {
        layout_ = Platform::Text::TextLayoutCache::Shared().Get(text_, mode_, settings,
                                                                Platform::Text::FontLibrary::Shared());
        layoutSettings_ = settings;
        layoutVersion_ = textVersion_;
        ++Layouts();
    }
    // The reference points into the layout this label holds; do not keep it past a later call that
    // may replace layout_.
    return *layout_;
}

const Platform::Text::LaidOutText& Label::Layout() {
    return EnsureLayout();
}

float Label::PreferredWidth() {
    if (!wrap && !autoSize) {
        return EnsureLayout().width;
    }
    // The held layout is bound to the rectangle here, so the text is measured again with no
    // limits, at fontSize_ rather than a fitted size. layout_ itself is left untouched.
    Platform::Text::TextLayoutSettings unbounded = CurrentSettings();
    unbounded.wrap = false;
    unbounded.autoSize = false;
    unbounded.width = std::numeric_limits<float>::infinity();
    unbounded.height = std::numeric_limits<float>::infinity();
    return Platform::Text::TextLayoutCache::Shared()
        .Get(text_, mode_, unbounded, Platform::Text::FontLibrary::Shared())
        ->width;
}

float Label::PreferredHeight() {
    // For a wrapping text this depends on the rectangle's present width, so set the width before
    // asking.
    return EnsureLayout().height;
}

void Label::SetDefaultInlineSprites(std::shared_ptr<const SpriteAtlas> atlas) {
    // Paint looks the default up each time, so a new atlas shows at the next paint without a new
    // layout.
    DefaultSprites() = std::move(atlas);
}

uint64_t Label::LayoutCount() {
    return Layouts();
}

void Label::Paint(PaintContext& context) const {
    const Color base = FinalColor(context);
    // Leaving before EnsureLayout means that painting an invisible or empty label costs no layout.
    if (base.a == 0 || text_.empty()) {
        return;
    }
    const Platform::Text::LaidOutText& text = EnsureLayout();
    const UiRect r = Rect()->Rect();
    // The top edge of the text block in local space, where y grows upwards. For a rectangle from 0
    // to 100 and a text 40 high it is 100 for top, 70 for middle and 40 for bottom. A text taller
    // than the rectangle sticks out evenly at both ends when in the middle.
    float blockTop = r.YMax();
    if (verticalAlignment == VerticalAlignment::Middle) {
        blockTop = r.YMax() - (r.height - text.height) * 0.5f;
    } else if (verticalAlignment == VerticalAlignment::Bottom) {
        blockTop = r.y + text.height;
    }
    const float align = AlignFactor(horizontalAlignment);
    const SpriteAtlas* sprites = inlineSprites != nullptr ? inlineSprites.get() : DefaultSprites().get();
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    for (const Platform::Text::PlacedGlyph& glyph : text.glyphs) {
        // Each line is aligned by its own width, not by that of the whole block.
        const float lineX = r.x + (r.width - text.lines[glyph.line].width) * align;
        const float x0 = lineX + glyph.x;
        Color tone = base;
        if (glyph.hasColor) {
            tone = glyph.color;
            // A coloured glyph keeps its own colour but still fades with the label: alpha 128
            // under a label alpha of 128 gives 64.
            tone.a = static_cast<uint8_t>(glyph.color.a * base.a / 255);
        }
        if (glyph.sprite >= 0) {
            const auto sprite =
                sprites != nullptr ? sprites->Find(text.spriteNames[static_cast<std::size_t>(glyph.sprite)]) : nullptr;
            // A missing picture leaves a gap: the glyphs after it keep the positions the layout
            // gave them.
            if (sprite == nullptr || sprite->texture == nullptr) {
                continue;
            }
            const auto size = static_cast<float>(glyph.pixelSize);
            // The baseline is measured downwards from the block's top. The square reaches 0.9 of
            // its size above it and 0.1 below: with size 40, baseline 36 and blockTop 100 it spans
            // 100 down to 60, around a baseline at 64.
            const float top = blockTop - (glyph.baseline - size * 0.9f);
            const auto tw = static_cast<float>(sprite->texture->Width());
            const auto th = static_cast<float>(sprite->texture->Height());
            const float u0 = sprite->rect.x / tw, u1 = (sprite->rect.x + sprite->rect.width) / tw;
            const float v0 = sprite->rect.y / th, v1 = (sprite->rect.y + sprite->rect.height) / th;
            // Inline sprites take only the label's opacity, neither its colour nor that of a
            // colour tag.
            const Color spriteColor{255, 255, 255, base.a};
            context.list.AddQuad(sprite->texture,
                                 {context.Map(x0, top - size), context.Map(x0, top), context.Map(x0 + size, top),
                                  context.Map(x0 + size, top - size)},
                                 {RenderPoint{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}}, spriteColor);
            continue;
        }
        const GlyphAtlas::Entry& entry = atlas.Find(glyph.face, glyph.pixelSize, glyph.character);
        if (entry.page == nullptr) {
            continue;
        }
        // The glyph's top lies its ascent above the baseline: blockTop 100, baseline 36 and ascent
        // 28 give 92.
        const float top = blockTop - (glyph.baseline - static_cast<float>(entry.ascent));
        const auto w = static_cast<float>(entry.width);
        const auto h = static_cast<float>(entry.height);
        constexpr float page = static_cast<float>(GlyphAtlas::PageSize);
        const float u0 = static_cast<float>(entry.x) / page, u1 = static_cast<float>(entry.x + entry.width) / page;
        const float v0 = static_cast<float>(entry.y) / page, v1 = static_cast<float>(entry.y + entry.height) / page;
        // Corners run bottom-left, top-left, top-right, bottom-right, and the texture points must
        // keep the same order; the smaller v belongs to the top edge.
        context.list.AddQuad(
            entry.page,
            {context.Map(x0, top - h), context.Map(x0, top), context.Map(x0 + w, top), context.Map(x0 + w, top - h)},
            {RenderPoint{u0, v1}, {u0, v0}, {u1, v0}, {u1, v1}}, tone);
    }
}

Component& Label::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<Label>();
    CopyGraphicSettings(clone);
    clone.horizontalAlignment = horizontalAlignment;
    clone.verticalAlignment = verticalAlignment;
    clone.wrap = wrap;
    clone.autoSize = autoSize;
    clone.minSize = minSize;
    clone.maxSize = maxSize;
    clone.lineSpacing = lineSpacing;
    clone.inlineSprites = inlineSprites;
    clone.fontSize_ = fontSize_;
    // Going through the setters also works out the clone's hasPositionTag_ and version. The layout
    // is not copied, so the clone makes its own request when first drawn or measured.
    clone.SetMode(mode_);
    clone.SetText(text_);
    return clone;
}

} // namespace Platform::Ui
