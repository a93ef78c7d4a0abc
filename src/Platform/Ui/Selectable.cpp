#include "Platform/Ui/Selectable.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/CloneMap.h"

namespace Platform::Ui {

void Selectable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetGameObject());
}

void Selectable::OnPointerDown(const PointerData& data) {
    pointersDown_.insert(data.pointerId);
    ApplyTint();
    onPress.Invoke(data);
}

void Selectable::OnPointerUp(const PointerData& data) {
    pointersDown_.erase(data.pointerId);
    ApplyTint();
}

void Selectable::Update() {
    // Canvas groups above may have changed since the last frame.
    ApplyTint();
}

void Selectable::OnDisable() {
    const std::set<int> held = std::move(pointersDown_);
    pointersDown_.clear();
    for (const int id : held) {
        PointerData data;
        data.pointerId = id;
        data.cancelled = true;
        OnReleasedByDisable(data);
    }
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr) {
        return;
    }
    if (!interactable_ || (IsActiveAndEnabled() && !CanvasGroup::InteractableAt(GetGameObject()))) {
        graphic->tint = colors.disabled;
    } else if (!pointersDown_.empty()) {
        graphic->tint = colors.pressed;
    } else {
        graphic->tint = colors.normal;
    }
}

void Selectable::CopySelectableSettings(Selectable& clone) const {
    clone.targetGraphic = targetGraphic;
    clone.colors = colors;
    clone.interactable_ = interactable_;
}

void Selectable::RemapReferences(const CloneMap& map) {
    targetGraphic = map.Remap(targetGraphic);
    ApplyTint();
}

} // namespace Platform::Ui
