/*
 * Holds what drawable components share: finding their rectangle, the default hit test, the final
 * colour and the settings a clone takes over.
 */
#include "Platform/Ui/Graphic.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/PaintContext.h"
#include "Platform/Ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform::Ui {

namespace {

uint8_t Channel(float value) {
    if (!(value > 0.0f)) {
        return 0; // also NaN
    }
    // Rounds to the nearest step rather than cutting off, so 0.5 becomes 128.
    return static_cast<uint8_t>(std::lround(std::min(value, 1.0f) * 255.0f));
}

} // namespace

RectTransform* Graphic::Rect() const {
    return GetGameObject().GetComponent<RectTransform>();
}

bool Graphic::HitTest(Vec2 world) const {
    const RectTransform* rect = Rect();
    // A graphic without a rectangle is not hit.
    return rect != nullptr && rect->ContainsWorldPoint(world);
}

Color Graphic::Quantize(ColorF c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

Color Graphic::FinalColor(const PaintContext& context) const {
    // The product is taken in floats and quantized once; alpha 0.5 under tint alpha 0.5 and group
    // alpha 1 gives 0.25, stored as 64.
    return Quantize({color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * context.alpha});
}

void Graphic::CopyGraphicSettings(Graphic& clone) const {
    clone.color = color;
    clone.raycastTarget = raycastTarget;
    clone.tint = tint;
}

} // namespace Platform::Ui
