#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "UI/AdButton.h"

#include <string>

namespace Game {
class BoostModel;
}
namespace Platform {
class GameObject;
namespace Ui {
class UiParticleSystem;
}
} // namespace Platform
namespace UI::Boosts {

// One row of the boosts tab: a boost a rewarded video starts, or lengthens while one with its effect runs. Its ad
// button reads Activate, the time left with Prolong, or Active (the ads-free bundle, or a boost that lasts until
// used up), and is usable only while the ads service has a video and the state allows one.
class BoostView final : public Platform::Component {
public:
    static constexpr float Width = 300.0f;
    static constexpr float Height = 390.0f;
    static constexpr double CountdownSeconds = 0.2;

    enum class State { Activate, Prolong, Active };

    static BoostView& Create(Platform::GameObject& parent, std::string name);

    void Initialize(const Game::BoostModel* boostModel);
    void UpdateBuyButton();
    // The ad button's condition: false (with a popup saying why) while a live event grants the effect anyway.
    bool CheckForEventConditions();
    void OnAdSuccess();
    void OnAdFailure(const std::string& reason);
    void OnAdDone();

    // The state of a row, from whether the ads-free bundle runs, whether the effect runs and the boost's duration.
    static State StateOf(bool adsFreeBundle, bool effectActive, int durationSeconds);

    const Game::BoostModel* Model() const { return _boostModel; }
    State CurrentState() const { return _state; }
    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Label* Description() const { return _description.Get(); }
    Platform::Ui::Label* ButtonText() const { return _buttonText.Get(); }
    UI::AdButton* Button() const { return _adButton.Get(); }
    Platform::Ui::UiParticleSystem* Particles() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine TimerUpdate();
    void StopCountdown();
    // Sparkles around the icon while the row's boost runs (Prolong and Active); a fresh start opens with a burst.
    void SetParticles(bool running);

    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Image> _imageBackground;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _description;
    Platform::Ref<UI::AdButton> _adButton;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particles;
    const Game::BoostModel* _boostModel = nullptr;
    Platform::RoutineHandle _timerUpdate;
    State _state = State::Activate;
    bool _adFailure = false;
};

} // namespace UI::Boosts
