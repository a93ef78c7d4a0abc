#pragma once

#include "Platform/Scene/Ref.h"
#include "Platform/Ui/UiComponent.h"

#include <vector>

namespace Platform::Ui {

class Toggle;

// Keeps at most one of its toggles on (tabs). Toggles join it through Toggle::SetGroup.
class ToggleGroup final : public UiComponent {
public:
    // Lets a click turn off the toggle that is on, leaving none on.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    // The first toggle that is on, or nullptr.
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);
    const std::vector<Ref<Toggle>>& Toggles() const { return toggles_; }

    Component& CloneOnto(GameObject& copy) const override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(const Toggle& toggle);
    // Turns off every toggle but `on`.
    void TurnOthersOff(const Toggle& on, bool notify);

    std::vector<Ref<Toggle>> toggles_;
};

} // namespace Platform::Ui
