#pragma once

#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Selectable.h"
#include "Platform/Ui/UiEvent.h"

namespace Platform::Ui {

class ToggleGroup;

// An on/off widget; a click flips it. In a group, turning one on turns the others off (each of them reports its
// change before this one does), and a click cannot turn off the only one on unless the group allows it. The
// check graphic is shown while on.
class Toggle final : public Selectable {
public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    // Reports the change (to this toggle's listeners and to the others of the group it turns off).
    void SetIsOn(bool on);
    // The same, reporting nothing: the others of the group are turned off silently too.
    void SetIsOnWithoutNotify(bool on);

    ToggleGroup* Group() const { return group_.Get(); }
    // nullptr leaves the group. Joining while on turns the group's other toggles off.
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerData& data) override;
    Component& CloneOnto(GameObject& copy) const override;
    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
    // Also before the first update: the check graphic is often assigned after the toggle was added.
    void Start() override;
    void OnDestroy() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

} // namespace Platform::Ui
