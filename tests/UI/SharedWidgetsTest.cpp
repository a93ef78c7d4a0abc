/*
 * Exercises four small widgets on a bare canvas: the ad button, the long-press button, the cycle
 * control and the pulsing highlight. Fakes from the fixture stand in for ads and audio, and tests
 * drive the widgets by calling their pointer or click handlers directly. Time moves only through
 * Frame and Run, so moments of a hold or a pulse can be sampled exactly. The long-press tests
 * share a derived fixture that records when each act happens, measured from the press.
 */
#include "Game/UpgradeController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerData.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/AdButton.h"
#include "UI/CycleControlComponent.h"
#include "UI/HighlightButton.h"
#include "UI/LongPressButton.h"
#include "UI/LongPressButtonAudioConfig.h"
#include "UI/UiFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Game::Audio::UIAudioClipType;

class SharedWidgetsTest : public UiFixture {
protected:
    // The canvas is made at the first call and reused afterwards, so a test that needs none pays
    // nothing and all widgets of one test share a parent.
    Platform::GameObject& Root() {
        if (root == nullptr) {
            root = &Platform::Ui::UiObjects::CreateCanvas(GetScene()).GetGameObject();
        }
        return *root;
    }
    // Gives the button an availability condition and counts its update callbacks in updates; the
    // remaining callbacks do nothing. The condition defaults to yes, which leaves the ads service
    // as the one thing that decides.
    UI::AdButton& MakeAdButton(
        const std::string& placement, std::function<bool()> condition = [] { return true; }) {
        UI::AdButton& button = UI::AdButton::Create(Root(), {300.0f, 120.0f});
        button.Initialize(
            placement, "WATCH", std::move(condition), [this] { ++updates; }, [] {}, [](const std::string&) {}, [] {});
        return button;
    }

    // Hides the fixture's own member of the same name, which is why service overrides below are
    // written as UiFixture::root.
    Platform::GameObject* root = nullptr;
    int updates = 0;
};

TEST_F(SharedWidgetsTest, AdButtonFollowsItsPlacementsAvailability) {
    UI::AdButton& button = MakeAdButton("DefaultRewardedVideo");
    EXPECT_FALSE(button.Interactable());
    EXPECT_EQ(button.ButtonText()->Text(), "Loading...");
    EXPECT_FALSE(button.AdIcon()->IsEnabled());

    ads.SetAvailable("DefaultRewardedVideo", true);
    EXPECT_TRUE(button.Interactable());
    EXPECT_EQ(button.ButtonText()->Text(), "WATCH");
    EXPECT_TRUE(button.AdIcon()->IsEnabled());

    // Counted from here because the availability change above may already have raised updates.
    const int updatesBefore = updates;
    ads.SetAvailable("randomOffer_capped", false);
    EXPECT_TRUE(button.Interactable()) << "another placement's notice changes nothing";
    EXPECT_EQ(updates, updatesBefore);

    button.SetEnabledOverride(false);
    // Announces availability again while the override is off, to show that a fresh notice does not
    // switch the button back on.
    ads.SetAvailable("DefaultRewardedVideo", true);
    EXPECT_FALSE(button.Interactable()) << "the override holds against availability";
    button.SetEnabledOverride(true);
    EXPECT_TRUE(button.Interactable());
}

TEST_F(SharedWidgetsTest, AdButtonTapShowsAVideoOnlyWhenAllowedAndAvailable) {
    bool allowed = false;
    UI::AdButton& button = MakeAdButton("DefaultRewardedVideo", [&allowed] { return allowed; });
    ads.SetAvailable("DefaultRewardedVideo", true);
    button.GetButton()->onClick.Invoke();
    EXPECT_TRUE(ads.Requests.empty()) << "the condition said no";

    allowed = true;
    button.GetButton()->onClick.Invoke();
    ASSERT_EQ(ads.Requests.size(), 1u);
    EXPECT_EQ(ads.Requests[0].Placement, "DefaultRewardedVideo");

    // Empties the fake's list directly rather than through SetAvailable, so the tap itself has to
    // find out that the video is gone.
    ads.Available.clear();
    button.GetButton()->onClick.Invoke();
    EXPECT_EQ(ads.Requests.size(), 1u);
    EXPECT_TRUE(Logged("Ad not available, cannot display it!"));
}

TEST_F(SharedWidgetsTest, AdButtonWithoutAnAdsServiceOrCallbacksReadsNoVideo) {
    // With the service replaced by null and null callbacks, switching the object off and on and
    // tapping it must all get by without either.
    UiFixture::root.Use(Service::Ads::AdsServiceV2::Instance, nullptr);
    UI::AdButton& button = UI::AdButton::Create(Root(), {300.0f, 120.0f});
    button.Initialize("DefaultRewardedVideo", "WATCH", nullptr, nullptr, nullptr, nullptr, nullptr);
    button.GetGameObject().SetActive(false);
    button.GetGameObject().SetActive(true);
    EXPECT_FALSE(button.Interactable());
    EXPECT_EQ(button.ButtonText()->Text(), "Loading...");
    button.GetButton()->onClick.Invoke();
    EXPECT_TRUE(Logged("Ad not available"));
}

class LongPressTest : public SharedWidgetsTest {
protected:
    void SetUp() override {
        SharedWidgetsTest::SetUp();
        Platform::GameObject& object = Platform::Ui::UiObjects::Create(Root(), "Buy");
        object.AddComponent<UI::LongPressButtonAudioConfig>();
        button = &object.AddComponent<UI::LongPressButton>();
        // Stores each act as seconds since the press, so the expected times do not depend on when
        // the test began.
        button->onInterval.AddListener([this] { acts.push_back(Platform::Time::GameTime() - pressedAt); });
        UiFixture::root.Use(Game::UpgradeController::Instance, &upgrades);
    }
    void Hold(double seconds) {
        Frame(0.01);
        // Read before the pointer goes down, so an act fired by the press itself is recorded as
        // 0.0.
        pressedAt = Platform::Time::GameTime();
        button->OnPointerDown({});
        Run(seconds, 0.01);
        button->OnPointerUp({});
    }

    UI::LongPressButton* button = nullptr;
    std::vector<double> acts;
    double pressedAt = 0.0;
    // The hold-delay enhancement's factor in effect.
    Game::UpgradeController upgrades;
};

TEST_F(LongPressTest, ActsAtThePressAfterTheFirstRepeatAndThenEveryInterval) {
    struct Case {
        float factor;
        std::vector<double> times;
    };
    // At factor 1 the repeats come at 0.32 and then 0.16 later at 0.48; the next, at 0.64, lies
    // beyond the 0.5 s hold. At factor 0.5 the later gap is 0.08, which gives 0.40 and 0.48, with
    // 0.56 too late.
    const std::vector<Case> cases{
        {1.0f, {0.0, 0.32, 0.48}},
        // The hold-delay enhancement halves the interval after the first repeat only.
        {0.5f, {0.0, 0.32, 0.40, 0.48}},
    };
    for (const Case& c : cases) {
        acts.clear();
        upgrades.HoldButtonDelayFactor = c.factor;
        Hold(0.5);
        ASSERT_EQ(acts.size(), c.times.size()) << "factor " << c.factor;
        for (std::size_t i = 0; i < acts.size(); ++i) {
            // Time advances in steps of 0.01, so an act may land one frame off; the extra 0.0001
            // absorbs rounding.
            EXPECT_NEAR(acts[i], c.times[i], 0.0101) << "act " << i << " at factor " << c.factor;
        }
        const std::size_t afterRelease = acts.size();
        Run(0.5, 0.01);
        EXPECT_EQ(acts.size(), afterRelease) << "the release stops the repeats";
    }
}

TEST_F(LongPressTest, APressWhileUnusableDeniesOnceAndNeverActs) {
    button->SetInteractable(false);
    // A full second is long enough for several repeats, so a single Deny shows that the refusal is
    // not repeated with them.
    Hold(1.0);
    EXPECT_TRUE(acts.empty());
    EXPECT_EQ(audio.Played, std::vector<UIAudioClipType>{UIAudioClipType::Deny});

    audio.Played.clear();
    button->SetInteractable(true);
    // Released well before the first repeat at 0.32, so only the press itself acts.
    Hold(0.1);
    EXPECT_EQ(acts.size(), 1u);
    EXPECT_EQ(audio.Played, std::vector<UIAudioClipType>{UIAudioClipType::Click});
}

TEST_F(LongPressTest, DisablingWhileHeldEndsThePressSoTheNextOneActsAgain) {
    Frame(0.01);
    button->OnPointerDown({});
    // Stops short of the first repeat, which would fall due during the later 0.5 s run if the
    // press were still held. OnPointerUp is deliberately not called.
    Run(0.2, 0.01);
    button->GetGameObject().SetActive(false);
    button->GetGameObject().SetActive(true);
    Run(0.5, 0.01);
    EXPECT_EQ(acts.size(), 1u) << "no repeats once the disable released it";
    Hold(0.05);
    EXPECT_EQ(acts.size(), 2u);
}

TEST_F(SharedWidgetsTest, CycleControlNormalisesAndWrapsItsIndex) {
    auto& cycle = Platform::Ui::UiObjects::Create(Root(), "Cycle").AddComponent<UI::CycleControlComponent>();
    struct Case {
        int choices;
        int start;
        int expected;
    };
    // Every negative remainder is the last choice, not the remainder's own place from the end.
    const std::vector<Case> setups{{4, -1, 3}, {4, -2, 3}, {4, 5, 1}, {3, 0, 0}, {1, 7, 0}};
    for (const Case& c : setups) {
        cycle.Setup(nullptr, c.choices, c.start);
        EXPECT_EQ(cycle.CurrentChoiceIndex(), c.expected) << c.start << " of " << c.choices;
    }

    std::vector<int> reported;
    cycle.Setup([&reported](int index) { reported.push_back(index); }, 3, 0);
    EXPECT_TRUE(reported.empty()) << "Setup reports nothing";
    // From index 0 of 3, left wraps to 2, then three rights give 0, 1 and 2.
    cycle.OnLeft();
    cycle.OnRight();
    cycle.OnRight();
    cycle.OnRight();
    EXPECT_EQ(reported, (std::vector<int>{2, 0, 1, 2}));
    // With zero choices there is no valid index to wrap to, so Setup throws.
    EXPECT_THROW(cycle.Setup(nullptr, 0, 0), std::logic_error);
}

TEST_F(SharedWidgetsTest, HighlightPulsesOnceHoweverOftenPlayedAndRestartsAfterAStop) {
    Platform::GameObject& object = Platform::Ui::UiObjects::Create(Root(), "Highlight");
    Platform::Ui::Image& image = object.AddComponent<Platform::Ui::Image>();
    // Starts transparent, so any alpha seen later comes from the pulse.
    image.color.a = 0.0f;
    auto& highlight = object.AddComponent<UI::HighlightButton>();
    highlight.SetHighlight(image);
    EXPECT_FALSE(object.ActiveSelf()) << "hidden until played";

    // Samples of the pulse: at its start, in the pause after the first flash, during the second fade.
    auto sample = [&] {
        // The three samples fall 0.02, 0.20 and 0.30 s after the call, so calling this right after
        // Play measures from the pulse's start.
        std::vector<float> alphas;
        Run(0.02);
        alphas.push_back(image.color.a);
        Run(0.18);
        alphas.push_back(image.color.a);
        Run(0.1);
        alphas.push_back(image.color.a);
        return alphas;
    };
    highlight.Play();
    // A second Play must not stack another pulse or disturb the first.
    highlight.Play();
    EXPECT_TRUE(object.ActiveSelf());
    const std::vector<float> first = sample();
    EXPECT_GT(first[0], 0.5f);
    EXPECT_FLOAT_EQ(first[1], 0.0f);
    EXPECT_GT(first[2], 0.3f);
    EXPECT_LT(first[2], 0.8f);

    // Brings the pulse to about 1 s, inside its first loop, so matching samples after the restart
    // show that it begins anew instead of resuming.
    Run(0.7);
    highlight.Stop();
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_FALSE(highlight.IsPlaying());
    highlight.Play();
    const std::vector<float> again = sample();
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_NEAR(again[i], first[i], 0.02f) << "sample " << i << " after the restart";
    }
    // One pulse loop is 2.05 s: the same point of the next loop looks the same.
    Run(2.05 - 0.3);
    const std::vector<float> nextLoop = sample();
    EXPECT_NEAR(nextLoop[1], first[1], 0.02f);
}

} // namespace
