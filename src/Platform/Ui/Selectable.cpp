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
    // The set is emptied before the callbacks run, so an override of OnReleasedByDisable already
    // finds IsPressed false.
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

namespace {

// The graphics a widget shows on itself (its label, icons) below object, except those under a widget of their own.
void TintContent(const GameObject& object, ColorF tint) {
    for (const std::shared_ptr<GameObject>& child : object.Children()) {
        if (child->GetComponent<Selectable>() != nullptr) {
            continue;
        }
        for (const std::shared_ptr<Component>& component : child->Components()) {
            if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
                graphic->tint = tint;
            }
        }
        TintContent(*child, tint);
    }
}

} // namespace

void Selectable::ApplyTint() {
    const bool disabled = !interactable_ || (IsActiveAndEnabled() && !CanvasGroup::InteractableAt(GetGameObject()));
    // What it shows dims with it, so that a widget that cannot be used looks it (a bright label on a dimmed
    // background reads as a live button).
    if ((disabled && DimsContentWhenDisabled()) || contentDimmed_) {
        contentDimmed_ = disabled && DimsContentWhenDisabled();
        TintContent(GetGameObject(), contentDimmed_ ? colors.disabled : ColorF{1.0f, 1.0f, 1.0f, 1.0f});
    }
    Graphic* graphic = targetGraphic.Get();
    if (graphic == nullptr) {
        return;
    }
    if (disabled) {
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
