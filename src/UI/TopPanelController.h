#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"

#include <cstdint>
#include <limits>
#include <string>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Label;
class Slider;
} // namespace Platform::Ui
namespace Game {
class BoostController;
class GameState;
namespace Persistence {
class MetaState;
}
} // namespace Game

namespace UI {

// The HUD's top strip: money counting up to the running game state's money, premium, the collect button with the
// uncollected money or the auto-collect time, the level with its chapter and the level progress. It only shows
// state and forwards taps to the game state and the UI controller.
class TopPanelController : public Platform::Component {
public:
    static TopPanelController* Instance;

    // Seconds of a count-up; a big gain counts longer.
    static constexpr float CountUpSeconds = 0.8f;
    static constexpr float BigCountUpSeconds = 1.3f;
    static constexpr float AutoCollectRefreshSeconds = 0.2f;
    // The safe line shows this long, then fades out over SafeLineFadeSeconds.
    static constexpr float SafeLineShowSeconds = 3.0f;
    static constexpr float SafeLineFadeSeconds = 1.0f;

    // What the collect button shows for a game state; `refresh` tells that the text runs down with time.
    struct CollectLook {
        std::string text;
        bool interactable = true;
        bool refresh = false;
    };
    // Null boosts mean no auto-collect. `now` is the device second the remaining time is counted from.
    static CollectLook CollectButtonLook(const Game::GameState& state, const Game::BoostController* boosts,
                                         double amount, int64_t now);
    static std::string LevelText(int level);
    // Empty in an event and before the first ascension.
    static std::string LevelNameText(const Game::GameState& state);
    // The destroyed part of the level, 0 to 1.
    static float LevelProgress(const Game::GameState& state);
    // The safe's prisms, with the red full notice once the safe holds all it can.
    static std::string SafeLineText(const Game::Persistence::MetaState& meta);

    struct SceneRefs {
        Platform::Ui::Label* moneyText = nullptr;
        Platform::Ui::Label* premiumText = nullptr;
        // The short-lived line with the safe's prisms.
        Platform::Ui::Label* safeText = nullptr;
        Platform::Ui::Button* collectButton = nullptr;
        Platform::Ui::Label* collectButtonText = nullptr;
        Platform::Ui::Slider* levelProgress = nullptr;
        Platform::Ui::Label* levelText = nullptr;
        Platform::Ui::Label* levelNameText = nullptr;
        Platform::Ui::Button* shopButton = nullptr;
        // While this object is active the long money text breaks between mantissa and suffix.
        Platform::GameObject* switchEventsButton = nullptr;
    };

    // Builds the strip (1080 x 300) at the top of parent and puts the panel on it.
    static TopPanelController& Create(Platform::GameObject& parent);

    ~TopPanelController() override;

    void SetSceneRefs(const SceneRefs& refs);
    void SetIsAnimateCredits(bool isOn) { _isAnimateCredits = isOn; }

    Platform::Ui::Label* MoneyText() const;
    Platform::Ui::Label* PremiumText() const;
    Platform::Ui::Label* SafeText() const;
    Platform::Ui::Button* CollectButton() const;
    Platform::Ui::Label* CollectButtonText() const;
    Platform::Ui::Slider* LevelProgressSlider() const;
    Platform::Ui::Label* LevelTextLabel() const;
    Platform::Ui::Label* LevelNameTextLabel() const;
    Platform::Ui::Button* ShopButton() const;
    bool IsCountingUp() const;

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateMoney(bool force, bool skipAudio);
    void ShowMoney(double money);
    void UpdateCollectButton(double amount);
    void UpdateLevelText();
    void UpdateSlider();
    void UpdatePremium();
    void OnPlayerActionsChanged();
    void OnMoneyChanged(double money, bool skipAudio);
    void OnUncollectedMoneyChanged(double amount, bool skipAudio);
    void OnBoostsChanged();
    void OnLanguageChanged();
    void OnLevelStarted();
    void OnCollectClicked();
    void OnShopClicked();
    bool IsBigGain(double gain) const;
    void StopCountUp();

    Platform::Ref<Platform::Ui::Label> _moneyText;
    Platform::Ref<Platform::Ui::Label> _premiumText;
    Platform::Ref<Platform::Ui::Label> _safeText;
    Platform::Ref<Platform::Ui::Button> _collectButton;
    Platform::Ref<Platform::Ui::Label> _collectButtonText;
    Platform::Ref<Platform::Ui::Slider> _levelProgress;
    Platform::Ref<Platform::Ui::Label> _levelText;
    Platform::Ref<Platform::Ui::Label> _levelNameText;
    Platform::Ref<Platform::Ui::Button> _shopButton;
    Platform::Ref<Platform::GameObject> _switchEventsButton;

    float _moneyFontSizeOriginal = 0.0f;
    // The largest double until something is shown.
    double _lastMoney = std::numeric_limits<double>::max();
    double _targetMoney = 0.0;
    Platform::Tween _moneyTween;
    Platform::Tween _safeTotalPrismsTween;
    bool _hasMoneyTween = false;
    bool _isAnimateCredits = false;
    int64_t _premiumBefore = -1;
    // Money changes of one frame are drawn once, in Update; audio is skipped only when every change asked so.
    bool _moneyDirty = false;
    bool _moneyDirtySkipAudio = true;
    bool _isAutoCollectRefreshing = false;
    float _autoCollectRefreshIn = 0.0f;
};

} // namespace UI
