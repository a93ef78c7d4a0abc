/*
 * Clones a column layout by adding a fresh component and copying the shared linear settings.
 */
#include "Platform/Ui/VerticalLayoutGroup.h"

#include "Platform/Scene/GameObject.h"

namespace Platform::Ui {

Component& VerticalLayoutGroup::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<VerticalLayoutGroup>();
    CopyLinearSettings(clone);
    return clone;
}

} // namespace Platform::Ui
