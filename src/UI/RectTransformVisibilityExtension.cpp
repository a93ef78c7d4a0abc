/*
 * Compares two UI rectangles in world space to tell whether one lies inside the other or sticks
 * out past an end. The three visibility methods share one corner count, while the relative
 * position is taken from the bounds that GetWorldRect returns; nothing is stored between calls.
 */
#include "UI/RectTransformVisibilityExtension.h"

#include "Platform/Ui/RectTransform.h"

namespace UI {

// Tests the four world corners against the parent's bounds, so the result runs from 0 to 4.
int RectTransformVisibilityExtension::CountCornersVisibleFrom(const Platform::Ui::RectTransform& rect,
                                                              const Platform::Ui::RectTransform& parent) {
    const Platform::Ui::UiRect view = GetWorldRect(parent);
    int visible = 0;
    for (const Platform::Vec2 corner : rect.WorldCorners()) {
        if (view.Contains(corner)) {
            ++visible;
        }
    }
    return visible;
}

bool RectTransformVisibilityExtension::IsVisibleFrom(const Platform::Ui::RectTransform& rect,
                                                     const Platform::Ui::RectTransform& parent) {
    // One corner inside is enough.
    return CountCornersVisibleFrom(rect, parent) > 0;
}

bool RectTransformVisibilityExtension::IsFullyVisibleFrom(const Platform::Ui::RectTransform& rect,
                                                          const Platform::Ui::RectTransform& parent) {
    return CountCornersVisibleFrom(rect, parent) == 4;
}

std::string RectTransformVisibilityExtension::IsFullyVisibleFromDebug(const Platform::Ui::RectTransform& rect,
                                                                      const Platform::Ui::RectTransform& parent) {
    return std::to_string(CountCornersVisibleFrom(rect, parent));
}

int RectTransformVisibilityExtension::GetRelativeViewPosition(const Platform::Ui::RectTransform& rect,
                                                              const Platform::Ui::RectTransform& parent) {
    const Platform::Ui::UiRect view = GetWorldRect(parent);
    const Platform::Ui::UiRect own = GetWorldRect(rect);
    // This end is tested first, so a rectangle that sticks out at both ends gives -1. With a view
    // from 0 to 100, 90 to 120 gives -1, -10 to 20 gives 1 and 20 to 100 gives 0, as touching the
    // edge still counts as inside.
    if (own.YMax() > view.YMax()) {
        return -1;
    }
    if (own.y < view.y) {
        return 1;
    }
    return 0;
}

Platform::Ui::UiRect RectTransformVisibilityExtension::GetWorldRect(const Platform::Ui::RectTransform& rect) {
    // From the four world corners: the scale of the screen and of every parent counts.
    return rect.WorldBounds();
}

} // namespace UI
