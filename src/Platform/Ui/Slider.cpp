/*
 * Turns setter calls and pointer positions into one stored value and mirrors it in the anchors of
 * a fill and a handle. Both routes end in Set, which stores, redraws and then notifies.
 */
#include "Platform/Ui/Slider.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/CloneMap.h"
#include "Platform/Ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace Platform::Ui {

void Slider::Awake() {
    UpdateVisuals();
}

void Slider::SetRange(float min, float max) {
    // Keeps min_ <= max_, which std::clamp in Set requires: SetRange(5, 2) gives 5 to 5. Listeners
    // hear of it if the new range moves the value.
    min_ = std::isfinite(min) ? min : 0.0f;
    max_ = std::isfinite(max) ? std::max(max, min_) : min_;
    Set(value_, true);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
    Set(min_ + (max_ - min_) * normalized, true);
}

void Slider::Set(float value, bool notify) {
    // NaN and either infinity fall back to the minimum.
    float clamped = std::isfinite(value) ? std::clamp(value, min_, max_) : min_;
    if (wholeNumbers) {
        clamped = std::round(clamped);
    }
    // Listeners run last, so they read the new value and anchors. An unchanged value still
    // refreshes the visuals, but raises no event.
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(value_);
    }
}

void Slider::UpdateVisuals() {
    const float t = std::clamp(NormalizedValue(), 0.0f, 1.0f);
    if (RectTransform* fill = fillRect.Get()) {
        fill->anchorMin.x = 0.0f;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin.x = t;
        handle->anchorMax.x = t;
    }
}

void Slider::SetFromPointer(Vec2 world) {
    const RectTransform* rect = GetGameObject().GetComponent<RectTransform>();
    if (rect == nullptr || !IsInteractable()) {
        return;
    }
    const UiRect local = rect->Rect();
    if (local.width <= 0.0f) {
        return;
    }
    // With local.x = -50 and width 200, a pointer at local x 0 gives 0.25. Past either edge the
    // value stays at that end.
    SetNormalizedValue(std::clamp((rect->WorldToLocal(world).x - local.x) / local.width, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerData& data) {
    Selectable::OnPointerDown(data);
    SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerData& data) {
    SetFromPointer(data.position);
}

Component& Slider::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<Slider>();
    CopySelectableSettings(clone);
    clone.fillRect = fillRect;
    clone.handleRect = handleRect;
    clone.wholeNumbers = wholeNumbers;
    clone.min_ = min_;
    clone.max_ = max_;
    // Copied without Set, because the clone's references still name the original's rectangles
    // until RemapReferences runs and redraws. Listeners of onValueChanged are not copied.
    clone.value_ = value_;
    return clone;
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    fillRect = map.Remap(fillRect);
    handleRect = map.Remap(handleRect);
    UpdateVisuals();
}

} // namespace Platform::Ui
