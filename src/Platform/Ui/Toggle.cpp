#include "Platform/Ui/Toggle.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/CloneMap.h"
#include "Platform/Ui/ToggleGroup.h"

namespace Platform::Ui {

void Toggle::Awake() {
    ShowGraphic();
}

void Toggle::Start() {
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* group = group_.Get()) {
        group->Unregister(*this);
    }
}

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) {
        // The state stands, but a graphic given since may not show it yet.
        ShowGraphic();
        return;
    }
    isOn_ = on;
    ShowGraphic();
    if (on) {
        if (ToggleGroup* group = group_.Get()) {
            group->TurnOthersOff(*this, notify);
        }
    }
    if (notify) {
        onValueChanged.Invoke(on);
    }
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) {
        old->Unregister(*this);
    }
    group_ = Ref<ToggleGroup>(group);
    if (group != nullptr) {
        group->Register(*this);
        if (isOn_) {
            group->TurnOthersOff(*this, true);
        }
    }
}

void Toggle::OnPointerClick(const PointerData& /*data*/) {
    if (!IsInteractable()) {
        return;
    }
    const ToggleGroup* group = group_.Get();
    if (isOn_ && group != nullptr && !group->allowSwitchOff) {
        return;
    }
    SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* check = graphic.Get()) {
        check->SetEnabled(isOn_);
    }
}

Component& Toggle::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<Toggle>();
    CopySelectableSettings(clone);
    clone.graphic = graphic;
    clone.isOn_ = isOn_;
    clone.group_ = group_;
    return clone;
}

void Toggle::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    graphic = map.Remap(graphic);
    // The copy joins its group (the copied one inside the template, else the original's) as a member of its own.
    const Ref<ToggleGroup> group = map.Remap(group_);
    group_.Reset();
    if (ToggleGroup* joined = group.Get()) {
        // A copy made while on yields to the toggle already on in the group, which keeps one on.
        if (isOn_ && joined->AnyTogglesOn()) {
            isOn_ = false;
        }
        group_ = group;
        joined->Register(*this);
    }
    ShowGraphic();
}

} // namespace Platform::Ui
