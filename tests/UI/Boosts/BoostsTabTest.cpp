/*
 * Drives the boosts tab, the ad video screen and the thank-you screen inside a whole main screen,
 * and checks both game state and drawn pixels. Tests that need the tab open it through the
 * fixture, then press a row's button. The press leaves a request in the fake ads service, and the
 * test answers that request itself with success or failure. What follows is read from the row, the
 * boost controller or the banner. The first test needs no screen, because it calls a static
 * function directly.
 */
#include "EventBus.h"
#include "Game/ActiveBoost.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Service/TimeController.h"
#include "UI/AdButton.h"
#include "UI/AdReplacement/AdReplacementView.h"
#include "UI/Ads/AdVideoView.h"
#include "UI/Banderole.h"
#include "UI/Boosts/BoostView.h"
#include "UI/Boosts/TabBoosts.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/MainScreenPictureFixture.h"

#include <string>
#include <vector>

namespace {

using UI::Boosts::BoostView;
using State = BoostView::State;
using UI::Banderole;

// The state depends on three inputs, and the bundle outranks the other two: with it running, a row
// reads Active even when its own effect is off. Without the bundle, a running effect reads Prolong
// for a timed boost such as 3600, but Active when the duration is UntilUsedUp, since there is no
// time to add to.
TEST(BoostViewStateTest, TheRowReadsActivateProlongOrActive) {
    struct Case {
        const char* what;
        bool adsFreeBundle;
        bool effectActive;
        int duration;
        State state;
    };
    const Case cases[] = {
        {"nothing runs", false, false, 1200, State::Activate},
        {"a timed boost runs", false, true, 3600, State::Prolong},
        {"the offline-time boost runs until used up", false, true, Game::BoostModel::UntilUsedUp, State::Active},
        {"the offline-time boost not running", false, false, Game::BoostModel::UntilUsedUp, State::Activate},
        {"the ads-free bundle runs", true, false, 1200, State::Active},
        {"the ads-free bundle and a running boost", true, true, 1200, State::Active},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoostView::StateOf(c.adsFreeBundle, c.effectActive, c.duration), c.state);
    }
}

class BoostsTabTest : public MainScreenPictureFixture {
protected:
    // Has to return void because ASSERT_NE returns from the function without a value, so the tab
    // is handed over through the member. The frame between the toggle and the lookup gives the
    // screen a chance to switch tabs.
    void OpenBoostsTab() {
        UI::Main::BottomPanelView::Instance->TabToggle(UI::Main::BottomPanelView::BoostsIndex)->SetIsOn(true);
        Frame();
        tab = canvas->GetGameObject().Find("BottomMenu/Tabs/Boosts/TabBoosts")->GetComponent<UI::Boosts::TabBoosts>();
        ASSERT_NE(tab, nullptr);
    }
    // Null until OpenBoostsTab has run. The component belongs to the canvas's object tree, not to
    // the fixture.
    UI::Boosts::TabBoosts* tab = nullptr;
};

TEST_F(BoostsTabTest, AWatchedVideoStartsTheRowsBoostAndTheRowCountsItDown) {
    // The screen's first frames put the menu on its sparks tab.
    Run(0.1);
    // Set before the tab opens, so the frame inside OpenBoostsTab already sees a loaded video and
    // the button is usable when it is checked below.
    ads.SetAvailable(std::string(Game::BoostModel::RewardedVideoPlacement), true);
    OpenBoostsTab();
    BoostView* damage = tab->Row(1);
    ASSERT_NE(damage, nullptr);
    // Pins the tab order: the checks below only mean something if row 1 is the damage boost.
    ASSERT_EQ(damage->Model()->Type, Game::BoostType::DamageTimesTwo);
    EXPECT_EQ(damage->CurrentState(), State::Activate);
    EXPECT_EQ(damage->ButtonText()->Text(), "ACTIVATE");
    ASSERT_TRUE(damage->Button()->Interactable());
    // Invoke runs the click listeners directly, without going through pointer input, so the
    // Interactable check above it is what shows that a player could press here.
    damage->Button()->GetButton()->onClick.Invoke();
    ASSERT_EQ(ads.Requests.size(), 1u);
    ads.Requests[0].Success();
    ads.Requests[0].AllDone();
    // No frame runs between the ad's answer and these checks, so the boost, the row's state and
    // its text must all change within the callbacks.
    EXPECT_TRUE(Game::BoostController::Instance->IsBoostEffectActive(Game::BoostEffectType::DamageTimesTwo));
    EXPECT_EQ(damage->CurrentState(), State::Prolong);
    EXPECT_NE(damage->ButtonText()->Text().find("PROLONG"), std::string::npos);
    // The offline-time row cannot be prolonged once it runs.
    BoostView* offline = tab->Row(4);
    offline->Button()->GetButton()->onClick.Invoke();
    // The newest request is the one this press made. Success alone has to start the boost, as
    // AllDone is not called for this request.
    ads.Requests.back().Success();
    EXPECT_EQ(offline->CurrentState(), State::Active);
    EXPECT_FALSE(offline->Button()->Interactable());
    Run(0.5);
    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("boosts-tab.png");
    // Each row's video button: the video icon (a blue screen with a white play mark) at its left, its text beside it
    // and inside the button, "ACTIVATE" and the two-line countdown alike.
    for (int row = 0; row < 3; ++row) {
        // Row 1 is running by now and shows the countdown, while rows 0 and 2 still offer
        // ACTIVATE, so both kinds of text are measured.
        SCOPED_TRACE(row);
        UI::AdButton& button = *tab->Row(row)->Button();
        const Platform::Ui::UiRect icon =
            Platform::Ui::RectTransform::Of(button.AdIcon()->GetGameObject()).WorldBounds();
        const Platform::Ui::UiRect text = button.ButtonText()->Rect()->WorldBounds();
        const Platform::Ui::UiRect whole = Platform::Ui::RectTransform::Of(button.GetGameObject()).WorldBounds();
        EXPECT_GE(text.x, icon.XMax());
        EXPECT_LE(text.XMax(), whole.XMax());
        // Layout is the size the words take up, which can exceed the rectangle meant to hold them.
        // One unit of slack allows for rounding.
        EXPECT_LE(button.ButtonText()->Layout().width, text.width + 1.0f);
        EXPECT_LE(button.ButtonText()->Layout().height, text.height + 1.0f);
        const Platform::Vec2 centre = icon.Center();
        // Probes left of the play mark: on an icon 128 units wide this is 34 units left of the
        // centre, or 30 from the left edge, where the blue screen shows.
        const uint8_t* screen = picture.At({centre.x - icon.width * 34.0f / 128.0f, centre.y});
        EXPECT_NEAR(screen[0], 82, 12);
        EXPECT_NEAR(screen[1], 140, 12);
        EXPECT_NEAR(screen[2], 250, 12);
        const uint8_t* play = picture.At(centre);
        // The three channels add up to 765 at pure white, so a sum over 700 means an average above
        // 233 per channel.
        EXPECT_GT(play[0] + play[1] + play[2], 700) << "the play mark";
    }
}

TEST_F(BoostsTabTest, WithoutAVideoOrWhenOneFailsThePlayerIsToldSo) {
    Run(0.1);
    OpenBoostsTab();
    // Gives the banner's text, or an empty string when the banner is absent, inactive or has no
    // subtext. It looks the banner up on each call, so it also works before one exists.
    const auto told = [this] {
        const Platform::GameObject* object = canvas->GetGameObject().Find("Banderole");
        const UI::Banderole* banner = object != nullptr ? object->GetComponent<UI::Banderole>() : nullptr;
        return banner != nullptr && banner->GetGameObject().ActiveSelf() && banner->Subtext() != nullptr
                   ? banner->Subtext()->Text()
                   : std::string();
    };
    UI::AdButton& button = *tab->Row(1)->Button();
    // No video loaded: the button cannot be used, and a press says why.
    ads.SetAvailable(std::string(Game::BoostModel::RewardedVideoPlacement), false);
    Frame();
    ASSERT_FALSE(button.Interactable());
    EXPECT_EQ(told(), "");
    // Sends a press and release as a finger would, because the point is how a button that is not
    // interactable reacts to real input.
    button.GetButton()->OnPointerDown({});
    button.GetButton()->OnPointerUp({});
    Frame();
    EXPECT_NE(told().find("No video is ready"), std::string::npos) << told();
    // A video that fails to show says the same.
    Run(Banderole::SlideSeconds + Banderole::StaySeconds + Banderole::FadeSeconds + 0.5);
    // The first message must be gone before the second half starts, or the later check could pass
    // on the old banner.
    EXPECT_EQ(told(), "");
    ads.SetAvailable(std::string(Game::BoostModel::RewardedVideoPlacement), true);
    Frame();
    ASSERT_TRUE(button.Interactable());
    button.GetButton()->onClick.Invoke();
    ASSERT_EQ(ads.Requests.size(), 1u);
    ads.Requests[0].Failure("the video could not be shown");
    ads.Requests[0].AllDone();
    Frame();
    EXPECT_NE(told().find("No video is ready"), std::string::npos) << told();
    // A failed video must not pay out, even though AllDone still arrives after the failure.
    EXPECT_FALSE(Game::BoostController::Instance->IsBoostEffectActive(Game::BoostEffectType::DamageTimesTwo));
}

TEST_F(BoostsTabTest, ARowSparklesWhileItsBoostRunsAndStopsWhenItEnds) {
    Run(0.1);
    OpenBoostsTab();
    // References to the live lists, so the assignments in the loop change the game's own state and
    // not a copy.
    auto& running = Game::GameState::Instance->ActiveBoosts;
    auto& global = Game::Persistence::MetaState::Instance->ActiveGlobalBoosts;
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    struct Step {
        const char* what;
        std::vector<Game::ActiveBoost> boosts;
        std::vector<Game::ActiveBoost> globalBoosts;
        // Per row, in tab order.
        std::vector<bool> sparkling;
    };
    const Step steps[] = {
        {"nothing runs", {}, {}, {false, false, false, false, false}},
        {"the damage boost runs",
         {{Game::BoostType::DamageTimesTwo, now + 600}},
         {},
         {false, true, false, false, false}},
        {"the damage boost ended", {}, {}, {false, false, false, false, false}},
        {"the ads-free bundle runs",
         {},
         {{Game::BoostType::AdsFreeBoosts5d, now + 3600}},
         {true, true, true, true, true}},
        {"the ads-free bundle ended", {}, {}, {false, false, false, false, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        running = step.boosts;
        global = step.globalBoosts;
        // Writing to the lists tells nobody, so the change is announced by hand. The rows are
        // checked before any frame runs, which means they must start or stop their particles while
        // handling the event.
        EventBus::BoostsChanged();
        for (int i = 0; i < 5; ++i) {
            const Platform::Ui::UiParticleSystem* particles = tab->Row(i)->Particles();
            ASSERT_NE(particles, nullptr);
            EXPECT_EQ(particles->IsPlaying(), step.sparkling[i]) << "row " << i;
        }
        // Counted before time passes, so a slow trickle of particles could not reach 20 yet; only
        // a burst at the start can.
        if (step.sparkling[1]) {
            EXPECT_GE(tab->Row(1)->Particles()->ParticleCount(), 20u) << "a start opens with a burst";
        }
        Run(0.4);
    }
}

TEST_F(BoostsTabTest, TheAdVideoCountsDownAndPaysOnlyWhenClosedAfterTheCountdown) {
    Frame();
    // Starts as true so that the false reported by the skipped video is a visible change. The
    // counter shows that each close reports exactly once.
    bool watched = true;
    int closes = 0;
    ui->ShowAdVideo("DefaultRewardedVideo", 3, [&](bool w) {
        watched = w;
        ++closes;
    });
    UI::Ads::AdVideoView* video = UI::Ads::AdVideoView::Shown();
    ASSERT_NE(video, nullptr);
    Run(1.1);
    // After 1.1 of 3 seconds, 1.9 remain and the countdown says 2: part of a second counts as a
    // whole one.
    EXPECT_EQ(video->SecondsLeft(), 2);
    // What a player sees: no ad network's placement names, only what the video is for.
    for (const char* shown : {"Title", "Hint", "Countdown"}) {
        const auto* label = video->GetGameObject().Find(std::string("Screen/") + shown);
        ASSERT_NE(label, nullptr) << shown;
        const std::string text = label->GetComponent<Platform::Ui::Label>()->Text();
        EXPECT_FALSE(text.empty()) << shown;
        EXPECT_EQ(text.find("DefaultRewardedVideo"), std::string::npos) << text;
    }
    EXPECT_EQ(video->GetGameObject().Find("Screen/Hint")->GetComponent<Platform::Ui::Label>()->Text(),
              "Watch to the end for your reward.");
    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    picture.Save("ad-video.png");
    ui->OnBackButton();
    EXPECT_EQ(closes, 0) << "the back key does not end a video";
    video->CloseButton()->onClick.Invoke();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(watched) << "closed before the end: skipped";

    // The same variables are reused: watched is false from the skipped video, so true at the end
    // must come from this one, closed at 2.2 seconds of a 2-second countdown.
    ui->ShowAdVideo("DefaultRewardedVideo", 2, [&](bool w) {
        watched = w;
        ++closes;
    });
    Run(2.2);
    UI::Ads::AdVideoView::Shown()->CloseButton()->onClick.Invoke();
    EXPECT_EQ(closes, 2);
    EXPECT_TRUE(watched);
}

TEST_F(BoostsTabTest, TheThankYouScreenTakesOneTapAndIgnoresTheBackKey) {
    // The backdrop comes out a tenth darker and fully opaque whatever the half-transparent input
    // suggests: red 0.2 becomes 0.18 and alpha 0.5 becomes 1.
    EXPECT_FLOAT_EQ(UI::AdReplacement::AdReplacementView::BackgroundColor({0.2f, 0.2f, 0.2f, 0.5f}).r, 0.18f);
    EXPECT_EQ(UI::AdReplacement::AdReplacementView::BackgroundColor({0.2f, 0.2f, 0.2f, 0.5f}).a, 1.0f);
    Frame();
    int done = 0;
    ui->ShowAdReplacement([&done] { ++done; });
    UI::AdReplacement::AdReplacementView* view = UI::AdReplacement::AdReplacementView::Shown();
    ASSERT_NE(view, nullptr);
    Run(0.5);
    EXPECT_FALSE(view->TitleText()->Text().empty());
    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    picture.Save("ad-replacement.png");
    ui->OnBackButton();
    EXPECT_EQ(done, 0);
    // Two taps with no frame between them, so the second arrives before the screen has had a frame
    // to go away. The callback must still run just once.
    view->OnPointerDown({});
    view->OnPointerDown({});
    EXPECT_EQ(done, 1);
    Frame();
    EXPECT_EQ(UI::AdReplacement::AdReplacementView::Shown(), nullptr);
}

} // namespace
