/*
 * Keeps the member list behind toggles that exclude one another. Toggle, as a friend, adds and
 * removes entries, while the group turns members off only through their own setters, so the on
 * state lives in the toggles and not here. The list holds Ref handles that can go dead, so a
 * member is checked before it is used.
 */
#include "Platform/Ui/ToggleGroup.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Toggle.h"

#include <algorithm>

namespace Platform::Ui {

// Sweeps out dead handles, then adds the toggle only if it is absent, so registering twice leaves
// one entry.
void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(toggles_, [](const Ref<Toggle>& ref) { return !ref.IsAlive(); });
    if (std::none_of(toggles_.begin(), toggles_.end(), [&](const Ref<Toggle>& ref) { return ref.Get() == &toggle; })) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::Unregister(const Toggle& toggle) {
    std::erase_if(toggles_, [&](const Ref<Toggle>& ref) { return !ref.IsAlive() || ref.Raw() == &toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return ActiveToggle() != nullptr;
}

Toggle* ToggleGroup::ActiveToggle() const {
    for (const Ref<Toggle>& ref : toggles_) {
        if (Toggle* toggle = ref.Get(); toggle != nullptr && toggle->IsOn()) {
            return toggle;
        }
    }
    return nullptr;
}

// Walks a copy, since listeners run by SetIsOn may register or unregister toggles and so
// invalidate iterators into toggles_.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& ref : toggles) {
        if (Toggle* toggle = ref.Get()) {
            if (notify) {
                toggle->SetIsOn(false);
            } else {
                toggle->SetIsOnWithoutNotify(false);
            }
        }
    }
}

void ToggleGroup::TurnOthersOff(const Toggle& on, bool notify) {
    // A listener may change the group while it runs; go through the members as they were.
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const Ref<Toggle>& ref : toggles) {
        Toggle* toggle = ref.Get();
        if (toggle == nullptr || toggle == &on) {
            continue;
        }
        if (notify) {
            toggle->SetIsOn(false);
        } else {
            toggle->SetIsOnWithoutNotify(false);
        }
    }
}

Component& ToggleGroup::CloneOnto(GameObject& copy) const {
    auto& clone = copy.AddComponent<ToggleGroup>();
    clone.allowSwitchOff = allowSwitchOff;
    return clone;
}

} // namespace Platform::Ui
