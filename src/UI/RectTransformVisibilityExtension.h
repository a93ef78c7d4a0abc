#pragma once

#include "Platform/Ui/UiRect.h"

#include <string>

namespace Platform::Ui {
class RectTransform;
}

namespace UI {

// Whether a UI rectangle lies inside a masking parent such as a scroll view's viewport, from their world corners
// (so a scaled or rotated screen answers the same as an unscaled one).
class RectTransformVisibilityExtension {
public:
    RectTransformVisibilityExtension() = delete;

    // How many of rect's four world corners lie inside the parent's world rectangle (lower edges inside, upper
    // edges outside).
    static int CountCornersVisibleFrom(const Platform::Ui::RectTransform& rect,
                                       const Platform::Ui::RectTransform& parent);
    static bool IsVisibleFrom(const Platform::Ui::RectTransform& rect, const Platform::Ui::RectTransform& parent);
    static bool IsFullyVisibleFrom(const Platform::Ui::RectTransform& rect, const Platform::Ui::RectTransform& parent);
    static std::string IsFullyVisibleFromDebug(const Platform::Ui::RectTransform& rect,
                                               const Platform::Ui::RectTransform& parent);
    // -1 when rect's top-right corner is above the parent's top, 1 when its bottom-left corner is below the
    // parent's bottom, else 0.
    static int GetRelativeViewPosition(const Platform::Ui::RectTransform& rect,
                                       const Platform::Ui::RectTransform& parent);
    // The rectangle's world extent.
    static Platform::Ui::UiRect GetWorldRect(const Platform::Ui::RectTransform& rect);
};

} // namespace UI
