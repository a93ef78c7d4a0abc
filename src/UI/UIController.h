#pragma once

#include "Game/Audio/UIAudioClipType.h"
#include "Game/PresentationPort.h"
#include "Game/WorldPoint.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "UI/GenericPopupV2/GenericPopupData.h"

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Game {
class FieldPreviewController;
class Reward;
struct OfflineGains;
} // namespace Game
namespace Game::Collectibles {
class LevelThemeModel;
class SparkTheme;
class TrailTheme;
} // namespace Game::Collectibles
namespace Game::Skills {
struct AvailableSkillPick;
}
namespace Game::Persistence::Statistics {
class GameStatistics;
class MetaStatistics;
} // namespace Game::Persistence::Statistics
namespace Model::EventGameStates {
class EventState;
}
namespace Platform {
class AppHost;
class GameObject;
} // namespace Platform
namespace Platform::Ui {
class HoldDownButton;
class Image;
class RawImage;
class RectTransform;
class Toggle;
struct PointerData;
} // namespace Platform::Ui

namespace UI {

class Banderole;
class IBackButtonStackObject;
class LoadingSpinnerPopup;
class SpeedupButton;
class HighlightButton;
namespace OfflineProgress {
class OfflineProgressView;
}
namespace RewardCeremony {
class RewardCeremonyView;
}
namespace GenericPopupV2 {
class GenericPopupView;
}
namespace Colored {
class ColoredElementsController;
}

// The screen manager of the main scene: the back-button stack of open popups and the back key, the queue of
// generic popups (first in, first out, one shown at a time), reward ceremonies, the loading spinner, the pointers
// held on the field that switch the speed-up, and the HUD points where flying rewards land. Every screen reaches
// the popups through Instance; the rules reach the few operations they call through the presentation port it
// implements. The operations other screens open are virtual so that tests of those screens can record them.
class UIController : public Platform::Component, public Game::PresentationPort {
public:
    // The running controller. Without a main screen it is a controller with no screen: popups are logged, a reward
    // ceremony applies its rewards at once and offline gains are collected at once.
    static UIController* Instance;
    // True while no main screen (and no stand-in of a test) has taken the place of the screenless controller.
    static bool IsScreenless();

    static constexpr Platform::ColorF NimbraControlsColor{0.2039216f, 0.5245097f, 0.52941173f, 1.0f};
    static constexpr float DefaultSpeedUpButtonThresholdAspectRatio = 0.69f;
    // The loading indicator turns this many degrees per second, clockwise.
    static constexpr float LoadingIndicatorDegreesPerSecond = 61.0f;

    // The current colour theme's text colours.
    static Platform::ColorF TextNormalColor();
    static Platform::ColorF TextHighlightColor();

    UIController();
    ~UIController() override;

    void SetTabBalls() override;
    void ShowResetCeremony(int numAscensions, const Game::Persistence::Statistics::GameStatistics& gameStatistics,
                           const Game::Persistence::Statistics::MetaStatistics& metaStatistics) override;
    // Flies a locked icon from the field point to the screen's middle; a tap on the resulting floater (while no
    // reward ceremony is open) runs doneCallback and opens the ceremony that applies the reward.
    void ShowGiftObstacleReward(Game::WorldPoint position, std::shared_ptr<Game::Reward> reward,
                                std::function<void()> doneCallback) override;
    // Shows the reward ceremony, which applies each reward as its icon lands; callback runs when it closes. An empty
    // product id means the rewards were not bought. A call while a ceremony runs is shown after it, whole.
    void ShowRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                            const std::string& iapProductId) override;
    void ShowRewardCeremony(std::vector<std::shared_ptr<Game::Reward>> rewards, std::function<void()> callback,
                            const std::string& iapProductId);
    // Shows the ceremony now when none runs, else keeps the reward (only the reward) for after it.
    void EnqueueRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                               const std::string& iapProductId);
    virtual bool HasRewardCeremony() const;
    // The ceremony on screen; null while none shows (and always without a main screen).
    RewardCeremony::RewardCeremonyView* RewardCeremonyView() const;
    void ShowBanderole(const std::string& term, const std::string& subterm) override;
    void ShowBanderoleExplicitly(const std::string& text, const std::string& subtext) override;
    // Through the bottom menu of the main screen; nothing without one.
    void HighlightPathToChapters() override;
    // Through the floaters controller of the main screen; nothing without one.
    void AddFloater(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                    std::function<bool()> onTap) override;
    void PlayTutorialHighlight(Game::TutorialHighlight highlight) override;
    void StopTutorialHighlight(Game::TutorialHighlight highlight) override;
    bool IsTutorialHighlightVisible(Game::TutorialHighlight highlight) const override;
    bool HasTutorialHighlight(Game::TutorialHighlight highlight) const override;
    void RequestReviewFlow(std::function<void(const std::string& error)> answered) override;
    void LaunchReviewFlow(std::function<void(const std::string& error)> launched) override;
    bool OpenStorePage(const std::string& url) override;
    void OpenSoulballsPopup() override { ShowSoulballsPopup(); }
    void OpenIapShop() override { ShowIapShop(); }
    void ShowAdThanks() override;
    void AddFloaterWithRemoval(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                               std::function<bool()> onTap, std::function<void()> onRemoved) override;
    void AddTextFloater(Game::FloaterType floaterType, std::string_view titleTerm,
                        std::function<bool()> onTap) override;
    void ShowNotEnoughPrismsPopup() override;
    void ShowEventDetailsPopup(Model::EventGameStates::EventState* eventState) override;
    void HideEventsPopup() override;
    void HideEventDetailsPopup() override;
    // The events popup on its overview, on the joined event, or on the overview with its help open.
    virtual void ShowEventsPopupOverview();
    virtual void ShowEventsPopupCurrentEvent();
    virtual void ShowEventsHelpPopup();
    // The event transition over the whole screen; false without a main screen.
    bool PlayEventTransition(int transitionType, Model::EventGameStates::EventState* from,
                             Model::EventGameStates::EventState* to, std::function<void()> start,
                             std::function<void()> middle, std::function<void()> end) override;
    void ShowBoostItems() override;
    void ShowChangelog() override;
    void ShowCollectionLevelThemes() override;
    void ShowCollectionSparkThemes() override;
    void ShowCollectionTrailThemes() override;
    void HideCollectionsPopup();
    // The live previews of a theme (a new popup each opening) and their closing.
    virtual void ShowLevelThemePreviewPopup(const Game::Collectibles::LevelThemeModel& levelThemeModel,
                                            const std::string& id, bool isUnlocked);
    virtual void ShowSparkThemePreviewPopup(const Game::Collectibles::SparkTheme& sparkTheme);
    virtual void ShowTrailThemePreviewPopup(const Game::Collectibles::TrailTheme& trailTheme);
    void HideLevelThemePreviewPopup();
    void HideSparkStylePreviewPopup();
    // Makes the field of a theme preview, a field of its own beside the game's; the root that builds the screen
    // says how. Null when it gave no way.
    std::function<Game::FieldPreviewController*()> FieldPreviewFactory;
    Game::FieldPreviewController* MakeFieldPreview() const;
    // The marketplace on its shop tab, or on its enhancements tab (ShowBoostItems: its boost-items tab).
    virtual void ShowIapShop();
    void ShowPermanentUpgrades() override;
    virtual void ShowSoulballsPopup();
    // The progress popup on its chapters tab (the restart tab in a live event).
    virtual void ShowChapters();
    // The progress popup on its daily perks tab.
    virtual void ShowDailyPerksPopup();
    // The options popup (a new one each time) and its closing.
    virtual void ShowMorePopup();
    virtual void HideMorePopup();
    // The options with the language picker open: the picker's language switch ends here.
    virtual void ShowMorePopupWithLanguageOverlay();
    // The skills popup on a merge level's active skills, or on the collection (an open one is reused).
    virtual void ShowSkillsPopupActiveSkills(int ballLevel);
    virtual void ShowSkillsPopupCollection();
    void HideSkillsPopup();
    // The skill pick popup for a pending pick; nothing while one is open.
    virtual void ShowPickSkillPopup(int ballMergeLevel, const Game::Skills::AvailableSkillPick& availableSkillPick);
    void HidePickSkillPopup();
    // Through the bottom menu of the main screen; nothing without one.
    void HighlightPathToSkills() override;
    void StopHighlightingPathToSkills() override;
    // Without a popup layer the video counts as watched and the thank-you screen as tapped, at once.
    void ShowAdVideo(const std::string& placement, int seconds, std::function<void(bool watched)> closed) override;
    void ShowAdReplacement(std::function<void()> done) override;
    void HideAdReplacement();
    void ShowAchievementsOverlay(std::vector<Game::AchievementOverlayRow> rows, bool signedIn) override;
    void ShowStoreDialog(const std::string& productTitle, const std::string& priceText,
                         std::function<void(bool confirmed)> answered) override;
    void ShowPurchaseErrorPopup(const std::string& body, const std::string& supportInfo) override;
    void ShowRewardCeremonyOf(std::vector<std::shared_ptr<Game::Reward>> rewards,
                              const std::string& iapProductId) override;
    // Ends the held speed-up and forgets pressed touch points.
    void OnSuspend() override;
    // Queues a generic popup described by its title, texts and buttons.
    void ShowGenericPopup(Game::GenericPopupContent content) override;
    // Opens the offline-progress view with gains the offline calculation returned for the running game state, which
    // the view books into that state at once.
    void ShowOfflineProgress(std::shared_ptr<Game::OfflineGains> gains) override;
    bool IsOfflineProgressShowing() const override { return IsOfflineProgressViewVisible(); }

    // Generic popups.
    // A new, empty record; chain its builder calls and end with Show.
    GenericPopupV2::GenericPopupData GenericPopup() const { return {}; }
    void AddGenericPopupToStack(std::shared_ptr<const GenericPopupV2::GenericPopupData> data);
    // Shows the head of the queue (again, when it shows already); false when the queue is empty.
    bool CheckGenericPopupDataStack();
    // The generic popup view closed: the next queued popup, if any, shows at once.
    void OnGenericPopupClosed();
    std::size_t QueuedGenericPopupCount() const { return _genericPopupDataQueue.size(); }

    // Back-button stack.
    void PushToBackButtonStack(IBackButtonStackObject& popup);
    void OnPopupClose(IBackButtonStackObject& popup);
    // The back key: closes the generic popup, else the topmost popup unless it blocks, else the app would go to
    // the background.
    void OnBackButton();
    // Entries of popups that still exist, top first.
    std::vector<IBackButtonStackObject*> BackButtonStack() const;

    // Loading spinner.
    void ShowLoadingSpinner(const std::string& titleTerm, const std::string& bodyTerm, bool showParticles);
    void SetLoadingSpinnerText(const std::string& term);
    void HideLoadingSpinner();

    // Field presses: the field speeds up while at least one pointer is held on the field or the speed-up button.
    void OnFieldPointerDown(const Platform::Ui::PointerData& data);
    void OnFieldPointerUp(const Platform::Ui::PointerData& data);
    void CheckForSpeedup();
    const std::vector<int>& DownPointerIds() const { return _downPointerIds; }

    // Shows the separate speed-up button exactly on screens narrower than the threshold.
    void EvaluateScreenSize(Platform::Vec2 screenSize);
    bool IsOfflineProgressViewVisible() const;

    // Landing points of flying rewards, in world (canvas) units.
    Platform::Vec2 GetVaultTabTargetPosition() const;
    Platform::Vec2 GetBoostsTabTargetPosition() const;
    Platform::Vec2 GetMoneyTextTargetPosition() const;
    Platform::Vec2 GetPremiumTextTargetPosition() const;
    static Platform::Vec2 GetRectTransformCenterPosition(const Platform::Ui::RectTransform* rect,
                                                         Platform::Vec2 offset);

    // The widget the field camera's picture is shown on; null without a main screen.
    Platform::Ui::RawImage* FieldImage() const override;
    GenericPopupV2::GenericPopupView* GenericPopupView() const;
    LoadingSpinnerPopup* LoadingSpinner() const;
    OfflineProgress::OfflineProgressView* OfflineProgressView() const;
    Platform::GameObject* PopupsParent() const;
    // Where rewarded videos and their stand-in play: above every popup, message and view.
    Platform::GameObject* VideosParent() const;
    Platform::Ui::Image* LoadingIndicator() const;

    // Scene references, set by the screen that builds the controller.
    struct SceneRefs {
        Platform::GameObject* popupsParent = nullptr;
        Platform::GameObject* videosParent = nullptr;
        GenericPopupV2::GenericPopupView* genericPopup = nullptr;
        LoadingSpinnerPopup* loadingSpinner = nullptr;
        Platform::Ui::RawImage* fieldImage = nullptr;
        Platform::Ui::HoldDownButton* fieldHoldDown = nullptr;
        Platform::Ui::HoldDownButton* buttonHoldDown = nullptr;
        Platform::GameObject* giftFloaterParent = nullptr;
        Platform::Ui::Image* loadingIndicator = nullptr;
        Colored::ColoredElementsController* coloredElementsController = nullptr;
        OfflineProgress::OfflineProgressView* offlineProgressView = nullptr;
        SpeedupButton* speedupButton = nullptr;
        Banderole* banderole = nullptr;
    };
    void SetSceneRefs(const SceneRefs& refs);
    // The bottom menu's tab toggles; index 0 is the sparks tab.
    void SetTabToggles(std::vector<Platform::Ui::Toggle*> toggles);
    // Where each tutorial highlight goes: the button's object, or null while the screen has none.
    void SetTutorialTargets(std::function<Platform::GameObject*(Game::TutorialHighlight)> targets) {
        _tutorialTargets = std::move(targets);
    }
    HighlightButton* TutorialPulse(Game::TutorialHighlight highlight) const;
    void SetLandingTargets(Platform::Ui::RectTransform* vaultTab, Platform::Ui::RectTransform* boostsTab,
                           Platform::Ui::RectTransform* moneyText, Platform::Ui::RectTransform* premiumText);
    // The screen size in pixels the first frame decides by, instead of the display's.
    void SetScreenSize(Platform::Vec2 pixels) {
        _screenSize = pixels;
        _screenSizeGiven = true;
    }
    float SpeedUpButtonThresholdAspectRatio = DefaultSpeedUpButtonThresholdAspectRatio;

    // Lets the app host's back key (Escape on the desktop) reach whichever controller is running.
    static void ConnectBackKey(Platform::AppHost& host);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    struct BackButtonEntry {
        IBackButtonStackObject* popup = nullptr;
        // The popup's lifetime when it is a scene component; an entry without one lives as long as it is pushed.
        Platform::Ref<Platform::Component> life;
        bool IsAlive() const { return life.Raw() == nullptr || life.IsAlive(); }
    };

    Platform::Routine FirstFrame();
    void StartLoadingIndicator();
    void PurgeBackButtonStack();
    void PlayUiSound(Game::Audio::UIAudioClipType clipType) const;
    // One ceremony's rewards waiting for the one on screen to end.
    struct PendingCeremony {
        std::vector<std::shared_ptr<Game::Reward>> rewards;
        std::function<void()> callback;
        std::string iapProductId;
    };

    void RewardCeremonyDone(std::function<void()> callback);
    void ShowNextRewardCeremony();
    // The world point of a field position, through the field image the field is shown on.
    Platform::Vec2 FieldToWorld(Game::WorldPoint position) const;
    void SendAppToBackground() const;

    Platform::Ref<Platform::GameObject> _popupsParent;
    Platform::Ref<Platform::GameObject> _videosParent;
    Platform::Ref<GenericPopupV2::GenericPopupView> _genericPopup;
    Platform::Ref<LoadingSpinnerPopup> _loadingSpinner;
    Platform::Ref<Platform::Ui::RawImage> _fieldImage;
    Platform::Ref<Platform::Ui::HoldDownButton> _fieldHoldDown;
    Platform::Ref<Platform::Ui::HoldDownButton> _buttonHoldDown;
    Platform::Ref<Platform::GameObject> _giftFloaterParent;
    Platform::Ref<Platform::Ui::Image> _loadingIndicator;
    Platform::Ref<Colored::ColoredElementsController> _coloredElementsController;
    Platform::Ref<OfflineProgress::OfflineProgressView> _offlineProgressView;
    Platform::Ref<SpeedupButton> _speedupButton;
    std::function<Platform::GameObject*(Game::TutorialHighlight)> _tutorialTargets;
    std::array<Platform::Ref<HighlightButton>, 4> _tutorialPulses;
    Platform::Ref<Banderole> _banderole;
    Platform::Ref<RewardCeremony::RewardCeremonyView> _rewardCeremonyView;
    std::vector<Platform::Ref<Platform::Ui::Toggle>> _toggles;
    Platform::Ref<Platform::Ui::RectTransform> _vaultButton;
    Platform::Ref<Platform::Ui::RectTransform> _boostTabButtonTransform;
    Platform::Ref<Platform::Ui::RectTransform> _topPanelMoneyText;
    Platform::Ref<Platform::Ui::RectTransform> _topPanelPremiumText;
    Platform::Vec2 _screenSize{1080.0f, 1920.0f};
    bool _screenSizeGiven = false;

    std::vector<int> _downPointerIds;
    std::vector<BackButtonEntry> _backButtonStack; // the top is the last entry
    std::deque<PendingCeremony> _rewardQueue;
    std::vector<std::shared_ptr<const GenericPopupV2::GenericPopupData>> _genericPopupDataQueue;
    // While the news of an update is read, no queued popup comes up over it.
    bool _genericPopupsHeld = false;
    bool IsGenericPopupShowing() const;
    // The screenless controller's ceremony, which applies its rewards at once.
    bool _rewardCeremonyRunning = false;
};

} // namespace UI
