/*
 * Reports pointers going down and up to its listeners, after the button's own handling. A release
 * by disabling goes out through the same event as a normal one, so a listener that counts pointers
 * needs no special case.
 */
#include "Platform/Ui/HoldDownButton.h"

#include "Platform/Scene/GameObject.h"

namespace Platform::Ui {

void HoldDownButton::OnPointerDown(const PointerData& data) {
    Button::OnPointerDown(data);
    onPointerDown.Invoke(data);
}

void HoldDownButton::OnPointerUp(const PointerData& data) {
    // A pointer already released by a disable is not released twice.
    const bool held = IsHeldBy(data.pointerId);
    // The hold is read before this call, which may end it.
    Button::OnPointerUp(data);
    if (held) {
        onPointerUp.Invoke(data);
    }
}

void HoldDownButton::OnReleasedByDisable(const PointerData& data) {
    onPointerUp.Invoke(data);
}

Component& HoldDownButton::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<HoldDownButton>();
    CopySelectableSettings(clone);
    return clone;
}

} // namespace Platform::Ui
