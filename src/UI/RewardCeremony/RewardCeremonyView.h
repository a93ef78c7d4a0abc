#pragma once

#include "Game/Audio/RewardAudioSet.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/PointerHandler.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game {
class GameState;
class Reward;
} // namespace Game
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class CanvasGroup;
class Image;
class Label;
class UiParticleSystem;
} // namespace Platform::Ui

namespace UI {
class RewardIcon;
class UIController;
} // namespace UI

namespace UI::RewardCeremony {

// The full-screen ceremony that hands rewards over: an ordinary present opens after a 1.75 s hold, purchases and
// daily rewards open at once, and a tap then flies every icon to its HUD point, where its reward is applied.
// Until then the rewards wait in the running game's saved uncollected rewards, so a closed app loses none.
class RewardCeremonyView final : public Platform::Component, public Platform::Ui::PointerHandler {
public:
    // Seconds of holding that open the present.
    static constexpr double DURATION = 1.75;
    static constexpr float FlightSeconds = 1.25f;
    static constexpr float RevealDelaySeconds = 0.5f;
    static constexpr float RevealStepSeconds = 0.1f;
    static constexpr float IconSize = 220.0f;

    // A product of the built-in shop catalogue, as the call to action names it.
    struct CatalogueProduct {
        std::string Title;
        std::string Description;
    };
    // A test's stand-in for the shop catalogue; unset, products are looked up in the store's catalogue, else the
    // built-in one.
    static inline std::function<std::optional<CatalogueProduct>(std::string_view productId)> FindCatalogueProduct;
    static std::optional<CatalogueProduct> LookUpProduct(std::string_view productId);

    // A hidden ceremony stretched over parent, under `ui` for its landing points.
    static RewardCeremonyView& Create(Platform::GameObject& parent, UIController& ui);

    // Starts a ceremony; an empty product id means the rewards were not bought. callback runs once, after the
    // last reward was applied (and, for a purchase, saved).
    void Play(std::vector<std::shared_ptr<Game::Reward>> rewards, std::string iapProductId,
              std::function<void()> callback);

    // The call to action once the present is open.
    // Every reward is a free gift of the operators.
    static bool IsGift(const std::vector<std::shared_ptr<Game::Reward>>& rewards);
    static std::string CtaText(const std::vector<std::shared_ptr<Game::Reward>>& rewards,
                               const std::string& iapProductId, bool isIapReward);

    bool TakesPress() const override { return true; }
    void OnPointerDown(const Platform::Ui::PointerData& data) override;
    void OnPointerUp(const Platform::Ui::PointerData& data) override;

    bool IsUnlocked() const { return _isUnlocked; }
    bool IsPlayingRewardReveal() const { return _isPlayingRewardReveal; }
    bool IsHolding() const { return IsRoutineRunning(_holdRoutine); }
    const std::vector<Platform::Ref<RewardIcon>>& RewardIcons() const { return _rewardIcons; }
    Platform::Ui::Image* LockedRewardIcon() const;
    Platform::Ui::Image* Flasher() const;
    Platform::Ui::Image* Background() const;
    Platform::Ui::Label* TitleText() const;
    Platform::Ui::Label* CtaLabel() const;

protected:
    void OnDestroy() override;

private:
    Platform::Routine Hold();
    Platform::Routine PlayUnlock(bool playUnlockAudioClip);
    void PlayRewardReveal();
    void SetStuffsActive(bool active);
    void CancelHold();
    void Land(std::size_t k);
    // Keeps a reward in the running game's saved pending list until its icon lands.
    void Park(std::size_t k);
    void Unpark(const Game::Reward& reward);

    Platform::Ref<UIController> _ui;
    Platform::Ref<Platform::Ui::CanvasGroup> _canvasGroup;
    Platform::Ref<Platform::Ui::Image> _background;
    Platform::Ref<Platform::Ui::Image> _rewardIconParent;
    Platform::Ref<Platform::Ui::Image> _lockedRewardIcon;
    Platform::Ref<Platform::Ui::Image> _flasher;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<Platform::Ui::UiParticleSystem> _secondParticleSystem;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _ctaText;

    std::vector<std::shared_ptr<Game::Reward>> _rewards;
    std::vector<Platform::Ref<RewardIcon>> _rewardIcons;
    // The game state each reward was parked in (null when it was not parked by this view).
    std::vector<std::weak_ptr<Game::GameState>> _parkedIn;
    bool _isPointerDown = false;
    bool _isPlayingRewardReveal = false;
    bool _isUnlocked = false;
    bool _isIapReward = false;
    bool _isDailyReward = false;
    Platform::RoutineHandle _holdRoutine;
    double _pointerDownTime = 0.0;
    std::string _iapProductId;
    std::function<void()> _callback;
    std::size_t _landed = 0;
    Game::Audio::RewardAudioSet _rewardAudioSet;
};

} // namespace UI::RewardCeremony
