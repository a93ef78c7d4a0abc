#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Render/Color.h"
#include "Platform/Ui/UiComponent.h"

namespace Platform::Ui {

class RectTransform;
struct PaintContext;

// Something drawn in a UI rectangle (image, label, particles) that pointers can hit. Its colour is multiplied by
// the tint a widget gives it (pressed, disabled) and by the alpha of the groups above.
class Graphic : public UiComponent {
public:
    ColorF color{1.0f, 1.0f, 1.0f, 1.0f};
    // Off: pointers pass through it.
    bool raycastTarget = true;
    // Set by a widget to show its state; not part of the authored colour.
    ColorF tint{1.0f, 1.0f, 1.0f, 1.0f};

    void SetAlpha(float alpha) { color.a = alpha; }
    RectTransform* Rect() const;

    // Adds its triangles; called only while it is active and enabled.
    virtual void Paint(PaintContext& context) const = 0;
    // Whether a world point hits it: inside its rectangle by default.
    virtual bool HitTest(Vec2 world) const;

    // colour x tint x group alpha, each channel clamped to 0-1 before it becomes 8-bit.
    Color FinalColor(const PaintContext& context) const;
    static Color Quantize(ColorF color);

protected:
    void CopyGraphicSettings(Graphic& clone) const;
};

} // namespace Platform::Ui
