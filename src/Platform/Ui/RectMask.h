#pragma once

#include "Platform/Ui/UiComponent.h"

namespace Platform::Ui {

// Clips its subtree to its own rectangle (the viewport of a scroll view): nothing below is drawn or hit outside it.
// A rotated mask clips to the rectangle's world bounds.
class RectMask final : public UiComponent {
public:
    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
