/*
 * Plays one of two sounds when the control on the same object is pressed, depending on whether
 * that control can be used at that moment. Awake hooks the control's press event and OnDestroy
 * unhooks it. The sounds are read at the press, so values set after Awake still count.
 */
#include "UI/AudioButtonConfig.h"

#include "Game/Audio/AudioController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Selectable.h"

namespace UI {

AudioButtonConfig& AudioButtonConfig::AddTo(Platform::GameObject& object, Game::Audio::UIAudioClipType click,
                                            Game::Audio::UIAudioClipType deny) {
    // A second call on the same object overwrites the two sounds. Another component would add its
    // own listener, and one press would then sound twice.
    if (AudioButtonConfig* existing = object.GetComponent<AudioButtonConfig>()) {
        existing->_audioClipTypeClick = click;
        existing->_audioClipTypeDeny = deny;
        return *existing;
    }
    auto& config = object.AddComponent<AudioButtonConfig>();
    config._audioClipTypeClick = click;
    config._audioClipTypeDeny = deny;
    return config;
}

void AudioButtonConfig::Awake() {
    if (auto* selectable = GetGameObject().GetComponent<Platform::Ui::Selectable>()) {
        _selectable = Platform::Ref<Platform::Ui::Selectable>(*selectable);
        _pressListener = selectable->onPress.AddListener([this](const Platform::Ui::PointerData&) { OnPointerDown(); });
    }
}

void AudioButtonConfig::OnDestroy() {
    if (Platform::Ui::Selectable* selectable = _selectable.Get()) {
        selectable->onPress.RemoveListener(_pressListener);
    }
}

void AudioButtonConfig::OnPointerDown() const {
    Game::Audio::AudioController* audio = Game::Audio::AudioController::Instance;
    if (audio == nullptr) {
        return;
    }
    const Platform::Ui::Selectable* selectable = _selectable.Get();
    // A control that is gone counts as unusable and gives the denial.
    audio->PlayUiSfx(selectable != nullptr && selectable->IsInteractable() ? _audioClipTypeClick : _audioClipTypeDeny);
}

Platform::Component& AudioButtonConfig::CloneOnto(Platform::GameObject& copy) const {
    return AddTo(copy, _audioClipTypeClick, _audioClipTypeDeny);
}

} // namespace UI
