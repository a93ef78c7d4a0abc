/*
 * Runs layout down a tree of rectangles and answers the size questions that groups ask about their
 * children. Rebuild handles an object before its children, so a nested group arranges itself
 * inside the size its parent has just given it. Measuring starts from an object's content and then
 * lets an enabled LayoutElement override it; a group's own PreferredSize can call back here for
 * its children, so it may recurse.
 */
#include "Platform/Ui/LayoutRebuilder.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/LayoutGroup.h"
#include "Platform/Ui/RectTransform.h"

namespace Platform::Ui {

namespace {

// A disabled element is treated as absent, so callers only check for null.
const LayoutElement* ElementOf(const GameObject& object) {
    const auto* element = object.GetComponent<LayoutElement>();
    return element != nullptr && element->IsEnabled() ? element : nullptr;
}

// What the content (group or label) of an object asks for, before layout elements override it.
Vec2 ContentPreferred(const RectTransform& rect) {
    const GameObject& object = rect.GetGameObject();
    // An enabled group wins over a label on the same object; with neither, the present size is the
    // answer.
    if (const auto* group = object.GetComponent<LayoutGroup>(); group != nullptr && group->IsEnabled()) {
        return group->PreferredSize();
    }
    if (auto* label = object.GetComponent<Label>(); label != nullptr && label->IsEnabled()) {
        return {label->PreferredWidth(), label->PreferredHeight()};
    }
    return rect.Size();
}

void Rebuild(RectTransform& rect) {
    GameObject& object = rect.GetGameObject();
    if (object.IsDestroyed() || !object.ActiveSelf()) {
        return;
    }
    // The fitter goes first because it may change the size that the group then arranges its
    // children in.
    if (auto* fitter = object.GetComponent<ContentSizeFitter>(); fitter != nullptr && fitter->IsEnabled()) {
        fitter->Apply();
    }
    if (auto* group = object.GetComponent<LayoutGroup>(); group != nullptr && group->IsEnabled()) {
        group->Arrange();
    }
    // Children may hold groups of their own, laid out in the sizes just given to them.
    for (const auto& child : object.Children()) {
        // A child without a RectTransform ends the descent: nothing below it is laid out.
        if (auto* childRect = child->GetComponent<RectTransform>()) {
            Rebuild(*childRect);
        }
    }
}

} // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    Rebuild(root);
}

Vec2 LayoutRebuilder::PreferredSize(const RectTransform& rect) {
    Vec2 preferred = ContentPreferred(rect);
    if (const LayoutElement* element = ElementOf(rect.GetGameObject())) {
        // Zero is a real setting here; only negative values leave the content's size in place.
        if (element->preferredWidth >= 0.0f) {
            preferred.x = element->preferredWidth;
        }
        if (element->preferredHeight >= 0.0f) {
            preferred.y = element->preferredHeight;
        }
        // The minimum is applied last and so beats the preferred size: preferred 50 with minimum
        // 80 gives 80.
        if (element->minWidth >= 0.0f && preferred.x < element->minWidth) {
            preferred.x = element->minWidth;
        }
        if (element->minHeight >= 0.0f && preferred.y < element->minHeight) {
            preferred.y = element->minHeight;
        }
    }
    return preferred;
}

Vec2 LayoutRebuilder::MinSize(const RectTransform& rect) {
    Vec2 min;
    if (const LayoutElement* element = ElementOf(rect.GetGameObject())) {
        // Content is not consulted: without a set minimum the answer is 0.
        min.x = element->minWidth >= 0.0f ? element->minWidth : 0.0f;
        min.y = element->minHeight >= 0.0f ? element->minHeight : 0.0f;
    }
    return min;
}

float LayoutRebuilder::Flexible(const RectTransform& rect, int axis) {
    if (const LayoutElement* element = ElementOf(rect.GetGameObject())) {
        const float flexible = axis == 0 ? element->flexibleWidth : element->flexibleHeight;
        return flexible > 0.0f ? flexible : 0.0f;
    }
    return 0.0f;
}

} // namespace Platform::Ui
