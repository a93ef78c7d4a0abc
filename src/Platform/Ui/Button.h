#pragma once

#include "Platform/Ui/Selectable.h"
#include "Platform/Ui/UiEvent.h"

namespace Platform::Ui {

// A widget that acts on a click: press and release over it while it is interactable.
class Button : public Selectable {
public:
    UiEvent<> onClick;

    void OnPointerClick(const PointerData& data) override;
    Component& CloneOnto(GameObject& copy) const override;

protected:
    bool DimsContentWhenDisabled() const override { return true; }
};

} // namespace Platform::Ui
