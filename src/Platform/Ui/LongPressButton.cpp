/*
 * Repeats an action while a button is held. The press acts at once and sets the next due time,
 * Update acts when that time is reached, and release, disabling or no longer being interactable
 * ends the run. repeating_ says whether a run is on, and denied_ limits onDeny to one call per
 * press.
 */
#include "Platform/Ui/LongPressButton.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"

namespace Platform::Ui {

namespace {

double& Interval() {
    static double seconds = LongPressButton::DefaultIntervalSeconds;
    return seconds;
}

} // namespace

double LongPressButton::IntervalSeconds() {
    return Interval();
}

void LongPressButton::SetIntervalSeconds(double seconds) {
    if (seconds > 0.0) {
        Interval() = seconds;
    }
}

void LongPressButton::OnPointerDown(const PointerData& data) {
    // Taken before the base class handles the event, so a further pointer on a held button neither
    // acts nor restarts the timing.
    const bool first = !IsPressed();
    HoldDownButton::OnPointerDown(data);
    if (!first) {
        return;
    }
    denied_ = false;
    if (!IsInteractable()) {
        repeating_ = false;
        Deny();
        return;
    }
    repeating_ = true;
    nextTime_ = Time::GameTime() + FirstRepeatSeconds;
    onInterval.Invoke();
}

void LongPressButton::OnPointerUp(const PointerData& data) {
    HoldDownButton::OnPointerUp(data);
    if (!IsPressed()) {
        repeating_ = false;
    }
}

void LongPressButton::OnReleasedByDisable(const PointerData& data) {
    repeating_ = false;
    HoldDownButton::OnReleasedByDisable(data);
}

void LongPressButton::Update() {
    HoldDownButton::Update();
    if (!repeating_ || !IsPressed()) {
        return;
    }
    // The run does not resume if the button becomes interactable again; that takes a new press.
    if (!IsInteractable()) {
        repeating_ = false;
        Deny();
        return;
    }
    const double now = Time::GameTime();
    // The small tolerance keeps rounding from delaying a due act by a frame.
    if (now + 1e-9 < nextTime_) {
        return;
    }
    // The next act is due an interval after this one was due, so frame lengths do not add up into drift; a
    // long frame acts once rather than in a burst.
    nextTime_ += IntervalSeconds();
    // Due at 10.00 with interval 0.16, a frame at 10.05 sets 10.16; a frame at 10.50 has passed
    // that already and sets 10.66.
    if (nextTime_ <= now) {
        nextTime_ = now + IntervalSeconds();
    }
    onInterval.Invoke();
}

void LongPressButton::Deny() {
    if (!denied_) {
        denied_ = true;
        onDeny.Invoke();
    }
}

Component& LongPressButton::CloneOnto(GameObject& copy) const {
    // The clone starts idle, without the handlers of onInterval and onDeny.
    auto& clone = copy.AddComponent<LongPressButton>();
    CopySelectableSettings(clone);
    return clone;
}

} // namespace Platform::Ui
