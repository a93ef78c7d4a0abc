/*
 * Holds what layout groups share: choosing the children, turning the alignment into factors and
 * writing a child's rectangle. A subclass works out offsets from the top-left corner and hands
 * them to Place.
 */
#include "Platform/Ui/LayoutGroup.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"

namespace Platform::Ui {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> children;
    for (const auto& child : GetGameObject().Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) {
            continue;
        }
        const auto* element = child->GetComponent<LayoutElement>();
        // A disabled element has no say, so its child is laid out.
        if (element != nullptr && element->IsEnabled() && element->ignoreLayout) {
            continue;
        }
        if (auto* rect = child->GetComponent<RectTransform>()) {
            children.push_back(rect);
        }
    }
    return children;
}

float LayoutGroup::AlignX() const {
    // Reads the enum as row * 3 + column, so its order matters: 5 gives 1 here and 0.5 in AlignY.
    return static_cast<float>(static_cast<int>(childAlignment) % 3) * 0.5f;
}

float LayoutGroup::AlignY() const {
    return static_cast<float>(static_cast<int>(childAlignment) / 3) * 0.5f;
}

void LayoutGroup::Place(RectTransform& child, float x, float y, float width, float height) const {
    // With both anchors on one point, sizeDelta is the size itself. A 100 by 40 child with a
    // centred pivot, placed at (10, 20), gets the position (60, -40).
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = {width, height};
    // The anchors sit at the group's top-left corner; y grows upwards, so going down is negative.
    child.anchoredPosition = {x + child.pivot.x * width, -(y + (1.0f - child.pivot.y) * height)};
}

void LayoutGroup::CopyLayoutSettings(LayoutGroup& clone) const {
    clone.padding = padding;
    clone.childAlignment = childAlignment;
}

} // namespace Platform::Ui
