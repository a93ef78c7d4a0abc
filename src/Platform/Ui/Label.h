#pragma once

#include "Platform/Text/LaidOutText.h"
#include "Platform/Text/TextLayoutSettings.h"
#include "Platform/Text/TextMode.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/TextAlignment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Platform::Ui {

class SpriteAtlas;

// A text in a rectangle, rich (tags read) or plain. It lays its text out lazily, when it is drawn or measured,
// and only again when the text, the size or (for a text that depends on it) the width has changed, so that a
// label set many times in a frame costs one layout.
class Label final : public Graphic {
public:
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    bool wrap = false;
    // Best fit between minSize and maxSize inside the rectangle.
    bool autoSize = false;
    float minSize = 10.0f;
    float maxSize = 72.0f;
    float lineSpacing = 1.0f;
    // Where <sprite name=x> finds its pictures; the default set when null.
    std::shared_ptr<const SpriteAtlas> inlineSprites;

    const std::string& Text() const { return text_; }
    void SetText(std::string_view text);
    Platform::Text::TextMode Mode() const { return mode_; }
    void SetMode(Platform::Text::TextMode mode);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }

    // The layout for the current text and rectangle (made now if it is out of date).
    const Platform::Text::LaidOutText& Layout();
    // The size the text wants: unwrapped width, and height at the current width.
    float PreferredWidth();
    float PreferredHeight();

    // The sprites inline tags use when a label names none.
    static void SetDefaultInlineSprites(std::shared_ptr<const SpriteAtlas> atlas);
    // Layouts made by all labels so far (each one a change of text, size or relevant width).
    static uint64_t LayoutCount();

    void Paint(PaintContext& context) const override;
    Component& CloneOnto(GameObject& copy) const override;

private:
    Platform::Text::TextLayoutSettings CurrentSettings() const;

    std::string text_;
    Platform::Text::TextMode mode_ = Platform::Text::TextMode::Rich;
    float fontSize_ = 36.0f;
    bool hasPositionTag_ = false; // the width matters to <pos=NN%> even without wrapping
    uint64_t textVersion_ = 0;

    // The last layout and what it was made from; mutable because drawing brings it up to date.
    mutable std::shared_ptr<const Platform::Text::LaidOutText> layout_;
    mutable Platform::Text::TextLayoutSettings layoutSettings_;
    mutable uint64_t layoutVersion_ = ~uint64_t{0};
    const Platform::Text::LaidOutText& EnsureLayout() const;
};

} // namespace Platform::Ui
