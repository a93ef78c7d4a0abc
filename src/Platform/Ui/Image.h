#pragma once

#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/ImageType.h"
#include "Platform/Ui/Sprite.h"

#include <memory>

namespace Platform::Ui {

// A sprite (or, without one, a plain colour) drawn over the rectangle: stretched, 9-sliced, or partly filled.
class Image final : public Graphic {
public:
    std::shared_ptr<const Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // 0 to 1; values outside are clamped when drawn.
    float fillAmount = 1.0f;
    // Canvas units per sprite pixel of a sliced image's borders.
    float borderScale = 1.0f;

    void Paint(PaintContext& context) const override;
    Component& CloneOnto(GameObject& copy) const override;

private:
    void PaintSliced(PaintContext& context, Color color) const;
    void PaintFilled(PaintContext& context, Color color) const;
};

} // namespace Platform::Ui
