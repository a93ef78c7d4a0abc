#pragma once

#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Selectable.h"
#include "Platform/Ui/UiEvent.h"

namespace Platform::Ui {

class RectTransform;

// A value between a minimum and a maximum, shown by a fill rectangle (its right anchor follows the value) and an
// optional handle; pressing or dragging it sets the value from the pointer while it is interactable.
class Slider final : public Selectable {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float MinValue() const { return min_; }
    float MaxValue() const { return max_; }
    // A maximum below the minimum is raised to it; the value is clamped into the new range.
    void SetRange(float min, float max);
    bool wholeNumbers = false;

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as 0-1 across the range.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(const PointerData& data) override;
    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerData& data) override;

    Component& CloneOnto(GameObject& copy) const override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;

private:
    void Set(float value, bool notify);
    void SetFromPointer(Vec2 world);
    void UpdateVisuals();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
};

} // namespace Platform::Ui
