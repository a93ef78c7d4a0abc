// The game as a player meets it, nothing standing in: the places where play could stall with nothing on screen,
// or where time away, a purchase, a perk or an achievement could be lost. Played by taps and back presses.

#include "Harness/GameHarness.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/Events/EventStatus.h"
#include "Game/GameController.h"
#include "Game/GameState.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/AchievementProgress.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/Statistics/EventStatistics.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Run.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Scene/GameObject.h"
#include "Service/Ads/AdsServiceV2Impl.h"
#include "Service/Cloud/CloudControllerV2.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/TimeController.h"
#include "UI/Driving/UiDriver.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/OfflineProgress/OfflineProgressView.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Game::Events::EventStatus;
using Model::EventGameStates::EventState;

// Ends with a slash because the paths below are built by appending to it. Namespace-scope
// constants in one file are initialised from top to bottom, so this must stay above the strings
// made from it.
const std::string Screen = "MainScreen/";
const std::string PopupButton = Screen + "GenericPopup/Panel/Buttons/Button";
const std::string PopupButton2 = Screen + "GenericPopup/Panel/Buttons/Button2";
const std::string OfflineCollect = Screen + "OfflineProgress/Buttons/CollectButton";
const std::string EventsButton = Screen + "SwitchEventsButton";
const std::string EventsRows = Screen + "Popups/EventsPopup/Panel/Views/Tab/Rows/";
// Unix seconds. BootAt adds its offset to this, so BootAt(600) starts the device clock at
// 1'750'000'600.
constexpr int64_t Start = 1'750'000'000;

// One installation run as velmora-sim runs it: every system the game's own, its online services over the backend
// inside the game (or the one given), a fixed start on the device clock. The environment's ad and store settings
// are the player's (none unless a test sets them).
class Player : public Harness::GameHarness {
public:
    explicit Player(const std::string& name, std::optional<std::string> backendUrl = std::nullopt)
        : GameHarness(name, false) {
        // The constructor clears both settings, so a test that wants a certain store must call
        // setenv after it has made its Player; set earlier, the value would be gone again here.
        unsetenv("VELMORA_ADS");
        unsetenv("VELMORA_STORE");
        // The id stays in the environment until the destructor runs, so every boot of one Player
        // object is the same player, even after its save files are deleted. The test's name keeps
        // different tests' players apart.
        setenv("VELMORA_PLAYER_ID", ("lost-progress-" + name).c_str(), 1);
        Services.LeaveEverythingToTheGame(std::move(backendUrl));
        UseMainScreen = true;
        StartUnixSeconds = Start;
    }
    // Environment variables belong to the whole process: a store mode or player id left set here
    // would reach whatever test runs next.
    ~Player() {
        unsetenv("VELMORA_PLAYER_ID");
        unsetenv("VELMORA_STORE");
    }

    // False both when the path finds nothing and when the object, or a parent of it, is inactive.
    // A misspelt path therefore looks like a closed popup, which is why a check for false is best
    // paired with an earlier check for true on the same path.
    bool Shows(const std::string& path) {
        std::string error;
        const Platform::GameObject* found = UI::Driving::UiDriver::ForMainScreen(Host()).Find(path, &error);
        return found != nullptr && found->ActiveInHierarchy();
    }
    // The title term of the generic popup on screen; empty when none shows.
    std::string PopupTitle() {
        std::string error;
        Platform::GameObject* object =
            UI::Driving::UiDriver::ForMainScreen(Host()).Find(Screen + "GenericPopup", &error);
        auto* view = object != nullptr ? object->GetComponent<UI::GenericPopupV2::GenericPopupView>() : nullptr;
        // The popup object can be found while its view is hidden or has no data yet; each of these
        // counts as no popup, so callers need only compare one string.
        if (view == nullptr || !view->IsShowing() || view->ShownData() == nullptr) {
            return {};
        }
        return view->ShownData()->Title;
    }
    // A non-null result means the view is visible now, so tests use the pointer itself as the
    // check. Ask again after each step instead of keeping it: once the view is closed this gives
    // null.
    UI::OfflineProgress::OfflineProgressView* OfflineView() {
        return UI::UIController::Instance != nullptr && UI::UIController::Instance->IsOfflineProgressViewVisible()
                   ? UI::UIController::Instance->OfflineProgressView()
                   : nullptr;
    }
    // Needs a booted game, as the instance is dereferenced unchecked. It is looked up at every
    // call, so a call after a second boot does not go through a reference kept from the first.
    Game::Persistence::MetaState& Meta() { return *Game::Persistence::MetaState::Instance; }
    // Boots at the device time given (seconds after Start).
    void BootAt(int64_t secondsAfterStart) {
        // The offset counts from the fixed start, not from the previous boot or from the time
        // already played.
        StartUnixSeconds = Start + secondsAfterStart;
        Boot();
    }
};

// ---- The two saves of one player ----

enum class CloudPopup { Choice, CloudConfirmation, LocalConfirmation };

// One starting popup for the back press. The name becomes part of both the test's name and the
// player's id, so it must be unique and made of letters and digits only.
struct EscapeCase {
    const char* name;
    // The taps that open the popup, from the choice.
    std::vector<std::string> taps;
    // What the back press shows then: the choice again, or the confirmation's way back to it.
    const char* titleAfterBack;
};

class CloudChoiceBackTest : public ::testing::TestWithParam<EscapeCase> {};

// Makes a real conflict by letting one player's first save reach the cloud and then booting
// without local files. It then opens the case's popup, presses back once, and finally makes the
// choice to prove that the game can go on.
TEST_P(CloudChoiceBackTest, TheBackKeyTakesThePopupsWayBackAndNeverLeavesTheGamePausedWithNothingShown) {
    const EscapeCase& c = GetParam();
    Player game(std::string("CloudBack") + c.name);
    // The first installation plays and reaches the cloud.
    game.BootAt(0);
    game.Advance(15.0);
    // Without this connection the first save might not be in the cloud, and the second boot would
    // have nothing to conflict with.
    ASSERT_EQ(Service::Cloud::CloudControllerV2::Instance->State(), Service::Cloud::CloudState::Connected);
    game.Quit();
    // A second one of the same player on the same device: its own new save, the cloud holds the first one's.
    for (const auto& entry : std::filesystem::directory_iterator(game.DataFolder())) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a starts-with test. A file such as "progress_1.json" or
        // "slot.sav" goes, while other entries of the data folder stay, so this is still the same
        // device with its save missing.
        if (name.rfind("save", 0) == 0 || name.rfind("progress", 0) == 0 || name.ends_with(".sav")) {
            std::filesystem::remove_all(entry.path());
        }
    }
    game.BootAt(600);
    game.Advance(15.0);
    ASSERT_EQ(Service::Cloud::CloudControllerV2::Instance->State(), Service::Cloud::CloudState::Conflict);
    ASSERT_EQ(game.PopupTitle(), "Popups/AccountRestorePopupTitle");
    // Empty for the first case, where the back press meets the choice itself. The other two take
    // one tap, on the first or the second button, to reach their confirmation.
    for (const std::string& tap : c.taps) {
        game.Tap(tap);
        game.Advance(0.3);
    }

    game.Back();
    game.Advance(0.3);
    EXPECT_EQ(game.PopupTitle(), c.titleAfterBack) << "a popup is on screen while the game waits";
    // Being paused is right only together with the popup checked above: the player still has a
    // choice to make, and a pause without a popup would leave nothing to tap.
    EXPECT_TRUE(game.Controller().IsPaused());

    // And the choice can still be made: keeping the local save plays on.
    if (game.PopupTitle() == "Popups/AccountRestorePopupTitle") {
        // On the choice the second button only leads to the confirmation for the local save; the
        // tap after this block confirms it. Coming from the choice, that makes two taps on the
        // same path, with 0.3 seconds between them for the popup to change.
        game.Tap(PopupButton2);
        game.Advance(0.3);
    }
    game.Tap(PopupButton2);
    game.Advance(3.0);
    // Connected again means that the conflict is settled, not just that its popup has closed.
    EXPECT_EQ(Service::Cloud::CloudControllerV2::Instance->State(), Service::Cloud::CloudState::Connected);
    EXPECT_FALSE(game.Controller().IsPaused());
}

INSTANTIATE_TEST_SUITE_P(
    EachPopup, CloudChoiceBackTest,
    ::testing::Values(EscapeCase{"Choice", {}, "Popups/AccountRestorePopupTitle"},
                      EscapeCase{"CloudConfirmation", {PopupButton}, "Popups/AccountRestorePopupTitle"},
                      EscapeCase{"LocalConfirmation", {PopupButton2}, "Popups/AccountRestorePopupTitle"}),
    [](const ::testing::TestParamInfo<EscapeCase>& param) { return std::string(param.param.name); });

// ---- Time away after a video ----

TEST(LostProgressPlayTest, AShortAbsenceAfterAWatchedVideoIsStillPaidAsOfflineProgress) {
    Player game("AwayAfterVideo");
    game.BootAt(0);
    game.State().CurrentLevel = 20;
    game.State().MaxLevelReached = 20;
    game.Advance(3.0);
    game.Tap(Screen + "BottomMenu/TabButtons/Boosts");
    game.Advance(1.0);
    game.Tap(Screen + "BottomMenu/Tabs/Boosts/TabBoosts/Rows/Boost1/Button/AdButton");
    // Lets the video play long enough for its close button to be there for the next tap.
    game.Advance(6.5);
    game.Tap(Screen + "Videos/AdVideo/CloseButton");
    game.Advance(1.0);
    // The case is about an absence that follows a watched ad, so a video that was not counted
    // would make the rest of the test meaningless.
    ASSERT_EQ(game.Meta().NumAdsWatched, 1);

    // Minimised for four minutes: under the five an ad's own pause may last, but no ad is showing.
    game.AppPause();
    game.PassTime(240.0);
    game.AppResume();
    game.Advance(0.5);
    ASSERT_NE(game.OfflineView(), nullptr) << "the absence is shown";
    // An offline view with nothing in it would not do: the four minutes must have earned money.
    EXPECT_GT(game.OfflineView()->Gains()->Money, 0.0);
}

// ---- Live events ----

// A home game at the level that opens the hit-counting event, the first event played through once.
void PrepareEvents(Player& game) {
    game.State().MainSeed = 424242;
    game.State().CurrentLevel = 300;
    game.State().MaxLevelReached = 300;
    game.State().CurrentLevelState = {};
    auto intro = std::make_shared<EventState>();
    intro->ConfigId = "intro_01";
    intro->NumRepeats = 1;
    // Ended once, but with no rewarded milestones. The test of cleared events relies on this
    // difference.
    intro->Status = EventStatus::WaitingForRepetition;
    intro->StartTimestamp = Service::TimeController::Instance().GetServerTimestamp();
    intro->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    Game::Run::Root()->EventStates.push_back(intro);
    auto hits = std::make_shared<EventState>();
    // The row tapped in JoinTheHitCountingEvent is named after this id, "Event_mid2"; change both
    // together.
    hits->ConfigId = "mid2";
    hits->Status = EventStatus::Available;
    hits->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    Game::Run::Root()->EventStates.push_back(hits);
}

// Goes from the home screen through the events list and the details popup into the event. It
// expects PrepareEvents to have run, and the last wait covers the switch to the event's run. It
// checks nothing itself, so callers assert IsEvent afterwards.
void JoinTheHitCountingEvent(Player& game) {
    game.Tap(EventsButton);
    game.Advance(0.5);
    game.Tap(EventsRows + "Event_mid2/Action");
    game.Advance(0.5);
    game.Tap(Screen + "Popups/EventDetailsPopup/Panel/ActionButton");
    game.Advance(8.0);
}

TEST(LostProgressPlayTest, AnEventJustJoinedShowsNoTimeAwayWhenTheServerClockIsAnHourBehind) {
    Player game("JoinWithServerBehind");
    game.BootAt(0);
    PrepareEvents(game);
    game.Quit();
    game.BootAt(10);
    game.Advance(5.0);
    // The difference is subtracted from the device time, so a positive 3600 puts the server an
    // hour behind. A run stamped with one clock and measured with the other would seem to have
    // been away for 3600 seconds.
    Service::TimeController::Instance().SetLastKnownServerTimeDiff(3600);
    ASSERT_EQ(Service::TimeController::Instance().GetServerTimestamp(),
              Service::TimeController::Instance().GetTimestamp() - 3600);

    JoinTheHitCountingEvent(game);
    ASSERT_TRUE(game.State().IsEvent());
    EXPECT_EQ(game.OfflineView(), nullptr) << "a run just begun was away for nothing";
    // Level 2 is allowed because the run is already being played during the seconds that joining
    // takes.
    EXPECT_LE(game.State().CurrentLevel, 2);
}

TEST(LostProgressPlayTest, AHomeBoostThatRunsOutDuringAnEventVisitCountsForTheHomeGamesAbsenceUpToItsEnd) {
    Player game("BoostEndsDuringEvent");
    game.BootAt(0);
    PrepareEvents(game);
    game.Quit();
    game.BootAt(10);
    game.Advance(5.0);
    // Five minutes of double damage left at home.
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    // Pushed straight into the list with an end time on the device clock, so the effects have to
    // be recalculated by the call below. With 300 seconds left and 900 spent in the event, the
    // boost ends well inside the home game's absence.
    game.State().ActiveBoosts.push_back({Game::BoostType::DamageTimesTwo, now + 300});
    Game::BoostController::Instance->UpdateBoostEffects();

    JoinTheHitCountingEvent(game);
    ASSERT_TRUE(game.State().IsEvent());
    // A quarter of an hour in the event, then home through the current-event tab.
    game.PassTime(900.0);
    game.Advance(1.0);
    // The event's run may show an offline view of its own after the quarter of an hour. It is
    // closed first, so that the view checked further down can only be the home game's.
    if (game.OfflineView() != nullptr) {
        game.Tap(OfflineCollect);
        game.Advance(0.5);
    }
    game.Tap(EventsButton);
    game.Advance(0.5);
    game.Tap(EventsRows + "Header/SwitchButton");
    game.Advance(8.0);
    // State follows the run being played, so from here on it is the home game's state, with the
    // boost list that was filled above.
    ASSERT_FALSE(game.State().IsEvent());

    ASSERT_NE(game.OfflineView(), nullptr);
    const auto& expired = game.OfflineView()->Gains()->ExpiredBoosts;
    const auto row = std::find_if(expired.begin(), expired.end(),
                                  [](const auto& e) { return e.BoostType == Game::BoostType::DamageTimesTwo; });
    ASSERT_NE(row, expired.end()) << "the boost's end is part of the absence";
    // ActiveWholeTime is a marker, not a duration. Ruling it out and asking for more than zero
    // leaves only a part of the absence, here a little under 300 seconds.
    EXPECT_NE(row->HasBeenActiveForSeconds, Game::OfflineGains::BoostExpiration::ActiveWholeTime);
    EXPECT_GT(row->HasBeenActiveForSeconds, 0);
    EXPECT_TRUE(std::none_of(game.State().ActiveBoosts.begin(), game.State().ActiveBoosts.end(), [](const auto& b) {
        return b.Type == Game::BoostType::DamageTimesTwo;
    })) << "and it is gone afterwards";
}

TEST(LostProgressPlayTest, OnlyEventsWithEveryMilestoneAwardedCountAsCleared) {
    Player game("ClearedEvents");
    game.BootAt(0);
    PrepareEvents(game);
    // A third event played through with all its milestones collected; the intro only ended.
    auto cleared = std::make_shared<EventState>();
    // Has the same status and repeat count as the intro, so the rewarded milestones added below
    // are all that sets the two apart for the achievement.
    cleared->ConfigId = "early";
    cleared->NumRepeats = 1;
    cleared->Status = EventStatus::WaitingForRepetition;
    cleared->GameStatistics = std::make_shared<Game::Persistence::Statistics::EventStatistics>();
    Game::Run::Root()->EventStates.push_back(cleared);
    // The loop reads the milestone count from the configuration behind the id, so an unknown id
    // has to stop the test here.
    ASSERT_NE(cleared->Config(), nullptr);
    for (int i = 0; i < static_cast<int>(cleared->Config()->Milestones.size()); ++i) {
        // Milestones are recorded by index: an event with three of them gets 0, 1 and 2.
        cleared->RewardedMilestones.push_back(i);
    }
    game.Quit();
    game.BootAt(10);
    game.Advance(5.0);

    JoinTheHitCountingEvent(game);
    game.Advance(8.0);
    // Only "early" qualifies. The intro has ended without a rewarded milestone, and the event just
    // joined is still being played.
    EXPECT_EQ(game.Meta().Achievements->GetLevel("ClearThreeEvents"), 1);
}

// ---- Purchases ----

TEST(LostProgressPlayTest, APaymentGrantedAtTheStoresSetUpIsAnnouncedLikeAnyPurchase) {
    Player game("PendingPayment");
    // Stays set for both sessions: the first leaves the payment open, and the second grants it
    // while the store is being set up.
    setenv("VELMORA_STORE", "pending", 1);
    game.BootAt(0);
    game.Advance(12.0);
    game.Tap(Screen + "TopPanel/ShopButton");
    game.Advance(6.0);
    std::string error;
    // The offer has to be scrolled into reach before its button can be tapped; a failed drag stops
    // the test with the driver's own message.
    ASSERT_TRUE(UI::Driving::UiDriver::ForMainScreen(game.Host())
                    .Drag(Screen + "Popups/MarketplacePopup/Panel/Pages/Shop/IapShopView", 0.0f, -900.0f, 1.0, &error))
        << error;
    game.Advance(1.0);
    game.Tap(Screen + "Popups/MarketplacePopup/Panel/Pages/Shop/IapShopView/Offers/Row0/"
                      "com.velmora.game.1.extrasmall/BuyButton");
    game.Advance(3.0);
    // Read after the buy button was tapped, so the one purchase more expected at the end must come
    // from the second session.
    const int purchasesBefore = game.Meta().NumPurchases;
    game.Quit();

    std::vector<std::string> finished;
    // Subscribed before the boot, as the grant may be announced while the game is still starting.
    // The vector's address is the key that Remove needs, and it has to be removed before the
    // vector goes out of scope, since the handler writes to it. No ASSERT may come in between,
    // because it would return early and skip the removal.
    EventBus::OnIapProcessingFinished.Add(&finished, [&finished](const Platform::StoreProduct*,
                                                                 const Service::InAppPurchases::IapProduct* product,
                                                                 const Platform::StorePurchaseEvent*) {
        finished.push_back(product != nullptr ? product->ProductId : "none");
    });
    game.BootAt(60);
    game.Advance(5.0);
    EventBus::OnIapProcessingFinished.Remove(&finished);
    EXPECT_EQ(game.Meta().NumPurchases, purchasesBefore + 1);
    // Comparing the whole list also catches a second announcement of the same payment, or one
    // without a product.
    EXPECT_EQ(finished, std::vector<std::string>{"com.velmora.game.1.extrasmall"});
}

struct WaitingRewardCase {
    const char* name;
    // The value of VELMORA_STORE for the second session.
    const char* store;
};

class WaitingPurchaseRewardTest : public ::testing::TestWithParam<WaitingRewardCase> {};

// Puts a pack's rewards into the uncollected list, comes back an hour later and checks the order:
// the offline view first, the reward ceremony only once that is collected.
TEST_P(WaitingPurchaseRewardTest, PurchaseRewardsLeftUncollectedAreHandedOverWhenTheOfflineViewCloses) {
    Player game(std::string("WaitingReward") + GetParam().name);
    game.BootAt(0);
    game.State().CurrentLevel = 20;
    game.State().MaxLevelReached = 20;
    const Service::InAppPurchases::IapProduct* pack =
        Service::InAppPurchases::IapShopConfig::DefaultIapShopConfig().FindProduct("com.velmora.game.1.extrasmall");
    ASSERT_NE(pack, nullptr);
    // Granted in this run, the game closed during its ceremony.
    for (const Game::RewardModel& model : pack->RewardModels) {
        // Stands for a purchase whose rewards were granted but not yet shown, without going
        // through the store.
        game.State().UncollectedRewards.push_back(Game::Reward::FromRewardModel(model, true));
    }
    game.Advance(2.0);
    game.Quit();

    // Set between the sessions, so only the boot that has to hand over the rewards meets this
    // store.
    setenv("VELMORA_STORE", GetParam().store, 1);
    game.BootAt(3600);
    game.Advance(4.0);
    ASSERT_NE(game.OfflineView(), nullptr);
    EXPECT_FALSE(game.Shows(Screen + "Popups/RewardCeremony")) << "nothing opens beneath the offline view";
    game.Tap(OfflineCollect);
    game.Advance(1.0);
    EXPECT_TRUE(game.Shows(Screen + "Popups/RewardCeremony"));
}

// The handover must not depend on the store: the rewards are already the player's, so they are due
// even when its set-up fails.
INSTANTIATE_TEST_SUITE_P(StoreSetUps, WaitingPurchaseRewardTest,
                         ::testing::Values(WaitingRewardCase{"StoreReady", "dialog"},
                                           WaitingRewardCase{"StoreFails", "initfail"}),
                         [](const ::testing::TestParamInfo<WaitingRewardCase>& param) {
                             return std::string(param.param.name);
                         });

// ---- Daily perks ----

TEST(LostProgressPlayTest, AWaitingPremiumPerkWithATicketShowsItsBubbleWithoutTheBackend) {
    // Nothing answers on this port.
    Player game("PremiumPerkOffline", "http://127.0.0.1:9");
    game.BootAt(0);
    Game::Persistence::DailyPerks& perks = *game.Meta().DailyPerks;
    // Switched off so that the bubble can only come from the premium perk and its ticket. The
    // reference belongs to this session and is not used after Quit.
    perks.HasNewDailyPerk = false;
    perks.HasNewPremiumPerk = true;
    perks.NumPremiumPerkTickets = 1;
    game.Quit();
    game.BootAt(60);
    game.Advance(6.0);
    EXPECT_TRUE(game.Shows(Screen + "RemoteFloaters/DailyPerks"));
}

// ---- The thank-you screen and the events help ----

TEST(LostProgressPlayTest, TheBackKeyOnTheThankYouScreenLeavesTheAdOfferBeneathAlone) {
    Player game("ThankYouBack");
    game.BootAt(0);
    game.State().CurrentLevel = 60;
    game.State().MaxLevelReached = 60;
    // Offers are due, and the next ad is the game's own thank-you.
    game.State().LastRandomAdOffer = Start;
    game.Meta().NumAdsWatched = 5;
    game.Quit();
    game.BootAt(60);
    // The draw hook is a member of the implementation, hence the cast. It is fetched after the
    // second boot, so the hook lands on the service of the session that shows the ad.
    auto* ads = dynamic_cast<Service::Ads::AdsServiceV2Impl*>(Service::Ads::AdsServiceV2::Instance);
    ASSERT_NE(ads, nullptr);
    ads->DrawReplacement = [] { return true; };
    // The first offer comes within three minutes of the start, at the offers' turn in the timer loop.
    game.Advance(3.0);
    // A minute away may or may not bring up the offline view; if it does, it is collected before
    // the wait for the offer.
    if (game.OfflineView() != nullptr) {
        game.Tap(OfflineCollect);
    }
    game.PassTime(180.0);
    game.Advance(75.0);
    game.Tap(Screen + "Floaters/AdOffer/Holder/Button");
    game.Advance(0.5);
    game.Tap(Screen + "GenericPopup/Panel/Buttons/AdButton");
    game.Advance(0.5);
    ASSERT_TRUE(game.Shows(Screen + "Videos/AdReplacement"));
    // Both values are taken while the thank-you covers the offer, so any change afterwards is the
    // back press's doing.
    const int deniedBefore = game.Meta().AdOffersDenied;

    const std::string offer = game.PopupTitle();
    // With no popup beneath, the comparison below would match one empty title with another and
    // prove nothing.
    ASSERT_FALSE(offer.empty());

    game.Back();
    game.Advance(0.5);
    EXPECT_TRUE(game.Shows(Screen + "Videos/AdReplacement"));
    EXPECT_EQ(game.PopupTitle(), offer) << "the offer waits for the video's end";
    EXPECT_EQ(game.Meta().AdOffersDenied, deniedBefore) << "no refusal booked";
}

TEST(LostProgressPlayTest, TheEventsHelpClosedByItsOwnBackLeavesTheNextBackPressToThePopup) {
    Player game("EventsHelpBack");
    game.BootAt(0);
    PrepareEvents(game);
    game.Quit();
    game.BootAt(10);
    game.Advance(5.0);
    game.Tap(EventsButton);
    game.Advance(0.5);
    game.Tap(EventsRows + "HelpPanel/HelpButton");
    game.Advance(0.3);
    ASSERT_TRUE(game.Shows(Screen + "Popups/EventsPopup/Panel/TextOverlay"));
    // Closed by the overlay's own button, not by the back key: this is the way out that must also
    // give up the overlay's claim on the next back press.
    game.Tap(Screen + "Popups/EventsPopup/Panel/TextOverlay/BackButton");
    game.Advance(0.3);
    ASSERT_FALSE(game.Shows(Screen + "Popups/EventsPopup/Panel/TextOverlay"));

    // Exactly one press. If the closed help still took it, the events popup would stay open and
    // the check below would fail.
    game.Back();
    game.Advance(0.5);
    EXPECT_FALSE(game.Shows(Screen + "Popups/EventsPopup")) << "the back press closes the events popup";
}

} // namespace
