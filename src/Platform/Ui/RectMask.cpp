/*
 * Copies a mask onto a cloned object, carrying over whether it is enabled.
 */
#include "Platform/Ui/RectMask.h"

#include "Platform/Scene/GameObject.h"

namespace Platform::Ui {

Component& RectMask::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<RectMask>();
    clone.SetEnabled(IsEnabled());
    return clone;
}

} // namespace Platform::Ui
