#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class HoldDownButton;
class Image;
class Label;
struct PointerData;
class UiParticleSystem;
} // namespace Platform::Ui

namespace UI {

// The look of the separate speed-up button: its label, the pressed image while held or while the auto speed-up
// runs, particles while the auto speed-up runs, an arrow showing the spark theme's smallest spark, and a one-time
// hint for players who tap it instead of holding it. The speed-up itself is switched by the UI controller, which
// counts the pointers held on the field and on this button.
class SpeedupButton : public Platform::Component {
public:
    static constexpr float HintCountSeconds = 2.0f;
    // More presses than this within the counting time raise the hint.
    static constexpr int HintTapsAbove = 2;
    static constexpr const char* HintSetting = "hint.speedup";

    struct SceneRefs {
        Platform::Ui::HoldDownButton* holdDownButton = nullptr;
        Platform::Ui::Image* pressedImage = nullptr;
        Platform::Ui::Label* buttonText = nullptr;
        Platform::Ui::UiParticleSystem* pressedParticleSystem = nullptr;
        Platform::Ui::Image* arrowImage = nullptr;
    };
    void SetSceneRefs(const SceneRefs& refs);

    void OnPointerDown(const Platform::Ui::PointerData& data);
    void OnPointerUp(const Platform::Ui::PointerData& data);
    // The app pauses: acts as a release.
    void OnSuspend();

    bool IsDown() const { return _isDown; }
    bool IsCounting() const { return _isCounting; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnBoostsChanged();
    void OnSparkThemeChanged();
    void SetPressedShown(bool shown);
    void FinishCounting();

    Platform::Ref<Platform::Ui::HoldDownButton> _holdDownButton;
    Platform::Ref<Platform::Ui::Image> _pressedImage;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    Platform::Ref<Platform::Ui::UiParticleSystem> _pressedParticleSystem;
    Platform::Ref<Platform::Ui::Image> _arrowImage;
    bool _isDown = false;
    int _numClicks = 0;
    bool _isCounting = false;
    float _countingLeft = 0.0f;
};

} // namespace UI
