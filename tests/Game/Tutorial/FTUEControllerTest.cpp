/*
 * Drives the tutorial controller through a fake game environment and checks which steps it marks
 * done and what it puts on screen. The tests edit the game state, announce the change over
 * EventBus, then read the step mask, the playing highlights, the text floaters and the popups that
 * the fake UI records. The controller stays idle until its start delay has been fed to Update, so
 * the tests that depend on game state events run the delay out first. Time since the run's start
 * is a separate clock, set through the device time, and it gates the one-time prompts.
 */
#include "Game/Tutorial/FTUEController.h"

#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/BallModel.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Platform/Store/Store.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/InAppPurchases/IapShopConfig.h"
#include "Service/Notifications/NotificationController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Game::FTUEController;
using Game::FTUEStep;
using Game::TutorialHighlight;

constexpr int64_t Now = Fakes::GameTestEnvironment::Now;

// Combines steps into the mask form of GameState::FTUESteps, where a step is done when its bit is
// set. An empty list gives 0, the mask of a new player.
int Bits(std::initializer_list<FTUEStep> steps) {
    int bits = 0;
    for (FTUEStep step : steps) {
        bits |= static_cast<int>(step);
    }
    return bits;
}

// Asking for permission is counted but never grants it: Permitted changes only when a test sets
// it. A step that completes after a request therefore completed because of the asking, not because
// of an answer.
class FakeNotifications final : public Service::Notifications::NotificationController {
public:
    bool Permitted = false;
    // Stays true in these tests, so when a request is held back, the cause is the controller's own
    // conditions and not this answer.
    bool Due = true;
    int Requests = 0;

    void OnApplicationStart() override {}
    std::optional<NotificationData> GetNotificationData() override { return std::nullopt; }
    void OnApplicationPause(bool) override {}
    bool HasPermission() const override { return Permitted; }
    bool ShouldRequest() const override { return Due; }
    void RequestNotificationPermission() override { ++Requests; }
};

// A store set up with the built-in catalogue that lists every product at one price and records what is bought.
class FakeStore final : public Service::InAppPurchases::IapController {
public:
    void UpdateLoop() override {}
    bool IsInitialized() const override { return true; }
    const Service::InAppPurchases::IapShopConfig* ShopConfig() const override {
        return &Service::InAppPurchases::IapShopConfig::DefaultIapShopConfig();
    }
    void InitiatePurchase(const Service::InAppPurchases::IapProduct& product) override {
        Bought.push_back(product.ProductId);
    }
    // The result points at the one Listed member, which the next call overwrites. A caller that
    // needs two products at a time must copy the first. Listed is mutable because this lookup is
    // const.
    const Platform::StoreProduct* GetProduct(std::string_view productId) const override {
        Listed = {std::string(productId), "$4.99", 4.99, "USD"};
        return &Listed;
    }
    void CheckForUncollectedIapRewards() override {}

    // Product ids in order of purchase, repeats included, so comparing the whole list also catches
    // a double purchase.
    std::vector<std::string> Bought;
    mutable Platform::StoreProduct Listed;
};

// Env is declared first and so destroyed last: the controller and the fake notifications go while
// the environment they were installed in still exists.
class FTUEControllerTest : public testing::Test {
protected:
    FTUEControllerTest() {
        Env.Install(FTUEController::Instance, &Ftue);
        Env.Install(Service::Notifications::NotificationController::Instance, &Notifications);
        // With the run starting at Now, a test that sets the device clock to Now + n gives the run
        // an age of exactly n seconds.
        State().StartTimestamp = Now;
    }

    Game::GameState& State() { return Env.State(); }
    // Uses the new player's delay, the longer of the two (8 seconds against 4), so it is enough
    // whatever steps are already done. The ASSERT leaves only this helper when it fails; the
    // calling test goes on.
    void Start() {
        Ftue.Update(0.0);
        Ftue.Update(FTUEController::NewPlayerDelaySeconds);
        ASSERT_TRUE(Ftue.InitialDelayIsDone());
    }
    // Announces whichever game is current at the time of the call, so after Run::Switch it speaks
    // for the game switched to.
    void Changed() { EventBus::GameStateChanged(*Game::GameState::Instance); }
    // Reads the current game's mask, not that of a state a test has kept aside.
    bool Done(FTUEStep step) const { return (Game::GameState::Instance->FTUESteps & static_cast<int>(step)) != 0; }
    const std::set<TutorialHighlight>& Playing() const { return Env.Ui.HighlightsPlaying; }

    Fakes::GameTestEnvironment Env;
    FakeNotifications Notifications;
    FTUEController Ftue;
};

// Update takes elapsed seconds and adds them up: 0 + 7.95 leaves a new player just short of 8, and
// the last 0.05 reaches it. For a returning player the sums are 3.95 and 4.
TEST_F(FTUEControllerTest, TheChainStartsAfterItsDelay) {
    struct Case {
        const char* name;
        int steps;
        double delay;
    };
    for (const Case& c :
         std::vector<Case>{{"new player", 0, 8.0}, {"returning player", Bits({FTUEStep::SpeedUp}), 4.0}}) {
        SCOPED_TRACE(c.name);
        // Set before the controller's first update, because the mask decides which delay applies:
        // 0 means a new player, while a finished SpeedUp step means a returning one.
        State().FTUESteps = c.steps;
        Env.Ui.HighlightsPlaying.clear();
        // A new controller for each case, since the elapsed time of the former one would carry
        // over.
        FTUEController ftue;
        ftue.Update(0.0);
        ftue.Update(c.delay - 0.05);
        EXPECT_FALSE(ftue.InitialDelayIsDone());
        // Before the delay a switch does not run the chain.
        EventBus::GameStateSwitched();
        EXPECT_TRUE(Playing().empty());
        ftue.Update(0.05);
        EXPECT_TRUE(ftue.InitialDelayIsDone());
    }
}

TEST_F(FTUEControllerTest, TheHubsNoticesLeadANewPlayerFromSpeedingUpToTheFirstMerge) {
    State().Money = 0.0;
    State().UncollectedMoney = 0.0;
    State().CurrentBalls = {1, 0, 0, 0, 0, 0};
    // The second level is open to merge into, as the first merge leaves it.
    State().UnlockedMergeLevels = {0, 1};
    State().ResetHighestBallMergeLevel();
    // Read once, with one ball owned, and kept as the yardstick for the amounts below: half of it
    // is too little, exactly this much is enough for the collect highlight.
    const double cost = Game::BallModel::Get(0).GetCostsForNextBall();
    Start();
    EXPECT_EQ(Playing(), std::set<TutorialHighlight>{TutorialHighlight::Speedup});

    // One move in the chain and the full result expected after it. Both the mask and the highlight
    // set are compared whole, so a step done too early fails as well as one missing.
    struct Step {
        const char* name;
        std::function<void()> act;
        int doneSteps;
        std::set<TutorialHighlight> playing;
    };
    // The rows build on each other and can't be reordered. For example, pressing speed-up leaves
    // no highlight because the uncollected money is still cost / 2 from the row before; raising it
    // to cost then lights Collect. Likewise a second ball completes AddBall, but Merge lights up
    // only in the row with ten.
    const std::vector<Step> steps = {
        {"money grows, still short",
         [&] {
             State().UncollectedMoney = cost / 2;
             Changed();
         },
         0,
         {TutorialHighlight::Speedup}},
        {"speed-up pressed", [] { EventBus::StartBashing(); }, Bits({FTUEStep::SpeedUp}), {}},
        {"enough uncollected",
         [&] {
             State().UncollectedMoney = cost;
             Changed();
         },
         Bits({FTUEStep::SpeedUp}),
         {TutorialHighlight::Collect}},
        {"collected",
         [&] {
             State().Money = cost + 1.0;
             State().UncollectedMoney = 0.0;
             Changed();
         },
         Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney}),
         {TutorialHighlight::AddBall}},
        {"a second spark",
         [&] {
             State().CurrentBalls[0] = 2;
             Changed();
         },
         Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall}),
         {}},
        {"ten sparks",
         [&] {
             State().CurrentBalls[0] = 10;
             Changed();
         },
         Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall}),
         {TutorialHighlight::Merge}},
        {"merged",
         [&] {
             State().CurrentBalls[0] = 0;
             State().CurrentBalls[1] = 1;
             Changed();
         },
         Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall, FTUEStep::Merge}),
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(State().FTUESteps, step.doneSteps);
        EXPECT_EQ(Playing(), step.playing);
    }
}

TEST_F(FTUEControllerTest, ALiveEventsGameGainsNoStepAndTheChainGoesOnBackHome) {
    std::shared_ptr<Game::GameState> home = Game::GameState::Instance;
    home->CurrentBalls = {1, 0, 0, 0, 0, 0};
    Start();
    // A copy of the home game, so it has the same balls. The event id is what sets it apart as an
    // event's game.
    auto event = std::make_shared<Game::GameState>(*home);
    event->EventId = "lotsa_0";
    event->FTUESteps = 0;
    Game::Run::Switch(event);
    EventBus::GameStateSwitched();
    EventBus::StartBashing();
    // Enough money to complete steps in the home game, as the end of this test shows, so an
    // unchanged mask here comes from the game being an event's.
    event->Money = 1e9;
    EventBus::GameStateChanged(*event);
    EXPECT_EQ(event->FTUESteps, 0);
    EXPECT_EQ(home->FTUESteps, 0);
    EXPECT_TRUE(Playing().empty());

    Game::Run::Switch(home);
    EventBus::GameStateSwitched();
    EXPECT_EQ(Playing(), std::set<TutorialHighlight>{TutorialHighlight::Speedup});
    // Having the money is enough to complete both SpeedUp and CollectMoney, with no press or
    // collection in the home game.
    home->Money = 1e9;
    Changed();
    EXPECT_TRUE(Done(FTUEStep::SpeedUp));
    EXPECT_TRUE(Done(FTUEStep::CollectMoney));
}

TEST_F(FTUEControllerTest, TheOneTimePromptsWaitForTheirTimeSinceTheRunsStart) {
    struct Case {
        const char* name;
        FTUEStep step;
        int ascensions;
        int level;
        int64_t sinceStart;
        bool shown;
    };
    // The time limits are strict: at 43200 seconds (12 hours) the safe is still hidden and at
    // 43201 it shows. The level 124 row has waited 90000 seconds, so the level alone holds it
    // back; 125 is enough. The limits for the review and the notifications are 48 and 2 hours.
    const std::vector<Case> cases = {
        {"safe, half a day", FTUEStep::ReceiveBonusPlayerActions, 3, 125, 43200, false},
        {"safe, a second later", FTUEStep::ReceiveBonusPlayerActions, 3, 125, 43201, true},
        {"safe, level 124", FTUEStep::ReceiveBonusPlayerActions, 3, 124, 90000, false},
        {"review, two days", FTUEStep::RateTheGame, 5, 80, 172800, false},
        {"review, a second later", FTUEStep::RateTheGame, 5, 80, 172801, true},
        {"notifications, two hours", FTUEStep::RequestNotificationPermission, 1, 20, 7200, false},
        {"notifications, a second later", FTUEStep::RequestNotificationPermission, 1, 20, 7201, true},
    };
    // With the chain finished, no chain step is left to compete with the prompts, and the non-zero
    // mask makes the shorter returning player's delay sufficient.
    const int chainDone = Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall, FTUEStep::Merge,
                                FTUEStep::AscendOne, FTUEStep::AscendTwo, FTUEStep::AscendThree});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env.Ui.TextFloaters.clear();
        Notifications.Requests = 0;
        State().FTUESteps = chainDone;
        State().NumAscensions = c.ascensions;
        State().CurrentLevel = c.level;
        Env.Clock.SetDeviceUnixSeconds(Now + c.sinceStart);
        FTUEController ftue;
        Env.Install(FTUEController::Instance, &ftue);
        ftue.Update(0.0);
        ftue.Update(FTUEController::ReturningPlayerDelaySeconds);
        Changed();
        // The permission request goes out directly and completes its step at once. The other
        // prompts show a floater first, and their step stays open until it is tapped.
        if (c.step == FTUEStep::RequestNotificationPermission) {
            EXPECT_EQ(Notifications.Requests, c.shown ? 1 : 0);
            EXPECT_EQ(Done(c.step), c.shown);
        } else {
            ASSERT_EQ(Env.Ui.TextFloaters.size(), c.shown ? 1u : 0u);
            if (c.shown) {
                EXPECT_FALSE(Done(c.step));
                ASSERT_TRUE(Env.Ui.TextFloaters.back().OnTap());
                EXPECT_TRUE(Done(c.step));
            }
        }
    }
}

// The request is due here, so it is the permission already held that keeps the count at 0.
TEST_F(FTUEControllerTest, GrantedNotificationsCompleteTheirStepWithoutAsking) {
    Notifications.Permitted = true;
    Start();
    EXPECT_TRUE(Done(FTUEStep::RequestNotificationPermission));
    EXPECT_EQ(Notifications.Requests, 0);
}

TEST_F(FTUEControllerTest, TheSafesPopupGrantsItsBonusOnce) {
    State().FTUESteps = Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall, FTUEStep::Merge,
                              FTUEStep::AscendOne, FTUEStep::AscendTwo, FTUEStep::AscendThree});
    State().NumAscensions = 3;
    State().CurrentLevel = 130;
    // 50,000 seconds is past the safe's limit of 43,200, and level 130 is past its minimum of 125.
    Env.Clock.SetDeviceUnixSeconds(Now + 50'000);
    const int bonusBefore = Env.Meta().PlayerActionsBonus;
    Start();
    ASSERT_EQ(Env.Ui.TextFloaters.size(), 1u);
    EXPECT_EQ(Env.Ui.TextFloaters[0].Term, "Tutorial/SafeTitle");
    Env.Ui.TextFloaters[0].OnTap();
    // Another state change after the tap must neither pay the 1000 again nor bring up a second
    // floater.
    Changed();
    EXPECT_EQ(Env.Meta().PlayerActionsBonus, bonusBefore + 1000);
    EXPECT_EQ(Env.Ui.TextFloaters.size(), 1u);
}

TEST_F(FTUEControllerTest, TheStarterBundlesPromptShowsItsOfferCardAndItsPriceBuysTheBundle) {
    FakeStore store;
    Env.Install(Service::InAppPurchases::IapController::Instance, &store);
    const std::string starter(Service::InAppPurchases::IapShopConfig::StarterBundleProductId);
    const std::string title = store.ShopConfig()->FindProduct(starter)->Title();
    // StarterBundleOffer is left out as the step under test. The notification step is included so
    // that its request plays no part.
    const int others =
        Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall, FTUEStep::Merge, FTUEStep::AscendOne,
              FTUEStep::AscendTwo, FTUEStep::AscendThree, FTUEStep::RequestNotificationPermission});
    // The two sides of the strict half-day limit: the first pass expects no floater and ends
    // there, the second goes on to the purchase.
    for (const int64_t sinceStart : {int64_t{43200}, int64_t{43201}}) {
        SCOPED_TRACE(sinceStart);
        Env.Ui.TextFloaters.clear();
        State().FTUESteps = others;
        State().NumAscensions = 2;
        State().CurrentLevel = 80;
        State().HasUnlockedSkills = true;
        Env.Clock.SetDeviceUnixSeconds(Now + sinceStart);
        FTUEController ftue;
        Env.Install(FTUEController::Instance, &ftue);
        ftue.Update(0.0);
        ftue.Update(FTUEController::ReturningPlayerDelaySeconds);
        Changed();
        ASSERT_EQ(Env.Ui.TextFloaters.size(), sinceStart > FTUEController::HALF_A_DAY ? 1u : 0u);
        if (Env.Ui.TextFloaters.empty()) {
            continue;
        }
        EXPECT_EQ(Env.Ui.TextFloaters[0].Term, title);
        ASSERT_TRUE(Env.Ui.TextFloaters[0].OnTap());
        // The tap completes the step, before anything is bought, so a player who declines has
        // finished it too.
        EXPECT_TRUE(Done(FTUEStep::StarterBundleOffer));
        ASSERT_FALSE(Env.Ui.Popups.empty());
        const Game::GenericPopupContent& popup = Env.Ui.Popups.back();
        EXPECT_EQ(popup.Title, title);
        // The title is the product's own text from the catalogue and must not be looked up as a
        // translation term. The price label below follows the same rule.
        EXPECT_FALSE(popup.TitleIsTerm);
        // The shop's offer of the bundle goes between the pitch and the reassurance.
        ASSERT_EQ(popup.Texts.size(), 2u);
        ASSERT_NE(popup.IapOffer, nullptr);
        EXPECT_EQ(popup.IapOffer->ProductId, starter);
        EXPECT_EQ(popup.IapOfferAt, 1);
        ASSERT_EQ(popup.Buttons.size(), 2u);
        EXPECT_EQ(popup.Buttons[0].Label, "Main/ButtonMaybeLater");
        EXPECT_EQ(popup.Buttons[1].Label, "$4.99");
        EXPECT_FALSE(popup.Buttons[1].LabelIsTerm);
        // The second button buys directly through the store and also opens the shop.
        popup.Buttons[1].Action();
        EXPECT_EQ(store.Bought, std::vector<std::string>{starter});
        EXPECT_NE(std::find(Env.Ui.Calls.begin(), Env.Ui.Calls.end(), "ShowIapShop"), Env.Ui.Calls.end());
    }
}

TEST_F(FTUEControllerTest, ASecondAscensionCompletesTheAfterRestartStep) {
    State().FTUESteps =
        Bits({FTUEStep::SpeedUp, FTUEStep::CollectMoney, FTUEStep::AddBall, FTUEStep::Merge, FTUEStep::AscendOne});
    State().NumAscensions = 2;
    State().CurrentLevel = 5;
    // The delay running out is enough to complete the step; no state change is announced.
    Start();
    EXPECT_TRUE(Done(FTUEStep::AscendTwo));
    EXPECT_TRUE(Env.Ui.TextFloaters.empty());
}

TEST_F(FTUEControllerTest, TheReviewPromptFallsBackWhenItFails) {
    struct Case {
        const char* name;
        std::string requestError;
        std::string launchError;
        bool storeOpens;
        bool floater;
        std::vector<std::string> logged;
        bool storeTried;
    };
    // A failed request completes the step at once with no floater. Otherwise the floater leads to
    // a popup whose second button launches the review; a launch error is logged and the store page
    // is tried, and if that fails too a second line is logged.
    const std::vector<Case> cases = {
        {"prompt shown", "", "", true, true, {}, false},
        {"no review flow",
         "ReviewFlowUnavailable",
         "",
         true,
         false,
         {"Error when requesting Review Flow: ReviewFlowUnavailable"},
         false},
        {"launch fails", "", "LaunchFailed", true, true, {"Error when launching Review Flow: LaunchFailed"}, true},
        {"store link fails too",
         "",
         "LaunchFailed",
         false,
         true,
         {"Error when launching Review Flow: LaunchFailed", "could not open the store page market://details?id="},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env.Ui.TextFloaters.clear();
        Env.Ui.StorePagesOpened.clear();
        // The last two cases expect the same launch error, so a line left from the earlier one
        // would satisfy the later check.
        Env.Log.clear();
        State().FTUESteps = 0;
        Env.Ui.ReviewRequestError = c.requestError;
        Env.Ui.ReviewLaunchError = c.launchError;
        Env.Ui.StorePageOpens = c.storeOpens;
        // Enters the review flow directly, with no start delay, level or run age needed.
        Ftue.TestReviewFlow();
        EXPECT_EQ(Done(FTUEStep::RateTheGame), !c.floater);
        ASSERT_EQ(Env.Ui.TextFloaters.size(), c.floater ? 1u : 0u);
        if (c.floater) {
            ASSERT_TRUE(Env.Ui.TextFloaters[0].OnTap());
            EXPECT_TRUE(Done(FTUEStep::RateTheGame));
            ASSERT_FALSE(Env.Ui.Popups.empty());
            ASSERT_EQ(Env.Ui.Popups.back().Buttons.size(), 2u);
            Env.Ui.Popups.back().Buttons[1].Action();
        }
        EXPECT_EQ(!Env.Ui.StorePagesOpened.empty(), c.storeTried);
        if (c.storeTried) {
            EXPECT_EQ(Env.Ui.StorePagesOpened[0], FTUEController::StorePageUrl());
        }
        // Checks that the expected lines are present; further lines in the log don't fail the
        // case.
        for (const std::string& line : c.logged) {
            EXPECT_TRUE(Env.Logged(line)) << line;
        }
    }
}

} // namespace
