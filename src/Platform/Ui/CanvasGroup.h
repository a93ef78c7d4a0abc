#pragma once

#include "Platform/Ui/UiComponent.h"

namespace Platform::Ui {

// Fades and gates a whole subtree: alpha multiplies every graphic below, interactable off disables its widgets,
// blocksRaycasts off lets pointers pass through to what lies beneath. Groups nest unless ignoreParentGroups.
class CanvasGroup final : public UiComponent {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Alpha multiplied with the groups above, and whether widgets under `object` may be used.
    static float AlphaAt(const GameObject& object);
    static bool InteractableAt(const GameObject& object);

    Component& CloneOnto(GameObject& copy) const override;
};

} // namespace Platform::Ui
