/*
 * Combines the enabled groups on an object and its ancestors, walking from the object itself up to
 * the root. Nothing is cached, so a changed group or parent counts from the next call.
 */
#include "Platform/Ui/CanvasGroup.h"

#include "Platform/Scene/GameObject.h"

#include <algorithm>

namespace Platform::Ui {

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    for (const GameObject* node = &object; node != nullptr; node = node->Parent()) {
        if (const auto* group = node->GetComponent<CanvasGroup>(); group != nullptr && group->IsEnabled()) {
            // Each factor is clamped before it multiplies, so a group cannot brighten what another
            // fades; two groups at 0.5 give 0.25.
            alpha *= std::clamp(group->alpha, 0.0f, 1.0f);
            if (group->ignoreParentGroups) {
                break;
            }
        }
    }
    return alpha;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
    for (const GameObject* node = &object; node != nullptr; node = node->Parent()) {
        if (const auto* group = node->GetComponent<CanvasGroup>(); group != nullptr && group->IsEnabled()) {
            if (!group->interactable) {
                return false;
            }
            // The group that ignores its parents has already been counted; what is cut off is the
            // groups above it.
            if (group->ignoreParentGroups) {
                break;
            }
        }
    }
    return true;
}

Component& CanvasGroup::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<CanvasGroup>();
    clone.alpha = alpha;
    clone.interactable = interactable;
    clone.blocksRaycasts = blocksRaycasts;
    clone.ignoreParentGroups = ignoreParentGroups;
    return clone;
}

} // namespace Platform::Ui
