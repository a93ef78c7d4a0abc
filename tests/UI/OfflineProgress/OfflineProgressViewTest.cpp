/*
 * Drives the welcome-back screen through its real buttons and checks when offline gains reach the
 * game state. Showing books the money and gifts at once, so collecting merely closes the screen,
 * while a rewarded video or the ads-free bundle adds the same money again. SetUp puts a home run
 * into play before the main screen is built and fetches the view from it. WatchVideo starts the
 * doubling video and returns its request, on which a test then reports success, failure or the
 * end.
 */
#include "UI/OfflineProgress/OfflineProgressView.h"

#include "Game/BoostModel.h"
#include "Game/GameState.h"
#include "Game/OfflineGains.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Run.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "UI/AdButton.h"
#include "UI/MainScreen.h"
#include "UI/OfflineProgress/OfflineProgressLongTimeAwayOverlay.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Game::OfflineGains;
using UI::OfflineProgress::OfflineProgressView;

constexpr int64_t Day = 86400;
const std::string Placement(Game::BoostModel::RewardedVideoPlacement);

// Active and total time are equal, so these gains are never capped. The gifts are worth 1 premium
// apiece and are only listed here, not yet granted.
std::shared_ptr<OfflineGains> Gains(double money, int gifts = 0, int64_t awaySeconds = 7200) {
    auto gains = std::make_shared<OfflineGains>();
    gains->Money = money;
    gains->ActiveAwaySeconds = awaySeconds;
    gains->TotalAwaySeconds = awaySeconds;
    gains->LevelsProgressed = 1;
    for (int i = 0; i < gifts; ++i) {
        Game::RewardModel model;
        model.RewardType = Game::RewardType::Premium;
        model.NumValue = 1.0;
        gains->GiftRewards.push_back(Game::Reward::FromRewardModel(model, false));
    }
    return gains;
}

class OfflineProgressViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        home = Game::GameState::GetInitialGameState();
        Game::Run::Play(home, Game::Persistence::MetaState::GetInitialMetaState(0));
        ui = &root.BuildMainScreen(GetScene());
        Run(0.1);
        view = ui->OfflineProgressView();
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // view without checking it.
        ASSERT_NE(view, nullptr);
    }

    bool Shown() const { return ui->IsOfflineProgressViewVisible(); }
    void Collect() { view->CollectButton()->onClick.Invoke(); }
    // The video of the doubling button, started by its tap and then reported by the ads service.
    Fakes::FakeAdsService::Request& WatchVideo() {
        // The button cannot be tapped until a video is available for its placement, so this comes
        // before the click.
        ads.SetAvailable(Placement, true);
        view->DoubleButton()->GetButton()->onClick.Invoke();
        // Expects a single request in the list, so a test that watches several videos has to clear
        // ads.Requests in between. The returned reference points into that list and must not be
        // used after clearing it.
        EXPECT_EQ(ads.Requests.size(), 1u);
        return ads.Requests.back();
    }

    std::shared_ptr<Game::GameState> home;
    UI::UIController* ui = nullptr;
    OfflineProgressView* view = nullptr;
};

TEST_F(OfflineProgressViewTest, GainsAreBookedWhenShownAndCollectingOnlyCloses) {
    home->Money = 50.0;
    ui->ShowOfflineProgress(Gains(500.0, 2));
    EXPECT_TRUE(Shown());
    EXPECT_EQ(home->Money, 550.0) << "booked at once: a save while the screen is up keeps them";
    EXPECT_EQ(home->UncollectedRewards.size(), 2u);
    EXPECT_EQ(view->GiftRewardsText()->Text(), "2 mystery items found");
    // The label counts up from zero although the full amount is already booked; by 2.5 seconds it
    // has reached 500.
    EXPECT_EQ(view->MoneyText()->Text(), "<sprite name=credits>0.00");
    Run(2.5);
    EXPECT_EQ(view->MoneyText()->Text(), "<sprite name=credits>500");
    for (const auto& group : view->CanvasGroups()) {
        if (group->GetGameObject().ActiveSelf()) {
            EXPECT_EQ(group->alpha, 1.0f) << group->GetGameObject().Name();
        }
    }

    Collect();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(view->Gains(), nullptr);
    // Collecting again and hiding a closed screen must both be harmless: the gains are gone by
    // then, and neither call may book them a second time.
    Collect();
    view->Hide();
    EXPECT_EQ(home->Money, 550.0);
    EXPECT_EQ(home->UncollectedRewards.size(), 2u);
}

TEST_F(OfflineProgressViewTest, BlocksFadeInOneAfterAnotherSkippingHiddenOnes) {
    ui->ShowOfflineProgress(Gains(10.0));
    std::vector<Platform::Ui::CanvasGroup*> active;
    for (const auto& group : view->CanvasGroups()) {
        if (group->GetGameObject().ActiveSelf()) {
            EXPECT_EQ(group->alpha, 0.001f);
            active.push_back(group.Get());
        }
    }
    // The checks below index the first three visible blocks.
    ASSERT_GE(active.size(), 3u);
    // One frame passes before the fades are started; the first ends at 0.2 + 0.15 s, the second 0.15 s later.
    Run(0.4);
    // At 0.4 s the first fade is over (0.35 s), the second is under way until 0.5 s and the third
    // has not begun. The further 0.2 s lead to 0.6 s, past the end of the second.
    EXPECT_EQ(active[0]->alpha, 1.0f);
    EXPECT_LT(active[1]->alpha, 1.0f);
    EXPECT_LT(active[2]->alpha, 0.01f);
    Run(0.2);
    EXPECT_EQ(active[1]->alpha, 1.0f);
}

TEST_F(OfflineProgressViewTest, ASecondShowingBooksIntoItsOwnStateAndTheVideoDoublesEachStatesShare) {
    auto event = Game::GameState::GetInitialGameState();
    event->EventId = "early_0";
    ui->ShowOfflineProgress(Gains(100.0));
    const std::string subtitle = view->SubtitleText()->Text();
    // A resume switched to the event run and computed its gains while the screen was still up.
    Game::Run::Switch(event);
    // The new gains are merged into those on screen, 100 + 30 = 130 money and 7200 + 600 = 7800
    // seconds, but booked into the run in play at this moment. The view therefore has to remember
    // which state received which share.
    ui->ShowOfflineProgress(Gains(30.0, 1, 600));
    EXPECT_EQ(home->Money, 100.0);
    EXPECT_EQ(event->Money, 30.0);
    EXPECT_EQ(event->UncollectedRewards.size(), 1u) << "the second absence's gifts are kept";
    EXPECT_TRUE(home->UncollectedRewards.empty());
    EXPECT_EQ(view->SubtitleText()->Text(), subtitle) << "the screen keeps its first texts";
    EXPECT_EQ(view->Gains()->Money, 130.0);
    EXPECT_EQ(view->Gains()->TotalAwaySeconds, 7800);

    Fakes::FakeAdsService::Request& video = WatchVideo();
    video.Success();
    video.AllDone();
    EXPECT_TRUE(view->IsDoubling());
    // Each state gets its own share again: 100 becomes 200 and 30 becomes 60. Adding the merged
    // 130 to the current run would give the event 160 and leave home at 100.
    EXPECT_EQ(home->Money, 200.0);
    EXPECT_EQ(event->Money, 60.0);
    Run(1.5);
    EXPECT_FALSE(Shown()) << "the doubling closes the screen by itself";
    EXPECT_EQ(home->Money, 200.0);
    EXPECT_EQ(event->Money, 60.0);
}

TEST_F(OfflineProgressViewTest, TheVideoDoublesOnlyWhenItsRewardCame) {
    struct Case {
        const char* name;
        bool success;
        bool successAfterAllDone;
        bool failure;
        double money;
    };
    const std::vector<Case> cases{
        {"watched", true, false, false, 200.0},
        {"reward reported after the end", true, true, false, 200.0},
        {"closed early: no reward", false, false, false, 100.0},
        {"failed", false, false, true, 100.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so money and requests are reset; WatchVideo expects to find
        // exactly one request.
        home->Money = 0.0;
        ads.Requests.clear();
        ui->ShowOfflineProgress(Gains(100.0));
        Fakes::FakeAdsService::Request& video = WatchVideo();
        if (c.failure) {
            video.Failure("no fill");
            EXPECT_FALSE(Shown());
            EXPECT_TRUE(Told("Ad Error: no fill"));
        }
        if (c.success && !c.successAfterAllDone) {
            video.Success();
        }
        video.AllDone();
        if (c.success && c.successAfterAllDone) {
            // The end is reported half a second before the reward. The screen has to keep
            // accepting a success during that gap instead of treating the end as a refusal.
            Run(0.5);
            video.Success();
        }
        // Long enough for both ways out: the doubling that closes by itself and the end of a video
        // that brought no reward.
        Run(3.0);
        EXPECT_FALSE(Shown());
        EXPECT_EQ(home->Money, c.money);
        // A late report of the same video changes nothing once the screen is gone.
        video.AllDone();
        EXPECT_EQ(home->Money, c.money);
    }
}

TEST_F(OfflineProgressViewTest, WithoutAVideoTheDoublingButtonWaitsAndCollectingStillWorks) {
    ui->ShowOfflineProgress(Gains(100.0));
    UI::AdButton* button = view->DoubleButton();
    // No video was made available, so the button shows its loading text and cannot be tapped,
    // while collecting does not depend on it.
    EXPECT_FALSE(button->Interactable());
    EXPECT_EQ(button->ButtonText()->Text(), UI::AdButton::LoadingText);
    EXPECT_TRUE(view->CollectButton()->GetGameObject().ActiveInHierarchy());
    Collect();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(home->Money, 100.0);
}

TEST_F(OfflineProgressViewTest, TheAdsFreeBundleDoublesAtOnceAndOffersNoVideo) {
    auto gains = Gains(100.0);
    gains->WasAdsFreeBundleActive = true;
    ui->ShowOfflineProgress(gains);
    // Booked as 2 x 100 on showing, and the label below counts up to the doubled 200 as well.
    // Collecting adds nothing more.
    EXPECT_EQ(home->Money, 200.0);
    EXPECT_FALSE(view->DefaultButtons()->GetGameObject().ActiveSelf());
    EXPECT_TRUE(view->AdsFreeBundleButtons()->GetGameObject().ActiveSelf());
    Run(2.5);
    EXPECT_EQ(view->MoneyText()->Text(), "<sprite name=credits>200");
    view->CollectWithAdsFreeBundleButton()->onClick.Invoke();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(home->Money, 200.0);
}

TEST_F(OfflineProgressViewTest, ALongAbsenceBringsItsPresentWhenShown) {
    struct Case {
        int64_t away;
        Game::RewardType type; // Cash: no present
        int amount;
    };
    // The first case stays one hour short of 14 days and brings nothing; the others sit exactly on
    // a whole number of days that must already bring its present.
    const std::vector<Case> cases{
        {14 * Day - 3600, Game::RewardType::Cash, 0},        {14 * Day, Game::RewardType::Premium, 150},
        {30 * Day, Game::RewardType::PremiumPerkTicket, 3},  {90 * Day, Game::RewardType::Premium, 750},
        {180 * Day, Game::RewardType::PremiumPerkTicket, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.away);
        auto& meta = *Game::Persistence::MetaState::Instance;
        // Taken anew for each case, because presents from earlier cases stay in the same
        // MetaState.
        const int64_t premium = meta.Premium;
        ui->ShowOfflineProgress(Gains(1.0, 0, c.away));
        UI::OfflineProgress::OfflineProgressLongTimeAwayOverlay& overlay = *view->LongTimeAwayOverlay();
        const bool present = c.type != Game::RewardType::Cash;
        EXPECT_EQ(overlay.GetGameObject().ActiveSelf(), present);
        if (present) {
            const std::string body = overlay.BodyLabel()->Text();
            EXPECT_NE(body.find("gone for " + std::to_string(c.away / Day) + " days"), std::string::npos) << body;
            EXPECT_EQ(overlay.Icon()->Reward()->RewardType, c.type);
            EXPECT_EQ(overlay.Icon()->Reward()->NumValueAsInt(), c.amount);
            EXPECT_TRUE(overlay.Icon()->Reward()->IsApplied()) << "granted with the gains";
        }
        // Gains are made without gifts here, so a change in premium can only come from the
        // present. A ticket present must leave it untouched.
        EXPECT_EQ(meta.Premium - premium, c.type == Game::RewardType::Premium ? c.amount : 0);
        // Closes the screen so that the next case starts a fresh showing; an open one would merge
        // the absences and keep its first texts.
        Collect();
    }
}

} // namespace
