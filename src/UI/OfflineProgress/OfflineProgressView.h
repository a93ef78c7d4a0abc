#pragma once

#include "Game/Events/EventStateVisualModel.h"
#include "Game/OfflineController.h"
#include "Game/OfflineGains.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Tween/Tween.h"

#include <memory>
#include <string>
#include <vector>

namespace Game {
class GameState;
class Reward;
} // namespace Game
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class CanvasGroup;
class Label;
class UiParticleSystem;
} // namespace Platform::Ui

namespace UI {
class AdButton;
}

namespace UI::OfflineProgress {

class OfflineProgressExpiredBoostView;
class OfflineProgressLongTimeAwayOverlay;

// The welcome-back screen, resident in the main scene and shown by activating it: how long the player was away,
// the money the sparks earned (counting up), the levels, the boosts that ran out, the mystery items and the
// present after a long absence. The gains and the present are booked into the game state they were computed for
// the moment they are shown, so a closed app loses nothing; collecting only closes the screen, and a watched video
// books the money a second time into the same states.
class OfflineProgressView final : public Platform::Component {
public:
    // Fade of one block, step between blocks, delay of the first block (seconds).
    static constexpr float duration = 0.15f;
    static constexpr float delay = 0.15f;
    static constexpr float baseDelay = 0.2f;
    static constexpr float CountUpSeconds = 2.0f;
    static constexpr float DoublingSeconds = 1.3f;
    // How long the end of a video waits for its reward before the screen closes undoubled.
    static constexpr double SuccessGraceSeconds = 2.0;

    // The hidden screen stretched over parent.
    static OfflineProgressView& Create(Platform::GameObject& parent);

    // Shows the gains of the running game state and books them into it; while the screen is up, further gains are
    // booked into their own state and added to the held sum without changing the texts.
    void Show(std::shared_ptr<Game::OfflineGains> gains);
    // Closes the screen; the gains were booked when shown. Does nothing unless the screen is up.
    void Hide();
    void OnDoubleGainsSuccess();
    void OnDoubleGainsFailure(const std::string& reason);
    void OnDoubleGainsAllDone();

    // The gains on screen (their sum after further showings); null while hidden.
    const std::shared_ptr<Game::OfflineGains>& Gains() const { return _gains; }
    bool IsDoubling() const { return _isDoubling; }
    const std::vector<Platform::Ref<Platform::Ui::CanvasGroup>>& CanvasGroups() const { return _canvasGroups; }
    Platform::Ui::Label* WelcomeMessage() const;
    Platform::Ui::Label* MoneyText() const;
    Platform::Ui::Label* SubtitleText() const;
    Platform::Ui::Label* BoostTitle() const;
    Platform::Ui::Label* GiftRewardsText() const;
    Platform::GameObject* ExpiredBoostViewsParent() const;
    std::vector<OfflineProgressExpiredBoostView*> ExpiredBoostViews() const;
    Platform::Ui::Button* CollectButton() const;
    AdButton* DoubleButton() const;
    Platform::Ui::CanvasGroup* DefaultButtons() const;
    Platform::Ui::CanvasGroup* AdsFreeBundleButtons() const;
    Platform::Ui::Button* CollectWithAdsFreeBundleButton() const;
    Platform::Ui::Label* AdsFreeBundleText() const;
    OfflineProgressLongTimeAwayOverlay* LongTimeAwayOverlay() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine FadeIn();
    Platform::Routine WaitForAdSuccess();
    void Book(const std::shared_ptr<Game::OfflineGains>& gains);
    void BookDoubling();
    void StartDoubling();
    void SetMoneyText(double value);
    void BuildBoostRows(const std::vector<Game::OfflineGains::BoostExpiration>& rows);

    std::vector<Platform::Ref<Platform::Ui::CanvasGroup>> _canvasGroups;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<Platform::Ui::Label> _welcomeMessage;
    Platform::Ref<Platform::Ui::Label> _moneyTitle;
    Platform::Ref<Platform::Ui::Label> _money;
    Platform::Ref<Platform::Ui::Label> _subtitle;
    Platform::Ref<Platform::Ui::Label> _boostTitle;
    Platform::Ref<Platform::GameObject> _boostsBlock;
    Platform::Ref<Platform::GameObject> _expiredBoostViewsParent;
    Platform::Ref<Platform::Ui::Label> _giftRewardsText;
    Platform::Ref<Platform::Ui::Button> _collectButton;
    Platform::Ref<Platform::Ui::Label> _collectButtonText;
    Platform::Ref<AdButton> _adButton;
    Platform::Ref<Platform::Ui::Label> _adButtonText;
    Platform::Ref<Platform::Ui::CanvasGroup> _defaultButtonsCanvasGroup;
    Platform::Ref<OfflineProgressLongTimeAwayOverlay> _longTimeAwayOverlay;
    Platform::Ref<Platform::Ui::CanvasGroup> _adsFreeBundleActiveCanvasGroup;
    Platform::Ref<Platform::Ui::Button> _collectWithAdsFreeBundleButton;
    Platform::Ref<Platform::Ui::Label> _collectWithAdsFreeBundleButtonText;
    Platform::Ref<Platform::Ui::Label> _adsFreeBundleActiveText;
    std::vector<Platform::Ref<OfflineProgressExpiredBoostView>> _expiredBoostViews;
    std::shared_ptr<Game::OfflineGains> _gains;
    bool _adError = false;

    std::vector<Game::Events::EventStateVisualModel> _visualModels;
    // The bookings of this showing, which a watched video books once more.
    std::vector<Game::OfflineController::Booking> _bookings;
    Platform::Tween _countUp;
    Platform::RoutineHandle _graceRoutine;
    uint64_t _collectListener = 0;
    uint64_t _adsFreeCollectListener = 0;
    bool _adSucceeded = false;
    bool _waitingForAdSuccess = false;
    bool _isDoubling = false;
};

} // namespace UI::OfflineProgress
