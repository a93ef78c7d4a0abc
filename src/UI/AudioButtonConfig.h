#pragma once

#include "Game/Audio/UIAudioClipType.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/UiComponent.h"
#include "Platform/Ui/UiEvent.h"

namespace Platform::Ui {
class Selectable;
}

namespace UI {

// The sound an interface control on the same object makes when pressed: its click while it can be used, its
// denial while it cannot.
class AudioButtonConfig final : public Platform::Ui::UiComponent {
public:
    // Gives the control on `object` its sounds (the click and the denial unless told otherwise).
    static AudioButtonConfig& AddTo(Platform::GameObject& object,
                                    Game::Audio::UIAudioClipType click = Game::Audio::UIAudioClipType::Click,
                                    Game::Audio::UIAudioClipType deny = Game::Audio::UIAudioClipType::Deny);

    Game::Audio::UIAudioClipType _audioClipTypeClick = Game::Audio::UIAudioClipType::Click;
    Game::Audio::UIAudioClipType _audioClipTypeDeny = Game::Audio::UIAudioClipType::Deny;

    Platform::Component& CloneOnto(Platform::GameObject& copy) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnPointerDown() const;

    Platform::Ref<Platform::Ui::Selectable> _selectable;
    Platform::Ui::UiEvent<const Platform::Ui::PointerData&>::ListenerId _pressListener = 0;
};

} // namespace UI
