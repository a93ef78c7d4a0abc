#pragma once

#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/UiEvent.h"
#include "UI/HoldDownButton.h"
#include "UI/LongPressButtonAudioConfig.h"

namespace UI {

// A hold-to-repeat button (buy, level up, merge): it acts once at the press, again FirstRepeatSeconds later and
// then every INTERVAL_SECONDS while held. Pressed while it cannot be used, it plays its denial once and never acts.
class LongPressButton final : public HoldDownButton {
public:
    static constexpr float INTERVAL_SECONDS_BASE = 0.16f;
    static constexpr float FirstRepeatSeconds = 0.32f;
    // The repeat interval of every long-press button, from the upgrade factors in effect: the hold-delay
    // enhancement scales it. Read anew at each wait.
    static float INTERVAL_SECONDS();

    Platform::Ui::UiEvent<> onInterval;

    Platform::Component& CloneOnto(Platform::GameObject& copy) const override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Down();
    void Up();
    Platform::Routine Repeat();
    void Play(Game::Audio::UIAudioClipType type) const;

    Platform::RoutineHandle _routine;
    Platform::Ref<LongPressButtonAudioConfig> _audioConfig;
    Platform::Ui::UiEvent<const Platform::Ui::PointerData&>::ListenerId _downListener = 0;
    Platform::Ui::UiEvent<const Platform::Ui::PointerData&>::ListenerId _upListener = 0;
};

} // namespace UI
