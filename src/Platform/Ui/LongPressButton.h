#pragma once

#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/UiEvent.h"

namespace Platform::Ui {

// A button that acts while held: once at the press, again FirstRepeatSeconds later, then every IntervalSeconds()
// (read anew each time, so an upgrade that shortens it applies at once) until released. Held while not
// interactable it denies once per press instead. Times are game time; it acts at most once per frame.
class LongPressButton final : public HoldDownButton {
public:
    static constexpr double FirstRepeatSeconds = 0.32;
    static constexpr double DefaultIntervalSeconds = 0.16;

    UiEvent<> onInterval;
    UiEvent<> onDeny;

    // Shared by every long-press button; non-positive values are ignored.
    static double IntervalSeconds();
    static void SetIntervalSeconds(double seconds);

    void OnPointerDown(const PointerData& data) override;
    void OnPointerUp(const PointerData& data) override;
    Component& CloneOnto(GameObject& copy) const override;

protected:
    void Update() override;
    void OnReleasedByDisable(const PointerData& data) override;

private:
    void Deny();

    bool repeating_ = false;
    bool denied_ = false;
    double nextTime_ = 0.0;
};

} // namespace Platform::Ui
