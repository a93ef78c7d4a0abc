/*
 * Replaces the UI controller's screen-opening calls with records a test can read, and leaves what
 * it does not override to the base class. Many overrides append their name to Calls, and several
 * also keep their arguments in a list of their own. Callbacks for gifts, floaters, ceremonies, ad
 * replacements and store dialogs wait there until the test runs them, while the review flow
 * answers at once from preset fields. Calls is not a full log: highlights, store pages, store
 * dialogs, purchase errors, purchase ceremonies, achievement overlays and ad replacements show up
 * only in their own members.
 */
#pragma once

#include "Game/OfflineGains.h"
#include "Game/Reward.h"
#include "Game/Skills/AvailableSkillPick.h"
#include "UI/UIController.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Fakes {

// A screenless UI controller whose operations for the rules (the presentation port) only record; gift rewards and
// floaters keep their callbacks for the test to "tap". Its popups, stack and scene references work as the real ones.
class FakeUIController final : public UI::UIController {
public:
    struct GiftShown {
        Game::WorldPoint Position;
        std::shared_ptr<Game::Reward> Reward;
        std::function<void()> Done;
    };

    // Names in call order. Arguments appear only for the two skill popups that take a ball level;
    // for other calls look in the matching list, where there is one.
    std::vector<std::string> Calls;
    std::vector<GiftShown> Gifts;
    std::vector<Game::GenericPopupContent> Popups;
    // Stays -1 until a reset ceremony is asked for, which keeps a reset with 0 ascensions apart
    // from none at all; each further call overwrites it.
    int ResetCeremonyAscensions = -1;
    std::vector<std::shared_ptr<Game::OfflineGains>> OfflineGainsShown;
    struct FloaterAdded {
        Game::FloaterType Type;
        std::shared_ptr<Game::Reward> Reward;
        std::function<bool()> OnTap;
        // Set by AddFloaterWithRemoval: what runs when the floater goes without a tap.
        std::function<void()> OnRemoved;
    };
    // Holds both kinds of floater. OnRemoved is empty for one added by AddFloater, and calling an
    // empty std::function throws, so check it first. Running a callback does not take its entry
    // out.
    std::vector<FloaterAdded> Floaters;
    // The tutorial highlights playing now, and the buttons that exist and are visible.
    std::set<Game::TutorialHighlight> HighlightsPlaying;
    // This set and HighlightsVisible are read separately: erasing a button here leaves
    // IsTutorialHighlightVisible true for it, so a test for a missing button changes both.
    std::set<Game::TutorialHighlight> HighlightsExisting{
        Game::TutorialHighlight::Collect, Game::TutorialHighlight::Speedup, Game::TutorialHighlight::AddBall,
        Game::TutorialHighlight::Merge};
    std::set<Game::TutorialHighlight> HighlightsVisible{
        Game::TutorialHighlight::Collect, Game::TutorialHighlight::Speedup, Game::TutorialHighlight::AddBall,
        Game::TutorialHighlight::Merge};
    // The review prompt's answers: empty for success, else the error's name.
    std::string ReviewRequestError;
    // Separate from the request's error, so a test can let the request succeed and only the launch
    // fail. Set it before the launch, which reads it at once.
    std::string ReviewLaunchError;
    bool StorePageOpens = true;
    std::vector<std::string> StorePagesOpened;
    struct CeremonyShown {
        std::shared_ptr<Game::Reward> Reward;
        std::function<void()> Callback;
    };
    std::vector<CeremonyShown> Ceremonies;
    // Filled by ShowBanderoleExplicitly with its text, while the terms of ShowBanderole go to
    // Banderoles.
    std::vector<std::string> Banners;
    struct TextFloaterAdded {
        Game::FloaterType Type;
        std::string Term;
        std::function<bool()> OnTap;
    };
    std::vector<TextFloaterAdded> TextFloaters;
    std::vector<std::string> Banderoles;
    // The thank-you screens shown in place of an ad, with their done actions (a "tap").
    std::vector<std::function<void()>> AdReplacements;
    struct StoreDialog {
        std::string Title;
        std::string Price;
        std::function<void(bool)> Answer;
    };
    std::vector<StoreDialog> StoreDialogs;
    struct AchievementOverlay {
        std::vector<Game::AchievementOverlayRow> Rows;
        bool SignedIn = false;
    };
    std::vector<AchievementOverlay> AchievementOverlays;
    std::vector<std::string> PurchaseErrors;
    // Only the latest call's info stays: after two errors PurchaseErrors has two bodies and this
    // the second one's info.
    std::string PurchaseErrorSupportInfo;
    // The product ids of the purchase ceremonies, whose rewards are applied at once as without a screen.
    std::vector<std::string> PurchaseCeremonies;

    // Whether a reward ceremony counts as open.
    bool CeremonyOpen = false;
    // ShowRewardCeremony adds to Ceremonies without touching CeremonyOpen, so a test that needs an
    // open ceremony sets the flag itself and clears it again.
    bool HasRewardCeremony() const override { return CeremonyOpen; }

    void SetTabBalls() override { Calls.push_back("SetTabBalls"); }
    void ShowAdReplacement(std::function<void()> done) override { AdReplacements.push_back(std::move(done)); }
    void ShowAchievementsOverlay(std::vector<Game::AchievementOverlayRow> rows, bool signedIn) override {
        AchievementOverlays.push_back({std::move(rows), signedIn});
    }
    void ShowStoreDialog(const std::string& title, const std::string& price,
                         std::function<void(bool)> answer) override {
        StoreDialogs.push_back({title, price, std::move(answer)});
    }
    void ShowPurchaseErrorPopup(const std::string& body, const std::string& supportInfo) override {
        PurchaseErrors.push_back(body);
        PurchaseErrorSupportInfo = supportInfo;
    }
    // The id is noted first, then the base class does its work. Without the class name in front,
    // the virtual call would come back to this override and never end.
    void ShowRewardCeremonyOf(std::vector<std::shared_ptr<Game::Reward>> rewards,
                              const std::string& iapProductId) override {
        PurchaseCeremonies.push_back(iapProductId);
        UI::UIController::ShowRewardCeremonyOf(std::move(rewards), iapProductId);
    }
    void ShowResetCeremony(int numAscensions, const Game::Persistence::Statistics::GameStatistics&,
                           const Game::Persistence::Statistics::MetaStatistics&) override {
        Calls.push_back("ShowResetCeremony");
        ResetCeremonyAscensions = numAscensions;
    }
    void ShowGiftObstacleReward(Game::WorldPoint position, std::shared_ptr<Game::Reward> reward,
                                std::function<void()> done) override {
        Calls.push_back("ShowGiftObstacleReward");
        Gifts.push_back({position, std::move(reward), std::move(done)});
    }
    void AddFloater(Game::FloaterType type, std::shared_ptr<Game::Reward> reward,
                    std::function<bool()> onTap) override {
        Calls.push_back("AddFloater");
        Floaters.push_back({type, std::move(reward), std::move(onTap), {}});
    }
    void AddFloaterWithRemoval(Game::FloaterType type, std::shared_ptr<Game::Reward> reward,
                               std::function<bool()> onTap, std::function<void()> onRemoved) override {
        // Logged under the same name as a plain floater, so Calls cannot tell the two apart.
        Calls.push_back("AddFloater");
        Floaters.push_back({type, std::move(reward), std::move(onTap), std::move(onRemoved)});
    }
    // A set keeps no count: a highlight started twice needs one stop, and stopping one that is not
    // playing does nothing. Neither call changes the existing or visible sets.
    void PlayTutorialHighlight(Game::TutorialHighlight highlight) override { HighlightsPlaying.insert(highlight); }
    void StopTutorialHighlight(Game::TutorialHighlight highlight) override { HighlightsPlaying.erase(highlight); }
    bool IsTutorialHighlightVisible(Game::TutorialHighlight highlight) const override {
        return HighlightsVisible.contains(highlight);
    }
    bool HasTutorialHighlight(Game::TutorialHighlight highlight) const override {
        return HighlightsExisting.contains(highlight);
    }
    // The callback runs before this returns but after the name is recorded, so if it launches the
    // review at once, Calls reads RequestReviewFlow, then LaunchReviewFlow.
    void RequestReviewFlow(std::function<void(const std::string&)> answered) override {
        Calls.push_back("RequestReviewFlow");
        answered(ReviewRequestError);
    }
    void LaunchReviewFlow(std::function<void(const std::string&)> launched) override {
        Calls.push_back("LaunchReviewFlow");
        launched(ReviewLaunchError);
    }
    bool OpenStorePage(const std::string& url) override {
        StorePagesOpened.push_back(url);
        return StorePageOpens;
    }
    // The reward is kept but not applied here, and whatever the caller does in the callback waits
    // until the test runs it.
    void ShowRewardCeremony(std::shared_ptr<Game::Reward> reward, std::function<void()> callback,
                            const std::string&) override {
        Calls.push_back("ShowRewardCeremony");
        Ceremonies.push_back({std::move(reward), std::move(callback)});
    }
    void ShowBanderole(const std::string& term, const std::string&) override {
        Calls.push_back("ShowBanderole");
        Banderoles.push_back(term);
    }
    // The term is copied into a string because a string_view does not own its characters, and the
    // entry may outlive the caller's text.
    void AddTextFloater(Game::FloaterType type, std::string_view term, std::function<bool()> onTap) override {
        Calls.push_back("AddTextFloater");
        TextFloaters.push_back({type, std::string(term), std::move(onTap)});
    }
    void ShowBanderoleExplicitly(const std::string& text, const std::string&) override {
        Calls.push_back("ShowBanderoleExplicitly");
        Banners.push_back(text);
    }
    void HighlightPathToChapters() override { Calls.push_back("HighlightPathToChapters"); }
    void ShowNotEnoughPrismsPopup() override { Calls.push_back("ShowNotEnoughPrismsPopup"); }
    // The pointer is not read, so a test may pass null.
    void ShowEventDetailsPopup(Model::EventGameStates::EventState*) override {
        Calls.push_back("ShowEventDetailsPopup");
    }
    void HideEventsPopup() override { Calls.push_back("HideEventsPopup"); }
    void HideEventDetailsPopup() override { Calls.push_back("HideEventDetailsPopup"); }
    void ShowBoostItems() override { Calls.push_back("ShowBoostItems"); }
    void ShowChangelog() override { Calls.push_back("ShowChangelog"); }
    void ShowCollectionLevelThemes() override { Calls.push_back("ShowCollectionLevelThemes"); }
    void ShowCollectionSparkThemes() override { Calls.push_back("ShowCollectionSparkThemes"); }
    void ShowCollectionTrailThemes() override { Calls.push_back("ShowCollectionTrailThemes"); }
    void ShowIapShop() override { Calls.push_back("ShowIapShop"); }
    void ShowDailyPerksPopup() override { Calls.push_back("ShowDailyPerksPopup"); }
    void ShowPermanentUpgrades() override { Calls.push_back("ShowPermanentUpgrades"); }
    void ShowSoulballsPopup() override { Calls.push_back("ShowSoulballsPopup"); }
    void ShowSkillsPopupActiveSkills(int ballLevel) override {
        Calls.push_back("ShowSkillsPopupActiveSkills(" + std::to_string(ballLevel) + ")");
    }
    void ShowSkillsPopupCollection() override { Calls.push_back("ShowSkillsPopupCollection"); }
    // Ball merge level 4 with a pick of upgrade level 2 leaves "ShowPickSkillPopup(4, 2)", with a
    // space after the comma; nothing else of the pick is kept.
    void ShowPickSkillPopup(int ballMergeLevel, const Game::Skills::AvailableSkillPick& pick) override {
        Calls.push_back("ShowPickSkillPopup(" + std::to_string(ballMergeLevel) + ", " +
                        std::to_string(pick.BallUpgradeLevel) + ")");
    }
    void HighlightPathToSkills() override { Calls.push_back("HighlightPathToSkills"); }
    void StopHighlightingPathToSkills() override { Calls.push_back("StopHighlightingPathToSkills"); }
    void OnSuspend() override { Calls.push_back("OnSuspend"); }
    void ShowGenericPopup(Game::GenericPopupContent content) override {
        Calls.push_back("ShowGenericPopup");
        Popups.push_back(std::move(content));
    }
    // Keeps the caller's own object, not a copy, so changes made to the gains after this call show
    // up in the list.
    void ShowOfflineProgress(std::shared_ptr<Game::OfflineGains> gains) override {
        Calls.push_back("ShowOfflineProgress");
        OfflineGainsShown.push_back(std::move(gains));
    }
};

} // namespace Fakes
