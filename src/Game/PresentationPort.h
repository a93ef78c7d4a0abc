#pragma once

#include "Game/FloaterType.h"
#include "Game/GenericPopupContent.h"
#include "Game/WorldPoint.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Persistence::Statistics {
class GameStatistics;
class MetaStatistics;
} // namespace Game::Persistence::Statistics
namespace Platform::Ui {
class RawImage;
}
namespace Model::EventGameStates {
class EventState;
}

namespace Game {

class Reward;
struct OfflineGains;

// The buttons the tutorial points at.
enum class TutorialHighlight : int { Collect, Speedup, AddBall, Merge };

// One achievement as the game services' overlay lists it: its name's term and the steps counted of its total.
struct AchievementOverlayRow {
    std::string NameTerm;
    int Steps = 0;
    int MaxSteps = 1;
};

// What the rules ask of the screens: the popups, ceremonies, floaters and views that a rule opens itself. The UI
// controller of the main screen implements it and the app installs it; tests install a recording one. While
// Instance is null the rules show nothing and go on.
class PresentationPort {
public:
    virtual ~PresentationPort() = default;

    static PresentationPort* Instance;

    // Puts the bottom menu on its sparks tab.
    virtual void SetTabBalls() = 0;
    // Does nothing while a reset ceremony is shown.
    virtual void ShowResetCeremony(int numAscensions, const Persistence::Statistics::GameStatistics& gameStatistics,
                                   const Persistence::Statistics::MetaStatistics& metaStatistics) = 0;
    // Flies a locked icon from the field point to the screen's middle; a tap on the resulting floater (while no
    // reward ceremony is open) runs doneCallback and opens the ceremony that applies the reward.
    virtual void ShowGiftObstacleReward(WorldPoint position, std::shared_ptr<Reward> reward,
                                        std::function<void()> doneCallback) = 0;
    // A floater in the floater row; a tap runs onTap, which answers whether the floater goes.
    virtual void AddFloater(FloaterType floaterType, std::shared_ptr<Reward> reward, std::function<bool()> onTap) = 0;
    // A floater as AddFloater adds it; onRemoved runs when it goes without a tap (a state switch, an ascension,
    // ad offers switched off).
    virtual void AddFloaterWithRemoval(FloaterType floaterType, std::shared_ptr<Reward> reward,
                                       std::function<bool()> onTap, std::function<void()> onRemoved) {
        (void)onRemoved;
        AddFloater(floaterType, std::move(reward), std::move(onTap));
    }
    // A floater that shows a term's text instead of a reward (an app update, a technical notice).
    virtual void AddTextFloater(FloaterType floaterType, std::string_view titleTerm, std::function<bool()> onTap) = 0;
    // The short banner over the screen: a title term and an optional subtitle term (empty for none).
    virtual void ShowBanderole(const std::string& term, const std::string& subterm) = 0;
    virtual void ShowNotEnoughPrismsPopup() = 0;
    virtual void ShowCollectionLevelThemes() = 0;
    virtual void ShowCollectionSparkThemes() = 0;
    virtual void ShowCollectionTrailThemes() = 0;
    // Queues a generic popup described by its title, texts and buttons.
    virtual void ShowGenericPopup(GenericPopupContent content) = 0;
    // Opens the offline-progress view with gains the offline calculation returned for the running game state.
    virtual void ShowOfflineProgress(std::shared_ptr<OfflineGains> gains) = 0;
    // The offline view is on screen (its close hands over what waits beneath it).
    virtual bool IsOfflineProgressShowing() const { return false; }
    // The app goes to the background: the held speed-up ends and pressed touch points are forgotten.
    virtual void OnSuspend() = 0;
    // The widget the field camera's picture is shown on; null without a main screen.
    virtual Platform::Ui::RawImage* FieldImage() const = 0;
    // The reward ceremony, which applies the reward as its icon lands; callback runs when it closes. An empty
    // product id means the reward was not bought.
    virtual void ShowRewardCeremony(std::shared_ptr<Reward> reward, std::function<void()> callback,
                                    const std::string& iapProductId) = 0;
    // The banner across the screen, with a finished text and an optional second line.
    virtual void ShowBanderoleExplicitly(const std::string& text, const std::string& subtext) = 0;
    // The bottom menu points the player to the vault's chapters tile.
    virtual void HighlightPathToChapters() = 0;
    // The pulses that lead the player to the skills screen start (not in a live event), or stop.
    virtual void HighlightPathToSkills() = 0;
    virtual void StopHighlightingPathToSkills() = 0;
    // The ad network's full-screen video: a countdown of `seconds`, then the close button pays; closed(watched)
    // runs once when the player closes it, watched telling whether the countdown had run out.
    virtual void ShowAdVideo(const std::string& placement, int seconds, std::function<void(bool watched)> closed) = 0;
    // The game's own thank-you screen shown in place of a video; done runs once, at the tap that closes it.
    virtual void ShowAdReplacement(std::function<void()> done) = 0;
    // The store's confirmation dialog for a payment: answered(true) at Buy, answered(false) when it closes otherwise.
    // The game services' achievements overlay: one row per achievement, in order; signedIn false shows the
    // sign-in notice instead of the rows.
    virtual void ShowAchievementsOverlay(std::vector<AchievementOverlayRow> rows, bool signedIn) = 0;
    virtual void ShowStoreDialog(const std::string& productTitle, const std::string& priceText,
                                 std::function<void(bool confirmed)> answered) = 0;
    // A purchase went wrong: the error popup with the body as it stands and a button that writes to support with
    // supportInfo.
    virtual void ShowPurchaseErrorPopup(const std::string& body, const std::string& supportInfo) = 0;
    // One ceremony that hands over all the rewards of a purchase.
    // The tutorial's highlight on one of the main screen's buttons: Play starts its pulse, Stop ends it. Visible
    // tells whether the button is on the screen now; Exists whether the screen has it at all.
    virtual void PlayTutorialHighlight(TutorialHighlight highlight) { (void)highlight; }
    virtual void StopTutorialHighlight(TutorialHighlight highlight) { (void)highlight; }
    virtual bool IsTutorialHighlightVisible(TutorialHighlight highlight) const {
        (void)highlight;
        return false;
    }
    virtual bool HasTutorialHighlight(TutorialHighlight highlight) const {
        (void)highlight;
        return false;
    }
    // The platform's review prompt, asked for first (answered(error) with an empty error when it can be shown) and
    // launched later (launched(error) likewise); opens the store page on request.
    virtual void RequestReviewFlow(std::function<void(const std::string& error)> answered) { answered("Unavailable"); }
    virtual void LaunchReviewFlow(std::function<void(const std::string& error)> launched) { launched("Unavailable"); }
    // The thank-you banner after a watched video.
    virtual void ShowAdThanks() {}
    // The soul-spark popup and the shop, opened by a tutorial popup's button.
    virtual void OpenSoulballsPopup() {}
    virtual void OpenIapShop() {}
    // The changelog, the boost-item inventory and the permanent enhancements, opened by an update popup's button.
    virtual void ShowChangelog() {}
    virtual void ShowBoostItems() {}
    virtual void ShowPermanentUpgrades() {}
    // Opens the game's page in the store; false when it could not be opened.
    virtual bool OpenStorePage(const std::string& url) {
        (void)url;
        return false;
    }
    virtual void ShowRewardCeremonyOf(std::vector<std::shared_ptr<Reward>> rewards,
                                      const std::string& iapProductId) = 0;

    // Live events. The transition between two game states (null: the home game) by the switch's kind (0 start,
    // 1 switch, 2 finish): start runs at once, middle and end on later frames. False when no transition view
    // exists; the caller then runs the three steps itself.
    virtual bool PlayEventTransition(int /*transitionType*/, Model::EventGameStates::EventState* /*from*/,
                                     Model::EventGameStates::EventState* /*to*/, std::function<void()> /*start*/,
                                     std::function<void()> /*middle*/, std::function<void()> /*end*/) {
        return false;
    }
    // One details popup at a time; a null state only asks for a status pass.
    virtual void ShowEventDetailsPopup(Model::EventGameStates::EventState* /*eventState*/) {}
    virtual void HideEventsPopup() {}
    virtual void HideEventDetailsPopup() {}
};

} // namespace Game
