/*
 * Keeps the canvas's rectangle at the reference size and fits that size into the window.
 * SetScreenSize reads the reference size current at the call, so set the reference size first.
 */
#include "Platform/Ui/Canvas.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/LayoutRebuilder.h"
#include "Platform/Ui/RectTransform.h"

namespace Platform::Ui {

void Canvas::Awake() {
    ApplySize();
}

void Canvas::SetReferenceSize(Vec2 size) {
    referenceSize_ = size;
    ApplySize();
}

void Canvas::ApplySize() {
    RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        rect = &GetGameObject().AddComponent<RectTransform>();
    }
    // Anchors, pivot and position at zero put the lower-left corner on the world origin, which
    // CanvasToWorld and WorldToCanvas rely on.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {0.0f, 0.0f};
    rect->pivot = {0.0f, 0.0f};
    rect->anchoredPosition = {0.0f, 0.0f};
    rect->sizeDelta = referenceSize_;
    rect->localScale = {1.0f, 1.0f};
    rect->localRotation = 0.0f;
}

void Canvas::SetScreenSize(int width, int height) {
    screen_ = CanvasTransform::Letterbox(static_cast<float>(width), static_cast<float>(height), referenceSize_.x,
                                         referenceSize_.y);
}

void Canvas::RebuildLayout() {
    if (RectTransform* rect = GetGameObject().GetComponent<RectTransform>()) {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

Component& Canvas::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<Canvas>();
    // The setter also sizes the copy's rectangle, adding one if needed. The fit is copied because
    // no window size is kept to recompute it.
    clone.SetReferenceSize(referenceSize_);
    clone.screen_ = screen_;
    return clone;
}

} // namespace Platform::Ui
