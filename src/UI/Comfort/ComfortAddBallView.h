#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Tween/Tween.h"

#include <cstdint>
#include <string>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class Label;
class Slider;
} // namespace Platform::Ui

namespace UI {
class CycleControlComponent;
class LongPressButton;
} // namespace UI

namespace UI::Comfort {

// The add-spark control of the convenience controls: a selector over the unlocked merge levels and one hold
// button that buys a spark of the chosen level, or merges into it once ten of the level below are ready.
class ComfortAddBallView final : public Platform::Component {
public:
    // The button of a merge level as the running game and the field give it now.
    struct ButtonLook {
        std::string Label;
        bool Interactable = false;
    };
    static ButtonLook ButtonLookOf(int mergeLevel);
    // The choices of the selector: every unlocked merge level, or only the first without a running game.
    static int NumChoices();

    // Builds the control in a block of the given size and centre under parent.
    static ComfortAddBallView& Create(Platform::GameObject& parent, Platform::Vec2 size, Platform::Vec2 position);

    // The selector chose a level.
    void OnCycleControl(int mergeLevel);
    // A press, and every repeat while held.
    void OnAddBallButton();

    int MergeLevel() const { return _mergeLevel; }
    Platform::Ui::Label* Body() const;
    Platform::Ui::Label* PriceText() const;
    LongPressButton* AddBallButton() const;
    CycleControlComponent* Selector() const;
    Platform::Ui::Slider* MergeBar() const;
    Platform::GameObject* ImageParent() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct SceneRefs {
        Platform::Ui::Label* body = nullptr;
        CycleControlComponent* cycleControl = nullptr;
        LongPressButton* addBallButton = nullptr;
        Platform::Ui::Slider* mergeBallsSlider = nullptr;
        Platform::Ui::Image* fillSlider = nullptr;
        Platform::GameObject* imageParent = nullptr;
        Platform::Ui::Label* priceText = nullptr;
    };
    void SetSceneRefs(const SceneRefs& refs);

    void UpdateButton(int mergeLevel);
    void UpdateImage(int mergeLevel, bool force);
    void SetupSelector();
    void SetBody();
    void OnMoneyChanged(double money, bool skipAudio);
    void OnMergingBallStatus(int level, bool isMerging);
    void OnActiveSparkThemeChanged();
    void OnGameStateSwitched();
    void OnAscended(int levelBefore);
    // Back to the first merge level, with the selector and the button of the running game.
    void ResetToFirstLevel();
    void PlayMergeAnimation();
    Platform::Routine DelayedReset();

    Platform::Ref<Platform::Ui::Label> _body;
    Platform::Ref<CycleControlComponent> _cycleControl;
    Platform::Ref<LongPressButton> _addBallButton;
    Platform::Ref<Platform::Ui::Slider> _mergeBallsSlider;
    Platform::Ref<Platform::Ui::Image> _fillSlider;
    Platform::Ref<Platform::GameObject> _imageParent;
    Platform::Ref<Platform::Ui::Label> _priceText;
    int _mergeLevel = 0;
    // The spark theme and level the picture shows; -1 before the first picture.
    std::string _currentSparkThemeId;
    int _shownLevel = -1;
    // The button has been computed once.
    bool _isInitialized = false;
    // Money changes of one frame recompute the button once, in Update.
    bool _buttonDirty = false;
    uint64_t _intervalListener = 0;
    Platform::Tween _fillTween;
    Platform::Tween _barTween;
};

} // namespace UI::Comfort
