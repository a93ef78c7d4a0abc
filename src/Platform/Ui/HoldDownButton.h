#pragma once

#include "Platform/Ui/Button.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/UiEvent.h"

namespace Platform::Ui {

// A button that also reports each pointer going down and up on it, whether or not it is interactable (the
// speed-up button counts fingers). Being disabled or destroyed while held reports an up for each pointer, marked
// cancelled, so no pointer stays counted.
class HoldDownButton : public Button {
public:
    UiEvent<const PointerData&> onPointerDown;
    UiEvent<const PointerData&> onPointerUp;

    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    Component& CloneOnto(GameObject& copy) const override;

protected:
    void OnReleasedByDisable(const PointerData& data) override;
};

} // namespace Platform::Ui
