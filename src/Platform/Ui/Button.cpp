/*
 * Turns a pointer click into onClick if the widget is interactable at that moment; CloneOnto
 * itself copies no listeners.
 */
#include "Platform/Ui/Button.h"

#include "Platform/Scene/GameObject.h"

namespace Platform::Ui {

void Button::OnPointerClick(const PointerData& /*data*/) {
    if (IsInteractable()) {
        onClick.Invoke();
    }
}

Component& Button::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<Button>();
    CopySelectableSettings(clone);
    return clone;
}

} // namespace Platform::Ui
