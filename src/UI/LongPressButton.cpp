/*
 * Turns pointer presses into a repeating action: pointer down starts a routine that fires
 * onInterval, and pointer up stops it. The routine waits longer after its first pass than after
 * later ones, and plays sounds only if an audio config sits on the same object.
 */
#include "UI/LongPressButton.h"

#include "Game/Audio/AudioController.h"
#include "Game/UpgradeController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"

namespace UI {

float LongPressButton::INTERVAL_SECONDS() {
    return INTERVAL_SECONDS_BASE * Game::UpgradeController::Current().HoldButtonDelayFactor;
}

void LongPressButton::Awake() {
    HoldDownButton::Awake();
    _downListener = onPointerDown.AddListener([this](const Platform::Ui::PointerData&) { Down(); });
    _upListener = onPointerUp.AddListener([this](const Platform::Ui::PointerData&) { Up(); });
    _audioConfig =
        Platform::Ref<LongPressButtonAudioConfig>(GetGameObject().GetComponent<LongPressButtonAudioConfig>());
}

void LongPressButton::OnDestroy() {
    onPointerDown.RemoveListener(_downListener);
    onPointerUp.RemoveListener(_upListener);
    HoldDownButton::OnDestroy();
}

void LongPressButton::Down() {
    // A second pointer on the button starts no second repeat, while the first release ends the
    // running one.
    if (!IsRoutineRunning(_routine)) {
        _routine = StartRoutine(Repeat());
    }
}

void LongPressButton::Up() {
    if (IsRoutineRunning(_routine)) {
        StopRoutine(_routine);
    }
    _routine = {};
}

Platform::Routine LongPressButton::Repeat() {
    bool first = true;
    while (true) {
        // Asked anew on each pass: a held button falls silent while it is not interactable and
        // acts again once it is.
        if (IsInteractable()) {
            onInterval.Invoke();
            if (_audioConfig) {
                Play(_audioConfig->AudioClipTypeClick);
            }
        } else if (first && _audioConfig) {
            Play(_audioConfig->AudioClipTypeDeny);
        }
        // With a delay factor of 0.5 the waits are 0.32 s, then 0.08 s each.
        co_await Platform::WaitSeconds(first ? FirstRepeatSeconds : INTERVAL_SECONDS());
        first = false;
    }
}

void LongPressButton::Play(Game::Audio::UIAudioClipType type) const {
    if (Game::Audio::AudioController::Instance != nullptr) {
        Game::Audio::AudioController::Instance->PlayUiSfx(type);
    }
}

Platform::Component& LongPressButton::CloneOnto(Platform::GameObject& copy) const {
    auto& clone = copy.AddComponent<LongPressButton>();
    CopySelectableSettings(clone);
    return clone;
}

} // namespace UI
