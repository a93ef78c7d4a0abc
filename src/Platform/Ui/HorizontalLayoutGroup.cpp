/*
 * Clones a row by copying its linear layout settings; the direction comes from the constructor.
 */
#include "Platform/Ui/HorizontalLayoutGroup.h"

#include "Platform/Scene/GameObject.h"

namespace Platform::Ui {

Component& HorizontalLayoutGroup::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<HorizontalLayoutGroup>();
    CopyLinearSettings(clone);
    return clone;
}

} // namespace Platform::Ui
