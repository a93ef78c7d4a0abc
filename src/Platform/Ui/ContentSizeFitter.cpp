/*
 * Measures the content through LayoutRebuilder and writes the result to the object's own
 * rectangle, one axis at a time. An unconstrained axis keeps its size, and without a RectTransform
 * nothing happens.
 */
#include "Platform/Ui/ContentSizeFitter.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/LayoutRebuilder.h"
#include "Platform/Ui/RectTransform.h"

namespace Platform::Ui {

void ContentSizeFitter::Apply() {
    RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // Width first: a wrapping label's preferred height depends on the width it was just given.
    if (horizontalFit != Fit::Unconstrained) {
        const Vec2 size = horizontalFit == Fit::PreferredSize ? LayoutRebuilder::PreferredSize(*rect)
                                                              : LayoutRebuilder::MinSize(*rect);
        // Axis 0 is x. The measured y is dropped here, as it belongs to the old width.
        rect->SetSizeWithCurrentAnchors(0, size.x);
    }
    if (verticalFit != Fit::Unconstrained) {
        // Measured afresh, since reusing the size above would give the height for the width before
        // the change.
        const Vec2 size =
            verticalFit == Fit::PreferredSize ? LayoutRebuilder::PreferredSize(*rect) : LayoutRebuilder::MinSize(*rect);
        rect->SetSizeWithCurrentAnchors(1, size.y);
    }
}

Component& ContentSizeFitter::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<ContentSizeFitter>();
    clone.horizontalFit = horizontalFit;
    clone.verticalFit = verticalFit;
    return clone;
}

} // namespace Platform::Ui
