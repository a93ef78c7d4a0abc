#pragma once

#include "Platform/Scene/Ref.h"
#include "Platform/Ui/ColorBlock.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/PointerHandler.h"
#include "Platform/Ui/UiComponent.h"
#include "Platform/Ui/UiEvent.h"

#include <set>

namespace Platform::Ui {

// The common part of the widgets a player presses (button, toggle, slider): whether it can be used now, which
// pointers hold it down, and the tint of its target graphic for normal, pressed and disabled.
class Selectable : public UiComponent, public PointerHandler {
public:
    Ref<Graphic> targetGraphic;
    ColorBlock colors;
    // Every press, whether it can be used or not (so that a sound can answer a press that does nothing).
    UiEvent<const PointerData&> onPress;

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    // Interactable, active and enabled, and not switched off by a canvas group above.
    bool IsInteractable() const;
    bool IsPressed() const { return !pointersDown_.empty(); }
    bool IsHeldBy(int pointerId) const { return pointersDown_.contains(pointerId); }

    bool TakesPress() const override { return true; }
    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Update() override;
    void OnDisable() override;
    void CopySelectableSettings(Selectable& clone) const;
    // Called for each pointer that held it when it is disabled or destroyed; the press counts as cancelled.
    virtual void OnReleasedByDisable(const PointerData& /*data*/) {}
    // Whether what it shows on itself (a label, icons) takes the disabled tint with its target graphic: on for
    // buttons, off for widgets whose content shows a value (a progress slider that cannot be dragged).
    virtual bool DimsContentWhenDisabled() const { return false; }

private:
    void ApplyTint();

    bool interactable_ = true;
    // The graphics on it carry the disabled tint.
    bool contentDimmed_ = false;
    std::set<int> pointersDown_;
};

} // namespace Platform::Ui
